#pragma once
// A store of the game whose last page is overwritten: its first rows can still be read.
#include <fstream>
#include <iterator>
#include <string>

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace tests {

inline constexpr int kDamagedStoreKeys = 2000;  // "key0" = "value0" and so on

inline void make_store_with_a_damaged_page(const std::string& path) {
    {
        engine::Log quiet;
        auto store = engine::SqliteStore::open(path, quiet);
        for (int i = 0; i < kDamagedStoreKeys; ++i)
            store->set_string("key" + std::to_string(i), "value" + std::to_string(i));
    }
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::size_t page = 4096;
    for (std::size_t i = bytes.size() > page ? bytes.size() - page : 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

}  // namespace tests
