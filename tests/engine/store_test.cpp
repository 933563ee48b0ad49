/*
 * Holds the stores to one contract and the disk store to its extra promises about files. Typed
 * tests run the same writes, flush, reopen and reads on the memory store and the SQLite store
 * through the common Store interface. The SqliteStoreTest cases then open, close and reopen one
 * path, often preparing or altering the file through raw sqlite3 calls or plain file writes in
 * between. A store must be closed or flushed before the file is inspected, because writes stay in
 * its cache until then. Captured log lines are checked as closely as the values, since a healthy
 * store must log nothing.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>

#include "damaged_store.hpp"
#include "engine/log.hpp"
#include "engine/memory_store.hpp"
#include "engine/sqlite_store.hpp"

namespace fs = std::filesystem;
using namespace std::string_literals;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::Store;
using engine::StoreValue;

namespace {

// A folder of its own for each test, removed afterwards.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs this writable string and not
        // a literal.
        std::string pattern = (fs::temp_directory_path() / "bf-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    // Owners declare the folder before any store kept as a member, so reverse destruction closes
    // that store before its files are deleted.
    ~TempFolder() { fs::remove_all(path_); }
    std::string file(const std::string& name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

// Binary mode keeps every byte, which the moved-aside comparison depends on. A file that cannot be
// opened reads as an empty string.
std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Replaces any previous content. The temporary stream closes at the end of the statement, so the
// bytes are in the file before a store opens it.
void write_file(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Both stores behind one face: reopen() is where a disk store must hand back what it kept.
struct MemoryKind {
    MemoryKind() : store(std::make_unique<MemoryStore>()) {}
    // Memory has no file to read back, so the same object stays in use and the typed tests see its
    // values after a flush only.
    void reopen() { store->flush(); }
    std::unique_ptr<Store> store;
};

struct SqliteKind {
    SqliteKind() : store(SqliteStore::open(folder.file("progress.db"), log)) {}
    void reopen() {
        // The old store must be gone before the new one opens. Plain assignment would open the new
        // store first, and its cache would miss whatever the old one saves while closing.
        store.reset();
        store = SqliteStore::open(folder.file("progress.db"), log);
    }
    // Declaration order matters: the store is built from the folder and the log, and being last it
    // is destroyed first, while both still exist for its closing save.
    TempFolder folder;
    engine::Log log;
    engine::LogCapture lines{log};
    std::unique_ptr<Store> store;
};

template <typename Kind>
class StoreTest : public ::testing::Test {
protected:
    Kind kind;
    Store& store() { return *kind.store; }
};

using StoreKinds = ::testing::Types<MemoryKind, SqliteKind>;
TYPED_TEST_SUITE(StoreTest, StoreKinds);

// The fixture's base depends on the type parameter, so inherited members need this-> in every
// typed test. A getter cannot tell a missing key from a stored zero or empty text; only find()
// can.
TYPED_TEST(StoreTest, MissingKeysReadAsZeroAndEmpty) {
    EXPECT_EQ(this->store().get_int("level"), 0);
    EXPECT_EQ(this->store().get_float("comp"), 0.0f);
    EXPECT_EQ(this->store().get_string("coi"), "");
    EXPECT_FALSE(this->store().find("coi").has_value());
}

TYPED_TEST(StoreTest, EveryKindSurvivesFlushAndReopen) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Values at the edges of each kind, plus text and keys that break careless SQL or C string
    // handling. The s suffix keeps embedded nul characters: "a\0b" without it would end after the
    // a.
    const std::pair<std::string, StoreValue> values[] = {
        {"zero", 0},
        {"int max", std::numeric_limits<std::int32_t>::max()},
        {"int min", std::numeric_limits<std::int32_t>::min()},
        {"third", 1.0f / 3.0f},
        {"minus zero", -0.0f},
        {"tiny", std::numeric_limits<float>::denorm_min()},
        {"huge", std::numeric_limits<float>::max()},
        {"infinite", -std::numeric_limits<float>::infinity()},
        {"nan", nan},
        {"empty text", std::string()},
        {"text", std::string("9000000000")},
        {"odd text", "a\0b'\"; DROP TABLE progress; --\xc3\xa9"s},
        {"key\0with nul"s, "True"s},
        {"", 7},
    };
    for (const auto& [key, value] : values)
        this->store().put(key, value);
    this->store().flush();
    this->kind.reopen();
    for (const auto& [key, value] : values) {
        SCOPED_TRACE(key);
        auto found = this->store().find(key);
        ASSERT_TRUE(found.has_value());
        // Checked before the value, so a float that came back as an integer fails here and
        // std::get below cannot throw.
        ASSERT_EQ(found->index(), value.index());
        if (auto* f = std::get_if<float>(&value)) {
            float got = std::get<float>(*found);
            if (std::isnan(*f)) {
                EXPECT_TRUE(std::isnan(got));
            } else {
                // Compares bits because == treats 0.0f and -0.0f as equal, though their patterns
                // are 0x00000000 and 0x80000000. NaN never equals itself, so above it is only
                // tested for being NaN.
                EXPECT_EQ(std::bit_cast<std::uint32_t>(got), std::bit_cast<std::uint32_t>(*f));
            }
        } else {
            EXPECT_EQ(*found, value);
        }
    }
}

// Getters do not convert: with the integer 3 stored, reading text gives "" and reading a float
// gives 0. A later write replaces the kind along with the value, and that must hold after a reopen
// too.
TYPED_TEST(StoreTest, KeyKeepsTheKindItWasLastWrittenWith) {
    Store& s = this->store();
    s.set_int("tank", 3);
    EXPECT_EQ(s.get_string("tank"), "");
    EXPECT_EQ(s.get_float("tank"), 0.0f);
    s.set_string("tank", "True");
    s.flush();
    this->kind.reopen();
    EXPECT_EQ(this->store().get_int("tank"), 0);
    EXPECT_EQ(this->store().get_string("tank"), "True");
}

TYPED_TEST(StoreTest, LaterWritesWinAcrossFlushes) {
    Store& s = this->store();
    s.set_int("score", 1);
    s.flush();
    s.set_int("score", 2);
    s.set_float("comp", 0.0f);
    // Equal to the previous value under ==, so a store that skipped seemingly unchanged writes
    // would lose the sign.
    s.set_float("comp", -0.0f);
    s.flush();
    // Nothing is pending here; an empty flush must leave the saved values as they are.
    s.flush();
    this->kind.reopen();
    EXPECT_EQ(this->store().get_int("score"), 2);
    EXPECT_TRUE(std::signbit(this->store().get_float("comp")));
}

// --- What only the disk store does ---

class SqliteStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    // Built from the folder, so it has to be declared after it.
    std::string path = folder.file("progress.db");
    engine::Log log;
    engine::LogCapture lines{log};
};

TEST_F(SqliteStoreTest, WritesReachTheFileOnlyAtFlush) {
    auto store = SqliteStore::open(path, log);
    store->set_int("level", 4);
    {
        // Separate from the fixture's log, so only lines about the main store could reach the
        // final check.
        engine::Log quiet;
        // A second reader sees the file, not the cache.
        auto other = SqliteStore::open(path, quiet);
        EXPECT_FALSE(other->find("level"));
        store->flush();
        EXPECT_FALSE(other->find("level")) << "the other cache was read at open only";
    }
    // Opened while the first store is still alive, so the value can only come from the flush and
    // not from a closing save.
    EXPECT_EQ(SqliteStore::open(path, log)->get_int("level"), 4);
    EXPECT_TRUE(lines.lines.empty());
}

TEST_F(SqliteStoreTest, CloseSavesWhatWasNotFlushed) {
    // The temporary store is destroyed at the end of this statement, and its destructor does the
    // save.
    SqliteStore::open(path, log)->set_string("day", "2024-05-01");
    EXPECT_EQ(SqliteStore::open(path, log)->get_string("day"), "2024-05-01");
}

TEST_F(SqliteStoreTest, CreatesMissingFolders) {
    std::string deep = folder.file("a/b/c/progress.db");
    SqliteStore::open(deep, log)->set_int("coin", 1);
    EXPECT_EQ(SqliteStore::open(deep, log)->get_int("coin"), 1);
}

TEST_F(SqliteStoreTest, FolderThatCannotBeCreatedIsAClearError) {
    write_file(folder.file("plain"), "a file, not a folder");
    std::string bad = folder.file("plain/progress.db");
    try {
        SqliteStore::open(bad, log);
        FAIL() << "opened a store under a file";
    } catch (const engine::StoreError& e) {
        // The message has to name the plain file standing where a folder is needed, not just say
        // that opening failed.
        EXPECT_NE(std::string(e.what()).find(folder.file("plain")), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_file(folder.file("plain")), "a file, not a folder");
}

// Only files that are broken stores get moved. A folder at the path is refused and stays where it
// was.
TEST_F(SqliteStoreTest, PathThatIsAFolderIsAnErrorAndNotMovedAside) {
    fs::create_directory(path);
    EXPECT_THROW(SqliteStore::open(path, log), engine::StoreError);
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_FALSE(fs::exists(path + ".broken-1"));
}

// One way to spoil a store file: make writes it at the path, and reason is the text the log line
// must carry between the path and "; moved it to".
struct BrokenCase {
    const char* name;
    void (*make)(const std::string& path);
    const char* reason;
};

// GoogleTest finds this by argument-dependent lookup and prints the name where it would otherwise
// dump the struct's bytes.
void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.name;
}

void make_text(const std::string& path) {
    write_file(path, "coi=9000\nlevel=3\n");
}

// A valid database without the store's own table, so it passes as SQLite but not as a store.
void make_foreign(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db,
                 "CREATE TABLE prefs(name TEXT, value TEXT); INSERT INTO prefs VALUES('a','b');",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// Makes a proper store and then raises its schema version to 2. It holds level 9, so the test's
// check that level is missing also shows that no value is carried over from it.
void make_newer(const std::string& path) {
    {
        engine::Log quiet;
        SqliteStore::open(path, quiet)->set_int("level", 9);
    }
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "PRAGMA user_version = 2", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// A real store with its pages overwritten past the header.
void make_damaged(const std::string& path) {
    {
        // The inner block closes the store, and so saves all 500 keys, before the raw bytes are
        // read.
        engine::Log quiet;
        auto store = SqliteStore::open(path, quiet);
        for (int i = 0; i < 500; ++i)
            store->set_string("key" + std::to_string(i), "value");
    }
    std::string bytes = read_file(path);
    ASSERT_GT(bytes.size(), 4096u);
    // SQLite's file header is the first 100 bytes. Leaving it intact keeps the file recognisable
    // as a database, so this case differs from plain text; byte 100 becomes the low byte of 700,
    // which is 188.
    for (std::size_t i = 100; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7);
    write_file(path, bytes);
}

class BrokenStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenStoreTest, IsMovedAsideWithOneLineAndAFreshStoreStarts) {
    GetParam().make(path);
    std::string before = read_file(path);
    // Number 1 is taken by a file and number 2 only by a leftover journal, yet both must be
    // skipped. A database moved to number 2 would sit beside a write-ahead log that belongs to
    // another one.
    write_file(path + ".broken-1", "an older broken store");
    write_file(path + ".broken-2-wal", "its journal");

    auto store = SqliteStore::open(path, log);
    EXPECT_FALSE(store->find("level"));
    store->set_int("level", 1);
    store.reset();

    const std::string aside = path + ".broken-3";
    EXPECT_EQ(read_file(aside), before) << "moved, not rewritten";
    EXPECT_EQ(read_file(path + ".broken-1"), "an older broken store");
    EXPECT_EQ(read_file(path + ".broken-2-wal"), "its journal");
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_EQ(lines.lines[0], "store " + path + " " + GetParam().reason + "; moved it to " + aside +
                                  " and started a fresh store");
    // The second open finds a healthy file, so the line count stays at one.
    EXPECT_EQ(SqliteStore::open(path, log)->get_int("level"), 1);
    EXPECT_EQ(lines.lines.size(), 1u);
}

// The last argument turns each case's name into the test's suffix, so a failure shows which kind
// of file caused it.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenStoreTest,
    ::testing::Values(BrokenCase{"text", make_text, "is not a database"},
                      BrokenCase{"foreign", make_foreign, "holds tables this game does not know"},
                      BrokenCase{"newer", make_newer, "holds tables this game does not know"},
                      BrokenCase{"damaged", make_damaged, "is damaged"}),
    [](const auto& info) { return std::string(info.param.name); });

// A damaged store once lost every value; those its readable pages still hold are kept.
TEST_F(SqliteStoreTest, ADamagedStoreKeepsWhatCanStillBeRead) {
    tests::make_store_with_a_damaged_page(path);
    auto store = SqliteStore::open(path, log);
    ASSERT_TRUE(store->set_aside());
    // The bounds require a real partial rescue: neither a nearly empty result nor every key.
    EXPECT_GT(store->recovered(), 100u);
    EXPECT_LT(store->recovered(), std::size_t{tests::kDamagedStoreKeys});
    std::size_t found = 0;
    for (int i = 0; i < tests::kDamagedStoreKeys; ++i)
        if (store->find("key" + std::to_string(i))) {
            // A rescued key must carry its own value, so key 7 may only hold "value7". Keys that
            // were lost are simply absent.
            EXPECT_EQ(store->get_string("key" + std::to_string(i)), "value" + std::to_string(i));
            ++found;
        }
    EXPECT_EQ(found, store->recovered());
    ASSERT_EQ(lines.lines.size(), 1u);
    EXPECT_NE(lines.lines[0].find("is damaged; moved it to " + path +
                                  ".broken-1 and started a "
                                  "fresh store with the " +
                                  std::to_string(found) + " values that could still be read"),
              std::string::npos)
        << lines.lines[0];
    store.reset();
    EXPECT_EQ(SqliteStore::open(path, log)->recovered(), 0u);  // kept in the fresh file
    EXPECT_EQ(SqliteStore::open(path, log)->get_string("key0"), "value0");
}

// SQLite treats a file of zero bytes as a new database, so there is nothing to move aside or
// report.
TEST_F(SqliteStoreTest, EmptyFileIsAFreshStoreNotABrokenOne) {
    write_file(path, "");
    SqliteStore::open(path, log)->set_int("level", 2);
    EXPECT_EQ(SqliteStore::open(path, log)->get_int("level"), 2);
    EXPECT_TRUE(lines.lines.empty());
    EXPECT_FALSE(fs::exists(path + ".broken-1"));
}

TEST_F(SqliteStoreTest, OtherTablesInTheSameFileAreKept) {
    {
        auto store = SqliteStore::open(path, log);
        store->set_int("hscore", 120);
        // The extra table goes in through the store's own connection. Unlike the foreign case, the
        // file also has the store's table, so it must be accepted.
        ASSERT_EQ(sqlite3_exec(store->database(),
                               "CREATE TABLE board(name TEXT, score INTEGER);"
                               "INSERT INTO board VALUES('me', 120);",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
    }
    auto store = SqliteStore::open(path, log);
    EXPECT_EQ(store->get_int("hscore"), 120);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(store->database(), "SELECT score FROM board", -1, &stmt, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(stmt, 0), 120);
    // A statement left open would keep sqlite3_close from closing the connection.
    sqlite3_finalize(stmt);
    EXPECT_TRUE(lines.lines.empty());
}

TEST_F(SqliteStoreTest, UnreadableRowIsReportedAndLeftAlone) {
    SqliteStore::open(path, log)->set_int("level", 3);
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // The second column is the kind: life has text under the integer kind, comp has the unknown
    // kind 7, and half overflows a float. The value of most, 3e38, is below the float limit of
    // about 3.4e38 and must load.
    sqlite3_exec(db,
                 "INSERT INTO progress VALUES('life', 0, 'five');"
                 "INSERT INTO progress VALUES('comp', 7, 1.5);"
                 // A real beyond a float's range has no float to become.
                 "INSERT INTO progress VALUES('half', 1, 1e300);"
                 "INSERT INTO progress VALUES('most', 1, 3e38);",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);

    auto store = SqliteStore::open(path, log);
    EXPECT_EQ(store->get_int("level"), 3);
    EXPECT_FALSE(store->find("life"));
    EXPECT_FALSE(store->find("comp"));
    EXPECT_FALSE(store->find("half"));
    EXPECT_EQ(store->get_float("most"), 3e38f);
    // The lines come in key order, comp, half, life, although life was inserted first.
    EXPECT_EQ(lines.lines,
              (std::vector<std::string>{
                  "store " + path + ": key comp holds a value of unknown kind; it reads as missing",
                  "store " + path + ": key half holds a value of unknown kind; it reads as missing",
                  "store " + path + ": key life holds a value of unknown kind; it reads as missing",
              }));
    // A key that reads as missing can still be written, and the new value replaces the unreadable
    // row.
    store->set_int("life", 5);
    store.reset();
    EXPECT_EQ(SqliteStore::open(path, log)->get_int("life"), 5);
}

TEST_F(SqliteStoreTest, FailedFlushKeepsChangesLogsOnceAndRetries) {
    auto store = SqliteStore::open(path, log);
    store->set_int("score", 1);
    store->flush();

    // Another connection holding the write lock makes every save fail for a while.
    sqlite3* other = nullptr;
    sqlite3_open(path.c_str(), &other);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first write and
    // block nobody.
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    store->set_int("score", 2);
    store->set_string("coi", "12");
    EXPECT_NO_THROW(store->flush());
    // Overwrites a change that is still pending, so score and coi remain the only two changed
    // keys. The second failed flush must add no second line.
    store->set_int("score", 3);
    EXPECT_NO_THROW(store->flush());
    EXPECT_EQ(store->get_int("score"), 3);
    ASSERT_EQ(lines.lines.size(), 1u);
    // Searching backwards from position 0 makes this a prefix test, which leaves the cause in the
    // parentheses open.
    EXPECT_EQ(lines.lines[0].rfind("store " + path + ": cannot save 2 changed keys (", 0), 0u)
        << lines.lines[0];

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // No new write comes before this flush, so success means the changes kept from the failed ones
    // were retried.
    store->flush();
    EXPECT_EQ(lines.lines.size(), 2u);
    EXPECT_EQ(lines.lines.back(), "store " + path + ": saving works again");
    store.reset();
    auto reopened = SqliteStore::open(path, log);
    EXPECT_EQ(reopened->get_int("score"), 3);
    EXPECT_EQ(reopened->get_string("coi"), "12");
}

}  // namespace
