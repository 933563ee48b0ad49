#include "engine/sqlite_store.hpp"

#include <utility>

#include <sqlite3.h>
#include <algorithm>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <system_error>
#include <type_traits>

#include "engine/portable.hpp"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Raised when the store's own schema changes; a file of another version is moved aside.
constexpr int kSchemaVersion = 1;

// The kind column of the progress table: the index of the value's alternative in StoreValue.
enum Kind : int { kInt = 0, kFloat = 1, kText = 2 };
static_assert(std::is_same_v<std::variant_alternative_t<kInt, StoreValue>, std::int32_t>);
static_assert(std::is_same_v<std::variant_alternative_t<kFloat, StoreValue>, float>);
static_assert(std::is_same_v<std::variant_alternative_t<kText, StoreValue>, std::string>);

constexpr const char* kCreateSchema =
    "BEGIN;"
    "CREATE TABLE progress(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value)"
    " WITHOUT ROWID;"
    "PRAGMA user_version = 1;"
    "COMMIT;";

// The companions SQLite keeps beside a database; they travel with it when it is moved aside.
constexpr const char* kCompanions[] = {"-wal", "-shm", "-journal"};

struct Finalize {
    void operator()(sqlite3_stmt* s) const { sqlite3_finalize(s); }
};
using Statement = std::unique_ptr<sqlite3_stmt, Finalize>;

// What open() finds in an existing file.
enum class Found { ours, empty, not_a_database, damaged, foreign };

std::string message(sqlite3* db) {
    return db ? sqlite3_errmsg(db) : "out of memory";
}

[[noreturn]] void fail(const std::string& path, const std::string& what) {
    throw StoreError("store " + path + ": " + what);
}

bool is_broken(int rc) {
    return rc == SQLITE_NOTADB || rc == SQLITE_CORRUPT;
}

void make_folder(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) return;
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        throw StoreError("cannot create folder " + folder.string() + " for store " + path + ": " +
                         ec.message());
    }
}

sqlite3* connect(const std::string& path) {
    sqlite3* db = nullptr;
    int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        std::string why = message(db);
        sqlite3_close(db);
        throw StoreError("cannot open store " + path + ": " + why);
    }
    return db;
}

// Runs a query expected to give one row with one column; reports the step's result code.
int single_row(sqlite3* db, const char* sql, std::string* text, int* number) {
    sqlite3_stmt* raw = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
    Statement stmt(raw);
    if (rc != SQLITE_OK) return rc;
    rc = sqlite3_step(stmt.get());
    if (rc != SQLITE_ROW) return rc == SQLITE_DONE ? SQLITE_ERROR : rc;
    if (text) {
        auto* t = sqlite3_column_text(stmt.get(), 0);
        *text = t ? reinterpret_cast<const char*>(t) : "";
    }
    if (number) *number = sqlite3_column_int(stmt.get(), 0);
    return SQLITE_OK;
}

Found inspect(sqlite3* db, const std::string& path) {
    std::string check;
    int rc = single_row(db, "PRAGMA quick_check", &check, nullptr);
    if (rc == SQLITE_NOTADB) return Found::not_a_database;
    if (rc == SQLITE_CORRUPT || (rc == SQLITE_OK && check != "ok")) return Found::damaged;
    if (rc != SQLITE_OK) fail(path, "cannot be read: " + message(db));

    int version = 0, objects = 0;
    rc = single_row(db, "PRAGMA user_version", nullptr, &version);
    if (rc == SQLITE_OK)
        rc = single_row(db, "SELECT count(*) FROM sqlite_master", nullptr, &objects);
    if (is_broken(rc)) return Found::damaged;
    if (rc != SQLITE_OK) fail(path, "cannot be read: " + message(db));
    if (version == 0 && objects == 0) return Found::empty;
    if (version != kSchemaVersion) return Found::foreign;

    sqlite3_stmt* raw = nullptr;
    rc = sqlite3_prepare_v2(db, "SELECT key, kind, value FROM progress", -1, &raw, nullptr);
    Statement probe(raw);
    return rc == SQLITE_OK ? Found::ours : Found::foreign;
}

bool any_exists(const std::string& base) {
    std::error_code ec;
    if (fs::exists(base, ec) || ec) return true;
    for (const char* c : kCompanions) {
        if (fs::exists(base + c, ec) || ec) return true;
    }
    return false;
}

