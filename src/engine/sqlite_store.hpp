#pragma once
// The game's store on disk: one SQLite file, read once at open into a cache that serves every
// read from then on. Writes land in the cache; flush() carries the changed keys to the file in
// one transaction, so a crash keeps each flush whole or not at all.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/log.hpp"
#include "engine/store.hpp"

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// The store cannot be used at all: its folder cannot be created, or the file cannot be opened,
// read or moved aside. The message names the file and the reason.
class StoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SqliteStore : public Store {
public:
    // Opens the store at path, creating the file and its folder when missing. A file that is
    // not a store of this game (not a database, damaged, or someone else's tables) is renamed
    // to path.broken-N, N being the first number whose names are all free, one log line names
    // both files, and a fresh store starts at path, holding what a damaged one still gave. Throws
    // StoreError when no store can be opened. The log must outlive the store.
    static std::unique_ptr<SqliteStore> open(const std::string& path, const Log& log);

    ~SqliteStore() override;
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    std::optional<StoreValue> find(std::string_view key) const override;
    void put(std::string_view key, StoreValue value) override;
    std::vector<std::pair<std::string, StoreValue>> values() const override;

    // Writes the keys changed since the last successful flush in one transaction. Costs one
    // test when nothing changed. A failed write logs one line (once until writing works
    // again), keeps the changes and tries again at the next flush; it never throws.
    void flush() override;

    // The open connection, for modules that keep their own tables in the same file. They must
    // leave the table "progress" and the user_version alone.
    sqlite3* database() const { return db_; }
    const std::string& path() const { return path_; }
    // Where open() moved a file it could not read, or nothing when it read the file it found.
    const std::optional<std::string>& set_aside() const { return set_aside_; }
    // How many values of a damaged file set aside could still be read; the fresh store holds
    // them.
    std::size_t recovered() const { return recovered_; }

private:
    struct Entry {
        StoreValue value;
        bool dirty = false;
    };
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Cache = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    SqliteStore(std::string path, const Log& log, sqlite3* db);
    void prepare_statements();
    void load();
    bool write_dirty();

    std::string path_;
    std::optional<std::string> set_aside_;
    std::size_t recovered_ = 0;
    const Log& log_;
    sqlite3* db_;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    Cache cache_;
    // Nodes of an unordered_map stay put on rehash, so these stay valid: keys are never erased.
    std::vector<Cache::value_type*> dirty_;
    bool failing_ = false;
};

}  // namespace engine
