/*
 * Moves a player's progress between memory and an SQLite store file: writing puts each entry and
 * then flushes, reading opens the file and returns its values.
 */
#include "board/progress.hpp"

#include "engine/log.hpp"
#include "engine/sqlite_store.hpp"

namespace board {

void write_store_file(const std::string& path, const Progress& progress) {
    engine::Log quiet;
    auto store = engine::SqliteStore::open(path, quiet);
    for (const auto& [key, value] : progress)
        store->put(key, value);
    store->flush();
}

Progress read_store_file(const std::string& path) {
    engine::Log quiet;
    return engine::SqliteStore::open(path, quiet)->values();
}

}  // namespace board