// Renames the file and its companions to the first free FILE.broken-N; nothing is replaced.
std::string move_aside(const std::string& path) {
    for (int n = 1;; ++n) {
        std::string aside = path + ".broken-" + std::to_string(n);
        if (any_exists(aside)) continue;
        std::error_code ec;
        fs::rename(path, aside, ec);
        if (ec) fail(path, "cannot be moved aside to " + aside + ": " + ec.message());
        for (const char* c : kCompanions) {
            if (fs::exists(path + c, ec)) fs::rename(path + c, aside + c, ec);
            if (ec) fail(path + c, "cannot be moved aside to " + aside + c + ": " + ec.message());
        }
        return aside;
    }
}

const char* describe(Found found) {
    switch (found) {
        case Found::not_a_database:
            return "is not a database";
        case Found::damaged:
            return "is damaged";
        case Found::foreign:
            return "holds tables this game does not know";
        case Found::ours:
        case Found::empty:
            break;
    }
    return "";
}

void exec(sqlite3* db, const std::string& path, const char* sql) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        fail(path, "cannot be set up: " + message(db));
    }
}

// Only the bits say whether a float changed: 0.0 and -0.0 compare equal but are not the same.
bool same(const StoreValue& a, const StoreValue& b) {
    if (a.index() != b.index()) return false;
    if (auto* f = std::get_if<float>(&a)) {
        return portable::bit_cast<std::uint32_t>(*f) ==
               portable::bit_cast<std::uint32_t>(std::get<float>(b));
    }
    return a == b;
}

// One result code of a statement that gives no rows, with the statement made reusable.
int run(sqlite3_stmt* stmt) {
    int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    return rc;
}

// The value of a row of the progress table (key, kind, value), or nothing when the row holds
// a kind or a value this game never writes.
std::optional<StoreValue> value_of(sqlite3_stmt* r) {
    int type = sqlite3_column_type(r, 2);
    std::optional<StoreValue> value;
    switch (sqlite3_column_int(r, 1)) {
        case kInt: {
            sqlite3_int64 i = sqlite3_column_int64(r, 2);
            if (type == SQLITE_INTEGER && i >= std::numeric_limits<std::int32_t>::min() &&
                i <= std::numeric_limits<std::int32_t>::max()) {
                value = static_cast<std::int32_t>(i);
            }
            break;
        }
        case kFloat:
            // SQLite keeps a NaN as NULL. A double beyond a float's range (a file
            // written by something else) has no float to become, and reads as missing.
            if (type == SQLITE_FLOAT) {
                double d = sqlite3_column_double(r, 2);
                if (std::isinf(d) || std::fabs(d) <= std::numeric_limits<float>::max())
                    value = static_cast<float>(d);
            }
            if (type == SQLITE_NULL) value = std::numeric_limits<float>::quiet_NaN();
            break;
        case kText:
            if (type == SQLITE_TEXT) {
                value = std::string(reinterpret_cast<const char*>(sqlite3_column_text(r, 2)),
                                    sqlite3_column_bytes(r, 2));
            }
            break;
    }
    return value;
}

// The rows of a damaged file that can still be read, up to the first fault.
std::vector<std::pair<std::string, StoreValue>> salvage(sqlite3* db) {
    std::vector<std::pair<std::string, StoreValue>> rows;
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, kind, value FROM progress", -1, &raw, nullptr) !=
        SQLITE_OK)
        return rows;
    Statement stmt(raw);
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        sqlite3_stmt* r = stmt.get();
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(r, 0));
        std::optional<StoreValue> value = value_of(r);
        if (key && value) rows.emplace_back(std::string(key, sqlite3_column_bytes(r, 0)), *value);
    }
    return rows;
}

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, const Log& log) {
    make_folder(path);
    sqlite3* db = connect(path);
    Found found = Found::ours;
    std::optional<std::string> aside;
    try {
        found = inspect(db, path);
    } catch (...) {
        sqlite3_close(db);
        throw;
    }
    std::vector<std::pair<std::string, StoreValue>> kept;
    if (found != Found::ours && found != Found::empty) {
        // A damaged store of ours may still give some of its rows; they go to the fresh one.
        if (found == Found::damaged) kept = salvage(db);
        sqlite3_close(db);
        aside = move_aside(path);
        log.write("store " + path + " " + describe(found) + "; moved it to " + *aside +
                  " and started a fresh store" +
                  (kept.empty() ? std::string()
                                : " with the " + std::to_string(kept.size()) +
                                      " values that could still be read"));
        db = connect(path);
        found = Found::empty;
    }
    // From here the store owns the connection and closes it, also when setting up fails.
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, log, db));
    store->set_aside_ = std::move(aside);
    // WAL with synchronous=NORMAL: a committed flush survives the process being killed at any
    // point, and a power cut can only roll back to an earlier whole flush, never corrupt. FULL
    // would add a disk sync to every frame that wrote.
    exec(db, path, "PRAGMA journal_mode = WAL");
    exec(db, path, "PRAGMA synchronous = NORMAL");
    if (found == Found::empty) exec(db, path, kCreateSchema);
    store->prepare_statements();
    store->load();
    for (auto& [key, value] : kept)
        store->put(key, std::move(value));
    store->recovered_ = kept.size();
    store->flush();
    return store;
}

