// The store's values from a file that something else wrote: rows of any kind number and any
// SQLite value under the game's keys and others, read back by the store and by the game's
// balance, count and repair helpers. The input is lines "KEY KIND VALUE", VALUE being an
// integer, a real, "null", "blob" or text.
#include <sqlite3.h>

#include <charconv>
#include <sstream>

#include "core/progress.hpp"
#include "engine/sqlite_store.hpp"
#include "harness.hpp"

namespace {

void bind_value(sqlite3_stmt* st, const std::string& v) {
    long long i = 0;
    double d = 0;
    if (auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), i);
        ec == std::errc() && p == v.data() + v.size())
        sqlite3_bind_int64(st, 3, i);
    else if (auto [q, ec2] = std::from_chars(v.data(), v.data() + v.size(), d);
             ec2 == std::errc() && q == v.data() + v.size())
        sqlite3_bind_double(st, 3, d);
    else if (v == "null")
        sqlite3_bind_null(st, 3);
    else if (v == "blob")
        sqlite3_bind_blob(st, 3, "\0\1\2", 3, SQLITE_STATIC);
    else
        sqlite3_bind_text(st, 3, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = (fuzz::scratch() / "store.db").string();
    std::filesystem::remove(path);
    engine::Log log;
    engine::SqliteStore::open(path, log).reset();  // the game's own empty file
    sqlite3* db = nullptr;
    if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return 0;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO progress(key, kind, value) VALUES(?1, ?2, ?3)",
                       -1, &st, nullptr);
    std::istringstream lines{std::string(fuzz::as_text(data, size))};
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string key, value;
        long long kind = 0;
        if (!(words >> key >> kind)) continue;
        std::getline(words >> std::ws, value);
        sqlite3_reset(st);
        sqlite3_bind_text(st, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(st, 2, kind);
        bind_value(st, value);
        sqlite3_step(st);
    }
    sqlite3_finalize(st);
    sqlite3_close(db);

    auto store = engine::SqliteStore::open(path, log);
    for (const core::KeyInfo& k : core::key_table) {
        std::string key = k.numbered ? core::key(k.name, 1) : std::string(k.name);
        (void)store->get_int(key);
        (void)store->get_float(key);
        (void)store->get_string(key);
    }
    (void)core::read_balance(*store);
    core::add_to_balance(*store, -1);
    core::repair_counts(*store);
    core::mend_balance(*store);
    core::add_int(*store, core::keys::level, 1);
    store->flush();
    return 0;
}