SqliteStore::SqliteStore(std::string path, const Log& log, sqlite3* db)
    : path_(std::move(path)), log_(log), db_(db) {}

SqliteStore::~SqliteStore() {
    flush();
    if (!dirty_.empty()) {
        log_.write("store " + path_ + ": " + std::to_string(dirty_.size()) +
                   " changed keys were lost at close");
    }
    for (sqlite3_stmt* s : {begin_, commit_, rollback_, upsert_})
        sqlite3_finalize(s);
    // Closing the last connection checkpoints the journal into the file and syncs it.
    sqlite3_close_v2(db_);
}

void SqliteStore::prepare_statements() {
    auto prepare = [this](const char* sql, sqlite3_stmt** out) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, out, nullptr) !=
            SQLITE_OK) {
            fail(path_, "cannot be set up: " + message(db_));
        }
    };
    prepare("BEGIN", &begin_);
    prepare("COMMIT", &commit_);
    prepare("ROLLBACK", &rollback_);
    prepare("INSERT OR REPLACE INTO progress(key, kind, value) VALUES(?1, ?2, ?3)", &upsert_);
}

void SqliteStore::load() {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM progress", -1, &raw, nullptr) !=
        SQLITE_OK) {
        fail(path_, "cannot be read: " + message(db_));
    }
    Statement rows(raw);
    int rc;
    while ((rc = sqlite3_step(rows.get())) == SQLITE_ROW) {
        sqlite3_stmt* r = rows.get();
        std::string key(reinterpret_cast<const char*>(sqlite3_column_text(r, 0)),
                        sqlite3_column_bytes(r, 0));
        std::optional<StoreValue> value = value_of(r);
        if (value) {
            cache_.emplace(std::move(key), Entry{std::move(*value)});
        } else {
            // Left in the file untouched: the game's next write of the key replaces it.
            log_.write("store " + path_ + ": key " + key +
                       " holds a value of unknown kind; it reads as missing");
        }
    }
    if (rc != SQLITE_DONE) fail(path_, "cannot be read: " + message(db_));
}

std::optional<StoreValue> SqliteStore::find(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second.value;
}

std::vector<std::pair<std::string, StoreValue>> SqliteStore::values() const {
    std::vector<std::pair<std::string, StoreValue>> all;
    all.reserve(cache_.size());
    for (const auto& [key, entry] : cache_)
        all.emplace_back(key, entry.value);
    std::sort(all.begin(), all.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    return all;
}

void SqliteStore::put(std::string_view key, StoreValue value) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), Entry{std::move(value)}).first;
    } else if (same(it->second.value, value)) {
        return;
    } else {
        it->second.value = std::move(value);
    }
    if (!it->second.dirty) {
        it->second.dirty = true;
        dirty_.push_back(&*it);
    }
}

void SqliteStore::flush() {
    if (dirty_.empty()) return;
    if (write_dirty()) {
        for (auto* node : dirty_)
            node->second.dirty = false;
        dirty_.clear();
        if (failing_) log_.write("store " + path_ + ": saving works again");
        failing_ = false;
        return;
    }
    std::string why = message(db_);
    if (!sqlite3_get_autocommit(db_)) run(rollback_);
    if (!failing_) {
        log_.write("store " + path_ + ": cannot save " + std::to_string(dirty_.size()) +
                   " changed keys (" + why + "); keeping them to try again");
    }
    failing_ = true;
}

bool SqliteStore::write_dirty() {
    if (run(begin_) != SQLITE_DONE) return false;
    for (auto* node : dirty_) {
        const std::string& key = node->first;
        sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        const StoreValue& v = node->second.value;
        sqlite3_bind_int(upsert_, 2, static_cast<int>(v.index()));
        if (auto* i = std::get_if<std::int32_t>(&v)) {
            sqlite3_bind_int(upsert_, 3, *i);
        } else if (auto* f = std::get_if<float>(&v)) {
            sqlite3_bind_double(upsert_, 3, *f);
        } else {
            const auto& s = std::get<std::string>(v);
            sqlite3_bind_text(upsert_, 3, s.data(), static_cast<int>(s.size()), SQLITE_STATIC);
        }
        if (run(upsert_) != SQLITE_DONE) return false;
    }
    return run(commit_) == SQLITE_DONE;
}

}  // namespace engine
