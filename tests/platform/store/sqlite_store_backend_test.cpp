// Tests of the SQLite save file: what lands on disk and when, and how broken or unwritable saves
// are handled. The in-memory behaviour is tested in key_value_store_test.cpp.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"
#include "platform/store/temp_dir.h"

namespace sl {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// A connection of its own, to look at the file the way another program would.
class RawDb {
  public:
    // Creates the file when there is none, which is how several tests build a save by hand. A
    // failed open shows at the first Exec or Rows, since both check their result codes.
    explicit RawDb(const std::string& path) { sqlite3_open(path.c_str(), &db_); }
    // Closing the last connection to a file in write-ahead mode also copies the log into the main
    // file and deletes it, unless KeepJournalOnClose was called. An open transaction is rolled
    // back.
    ~RawDb() { sqlite3_close(db_); }
    // A copy would close the same handle a second time.
    RawDb(const RawDb&) = delete;
    RawDb& operator=(const RawDb&) = delete;

    // Runs one or more statements separated by semicolons. ASSERT needs a void function and leaves
    // only Exec when it fails; the calling test goes on.
    void Exec(const std::string& sql) {
        char* error = nullptr;
        ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error ? error : "") << " in " << sql;
    }

    // Every row of a query, its columns joined with '|'.
    std::vector<std::string> Rows(const std::string& sql) {
        std::vector<std::string> rows;
        sqlite3_stmt* stmt = nullptr;
        // EXPECT rather than ASSERT, because this function returns a value. When the statement
        // can't be prepared, `stmt` stays null, the loop is skipped and the result is empty.
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK)
            << sqlite3_errmsg(db_);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            std::string row;
            for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                // SQLite converts numbers to text here, so the integer 1 reads as "1". NULL gives
                // a null pointer and becomes an empty field. The text is copied at once because
                // the next step invalidates the pointer.
                const unsigned char* text = sqlite3_column_text(stmt, i);
                if (i) row += '|';
                if (text) row += reinterpret_cast<const char*>(text);
            }
            rows.push_back(row);
        }
        sqlite3_finalize(stmt);
        return rows;
    }

    // Leaves committed transactions in the -wal file at close, as a crash would.
    void KeepJournalOnClose() {
        // Without this setting the last close would fold the log into the main file, and there
        // would be no journal left to test with.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }

  private:
    sqlite3* db_ = nullptr;
};

// `value` has no declared type, so SQLite stores what it is given without converting it: '12'
// stays text and 3.0 stays a real. The bad-row cases depend on that.
constexpr const char* kPrefs =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);";

// Collects what the stores report in `errors` and `warnings`. Both keep growing through a test
// unless it clears them, so the counts checked include lines from earlier opens.
class SqliteStoreTest : public testing::Test {
  protected:
    // The callbacks hold `this` and may be called as late as the store's destruction, so a store
    // must not outlive the fixture. The stores in the test bodies are locals and go first.
    std::unique_ptr<KeyValueStore> Open(const std::string& path) {
        return OpenSqliteStore(
            path, [this](const std::string& line) { errors.push_back(line); },
            [this](const std::string& line) { warnings.push_back(line); });
    }

    // The moved-aside copies of `path`, oldest name first.
    std::vector<std::string> BrokenCopies(const std::string& path) {
        std::vector<std::string> found;
        // For save.db the prefix is "save.db.broken-". A copy's own -wal and -shm files carry it
        // too and are skipped below, or one moved save would count as several.
        std::string prefix = fs::path(path).filename().string() + ".broken-";
        for (const auto& entry : fs::directory_iterator(fs::path(path).parent_path())) {
            std::string name = entry.path().filename().string();
            bool journal = name.ends_with("-wal") || name.ends_with("-shm");
            if (name.starts_with(prefix) && !journal) found.push_back(entry.path().string());
        }
        // Directory iteration has no defined order, so the names are sorted to make the result
        // repeatable.
        std::sort(found.begin(), found.end());
        return found;
    }

    TempDir dir;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
};

TEST_F(SqliteStoreTest, CommittedValuesSurviveReopenInTheFileFormat) {
    // Neither "missing" nor "parents" exists yet, so opening the store has to create both folders.
    const std::string path = dir / "missing/parents/save.db";
    {
        auto store = Open(path);
        store->SetInt("Level_Add", INT_MIN);
        store->SetFloat("MoneyTotalIncome", 34.1f);
        store->SetDouble("Huge", DBL_MAX);
        // The length of 8 counts the embedded zero and the two bytes of the accented letter;
        // without it the string would end after "br".
        store->SetString("Name", std::string("br\0ck \xc3\xa9", 8));
        store->SetInt("Swapped", 1);
        ASSERT_TRUE(store->Commit());
        // The key was committed as an int just before, so this second commit has to replace the
        // type along with the value.
        store->SetString("Swapped", "now text");
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();

    auto store = Open(path);
    EXPECT_EQ(store->GetInt("Level_Add"), INT_MIN);
    EXPECT_EQ(store->GetFloat("MoneyTotalIncome"), 34.1f);
    EXPECT_EQ(store->GetDouble("Huge"), DBL_MAX);
    EXPECT_EQ(store->GetFloat("Huge"), FLT_MAX);  // the nearest float
    EXPECT_EQ(store->GetString("Name"), std::string("br\0ck \xc3\xa9", 8));
    // A key that holds text gives an int reader its default, so -1 shows that nothing of the old
    // int is left.
    EXPECT_EQ(store->GetInt("Swapped", -1), -1);
    EXPECT_EQ(store->GetString("Swapped"), "now text");
    EXPECT_TRUE(errors.empty());

    RawDb raw(path);
    // typeof reports how SQLite really stored the value, separately from what the type column
    // claims.
    EXPECT_EQ(raw.Rows("SELECT key, type, typeof(value) FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Huge|float|real", "Level_Add|int|integer",
                                        "MoneyTotalIncome|float|real", "Name|string|text",
                                        "Swapped|string|text"}));
    // Write-ahead mode is recorded in the file itself, so a connection that never asked for it
    // sees it too.
    EXPECT_EQ(raw.Rows("PRAGMA journal_mode"), std::vector<std::string>{"wal"});
}

// `--save save.db` names a file in the working folder: a path with no folder part at all.
TEST_F(SqliteStoreTest, ABareFileNameIsASaveInTheWorkingFolder) {
    // The working folder belongs to the whole process, so the destructor puts it back even when an
    // ASSERT leaves the test early. `before` is initialised ahead of the constructor body and
    // therefore holds the old folder.
    struct WorkingFolder {
        fs::path before = fs::current_path();
        explicit WorkingFolder(const fs::path& to) { fs::current_path(to); }
        ~WorkingFolder() { fs::current_path(before); }
    } in(dir.Path());
    {
        auto store = Open("save.db");
        store->SetInt("Level_Add", 3);
        ASSERT_TRUE(store->Commit());
    }
    // The temporary store closes at the end of this statement, before the file is checked below.
    EXPECT_EQ(Open("save.db")->GetInt("Level_Add"), 3);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(fs::is_regular_file(dir / "save.db"));
}

TEST_F(SqliteStoreTest, NothingReachesTheFileBeforeCommit) {
    const std::string path = dir / "save.db";
    auto store = Open(path);
    store->SetInt("a", 1);
    store->SetFloat("b", 2.f);
    store->SetString("c", "3");
    RawDb raw(path);
    // A count of 0 instead of a failing query shows that opening already created the table; only
    // the rows wait for Commit.
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"0"});
    ASSERT_TRUE(store->Commit());
    EXPECT_EQ(raw.Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"3"});
}

TEST_F(SqliteStoreTest, DeletesPersist) {
    const std::string path = dir / "save.db";
    {
        auto store = Open(path);
        store->SetInt("a", 1);
        store->SetInt("b", 2);
        store->SetInt("c", 3);
        ASSERT_TRUE(store->Commit());
        // "b" is already in the file from the first commit, so leaving it out of later writes
        // isn't enough: its row has to be deleted.
        store->DeleteKey("b");
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_EQ(RawDb(path).Rows("SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::string>{"a", "c"}));
    {
        auto store = Open(path);
        EXPECT_FALSE(store->HasKey("b"));
        // The clear and the new key go out in one commit. "fresh" survives only if the deletion is
        // applied before the insert.
        store->DeleteAll();
        store->SetInt("fresh", 4);
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_EQ(RawDb(path).Rows("SELECT key FROM prefs"), std::vector<std::string>{"fresh"});
}

TEST_F(SqliteStoreTest, FailedCommitLandsNothingAndRetries) {
    const std::string path = dir / "save.db";
    auto store = Open(path);
    store->SetInt("a", 1);
    ASSERT_TRUE(store->Commit());

    // Refusing the second row of a batch shows whether the first one is rolled back with it.
    RawDb raw(path);
    // A trigger is part of the database file, so it also fires for the store's own connection. It
    // refuses only the key "b".
    raw.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'b' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    // Deleting "a" and setting "b" form one batch. If "a|1" is still there after the failure, the
    // delete was rolled back together with the refused insert.
    store->DeleteKey("a");
    store->SetInt("b", 2);
    EXPECT_FALSE(store->Commit());
    // The second failure must keep the batch pending and add no further error line.
    EXPECT_FALSE(store->Commit());
    EXPECT_TRUE(store->hasPendingChanges());
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs"), std::vector<std::string>{"a|1"});
    ASSERT_EQ(errors.size(), 1u);  // once per run of failures, not once per frame
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("refused"), std::string::npos) << errors[0];

    raw.Exec("DROP TRIGGER refuse");
    // Nothing is set again here: the batch kept from the failed commits is what lands, removing
    // "a" and adding "b".
    ASSERT_TRUE(store->Commit());
    EXPECT_FALSE(store->hasPendingChanges());
    EXPECT_EQ(raw.Rows("SELECT key, value FROM prefs"), std::vector<std::string>{"b|2"});
}

// One row beside a good one: a row we could not have written costs only its own key.
TEST_F(SqliteStoreTest, OneBadRowIsLeftOutWithOneWarningAndTheSaveKept) {
    struct Case {
        const char* row;                 // the values of the second row, key first
        std::optional<StoreValue> read;  // nullopt: left out with one warning
        const char* said;                // in the warning
    };
    // As in the web save, the number decides: integer 5000 reads as a float and real 3.0 as an
    // int, while 4294967296 would wrap to 0 in 32 bits. A NULL key is possible because SQLite
    // allows one in a text primary key. The last key holds a line break that the warning must show
    // escaped.
    const Case cases[] = {
        {"'k', 'float', 5000", StoreValue(5000.0), ""},
        {"'k', 'int', 3.0", StoreValue(3), ""},
        {"'k', 'float', 1e300", StoreValue(1e300), ""},
        {"'k', 'float', NULL", std::nullopt, "key \"k\" of type float holds a NULL value"},
        {"'k', 'float', 'x'", std::nullopt, "holds a text value \"x\""},
        {"'k', 'float', x'00'", std::nullopt, "key \"k\" of type float holds a blob value"},
        {"'k', 'int', '12'", std::nullopt, "key \"k\" of type int holds a text value"},
        {"'k', 'int', 1.5", std::nullopt, "not a 32-bit whole number"},
        {"'k', 'int', 4294967296", std::nullopt, "out of range"},
        {"'k', 'int', NULL", std::nullopt, "holds a NULL value"},
        {"'k', 'bool', 1", std::nullopt, "key \"k\" has unknown type \"bool\""},
        {"'k', x'01', 1", std::nullopt, "key \"k\" has a type that is not text"},
        {"'k', 'string', 5", std::nullopt, "key \"k\" of type string holds an integer value"},
        {"NULL, 'int', 1", std::nullopt, "key that is not text"},
        {"'two' || char(10) || 'lines', 'bool', 1", std::nullopt, "\"two\\x0alines\""},
    };
    for (const Case& c : cases) {
        // Each row gets a folder of its own, so no save or moved copy from an earlier row can
        // affect the counts.
        TempDir here;
        const std::string path = here / "save.db";
        // The temporary connection closes at the end of the statement, so the store opens a file
        // nobody else holds.
        RawDb(path).Exec(std::string(kPrefs) + "INSERT INTO prefs VALUES ('good', 'int', 7), (" +
                         c.row + ");");
        warnings.clear();
        auto store = Open(path);
        EXPECT_TRUE(errors.empty()) << c.row << ": " << errors.front();
        EXPECT_EQ(store->GetInt("good"), 7) << c.row;
        if (c.read) {
            EXPECT_TRUE(warnings.empty()) << c.row << ": " << warnings.front();
            // The readable rows hold either an int or a double, so whatever isn't an int is
            // fetched as a double.
            if (auto* i = std::get_if<int>(&*c.read)) {
                EXPECT_EQ(store->GetInt("k", -1), *i);
            } else {
                EXPECT_EQ(store->GetDouble("k", -1), std::get<double>(*c.read));
            }
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.row;
            EXPECT_NE(warnings[0].find(c.said), std::string::npos) << warnings[0];
            EXPECT_EQ(warnings[0].find('\n'), std::string::npos) << warnings[0];
            EXPECT_FALSE(store->HasKey("k")) << c.row;
        }
        // The store is closed before counting, so a row removed on the way out would be noticed
        // too.
        store.reset();
        // The row stays in the file until the game writes that key.
        EXPECT_EQ(RawDb(path).Rows("SELECT count(*) FROM prefs"), std::vector<std::string>{"2"})
            << c.row;
        EXPECT_TRUE(BrokenCopies(path).empty()) << c.row;
    }
}

TEST_F(SqliteStoreTest, ReadsASaveWrittenByAnotherProgram) {
    const std::string path = dir / "save.db";
    // A plain connection leaves the file in SQLite's default journal mode, not write-ahead mode,
    // and the store has to accept it like that.
    RawDb(path).Exec(
        "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
        "INSERT INTO prefs VALUES ('CurrentLevelIndex', 'int', 2), ('MoneyTotalIncome', "
        "'float', 1234.5), ('Who', 'string', 'me');");
    auto store = Open(path);
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(store->GetInt("CurrentLevelIndex"), 2);
    // 1234.5 is exact in binary, so comparing it as a float needs no tolerance.
    EXPECT_EQ(store->GetFloat("MoneyTotalIncome"), 1234.5f);
    EXPECT_EQ(store->GetString("Who"), "me");
}

TEST_F(SqliteStoreTest, EmptyFileIsTakenAsAFreshSave) {
    // What a first run leaves when it stops before creating the table.
    const std::string path = dir / "save.db";
    // SQLite takes a file of zero bytes as a database without tables. The store must tell this
    // from a database that has tables but no prefs, which counts as broken.
    WriteBytes(path, "");
    {
        auto store = Open(path);
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Commit());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_TRUE(BrokenCopies(path).empty());
    EXPECT_EQ(Open(path)->GetInt("a"), 1);
}

// One way a save can be broken. `problem` is a piece of text that the single error line has to
// contain.
struct BrokenCase {
    const char* name;
    const char* sql;    // builds the file, or null to write `bytes` instead
    std::string bytes;  // raw file contents
    const char* problem;
};

// SqliteStoreTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BrokenSaveTest : public SqliteStoreTest, public testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenSaveTest, IsReportedMovedAsideIntactAndReplaced) {
    const std::string path = dir / "save.db";
    if (GetParam().sql) {
        RawDb(path).Exec(GetParam().sql);
    } else {
        WriteBytes(path, GetParam().bytes);
    }
    // Read before the store opens, because opening moves the file away.
    const std::string original = ReadBytes(path);

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    // The one line has to name both the save and, further down, the copy it was moved to, so the
    // player can find the old file.
    EXPECT_NE(errors[0].find("\"" + path + "\""), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(GetParam().problem), std::string::npos) << errors[0];
    EXPECT_EQ(errors[0].find('\n'), std::string::npos) << errors[0];

    std::vector<std::string> copies = BrokenCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + copies[0] + "\""), std::string::npos) << errors[0];
    // Equal bytes mean the checks wrote nothing before the move. Switching a valid but foreign
    // database to write-ahead mode first, for instance, would already change its header.
    EXPECT_EQ(ReadBytes(copies[0]), original);

    EXPECT_FALSE(store->HasKey("a"));
    store->SetInt("a", 7);
    ASSERT_TRUE(store->Commit());
    store.reset();
    EXPECT_EQ(Open(path)->GetInt("a"), 7);
    // Still one error after the reopen: the replacement is itself a save the store accepts.
    EXPECT_EQ(errors.size(), 1u);
}

// Gives the same 4096 bytes on each run, starting 11, 48, 85. As 37 is odd, each run of 256 bytes
// holds every byte value once, zeros and line breaks included.
std::string Binary() {
    std::string bytes(4096, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 37 + 11);
    return bytes;
}

// The first three cases are files SQLite can't read; the rest are valid databases whose tables or
// columns differ from the expected ones. The truncated case passes a length of 16 to keep the zero
// byte that ends SQLite's header string.
INSTANTIATE_TEST_SUITE_P(
    SqliteStore, BrokenSaveTest,
    testing::Values(
        BrokenCase{"Text", nullptr, "not a save\n", "not a database"},
        BrokenCase{"Binary", nullptr, Binary(), "not a database"},
        BrokenCase{"TruncatedDatabase", nullptr, std::string("SQLite format 3\0", 16) + Binary(),
                   "cannot be read"},
        BrokenCase{"ForeignDatabase", "CREATE TABLE scores(name TEXT, points INT);", "",
                   "without a prefs table"},
        BrokenCase{"ExtraTable",
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
                   "CREATE TABLE other(x);",
                   "", "more than the prefs table: table \"other\""},
        BrokenCase{"ExtraColumn",
                   "CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value, note);", "",
                   "has columns (\"key\", \"type\", \"value\", \"note\")"},
        BrokenCase{"KeyNotPrimary", "CREATE TABLE prefs(key TEXT, type TEXT NOT NULL, value);", "",
                   "not the primary key"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(SqliteStoreTest, BrokenSaveTakesItsJournalAlong) {
    const std::string path = dir / "save.db";
    {
        auto store = Open(path);
        store->SetInt("good", 1);
        ASSERT_TRUE(store->Commit());
    }
    {
        RawDb raw(path);
        raw.KeepJournalOnClose();
        // The extra table is what makes the save broken, and it exists only in the journal. The
        // main file alone would still look like a good save holding just "good".
        raw.Exec("INSERT INTO prefs VALUES ('newest', 'int', 2); CREATE TABLE other(x)");
    }
    // Makes sure the setup worked: without a journal on disk the rest would pass without testing
    // anything.
    ASSERT_TRUE(fs::exists(path + "-wal"));

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("more than the prefs table"), std::string::npos) << errors[0];
    EXPECT_FALSE(store->HasKey("good"));
    store->SetInt("new", 1);
    ASSERT_TRUE(store->Commit());
    store.reset();

    // The copy is whole only with the journal that holds its newest rows.
    store = Open(path);
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(store->HasKey("good"));
    EXPECT_EQ(store->GetInt("new"), 1);
    std::vector<std::string> copies = BrokenCopies(path);
    ASSERT_EQ(copies.size(), 1u);
    // SQLite looks for a journal named after the database file, so "newest" is found only if the
    // -wal file was renamed to match the copy.
    EXPECT_EQ(RawDb(copies[0]).Rows("SELECT key FROM prefs ORDER BY key"),
              (std::vector<std::string>{"good", "newest"}));
}

TEST_F(SqliteStoreTest, EveryBrokenCopyIsKept) {
    const std::string path = dir / "save.db";
    WriteBytes(path, "first broken save");
    // The store is a temporary and closes at once, leaving a fresh save that the next WriteBytes
    // overwrites. The two moves come close together, so their names must differ even then, or the
    // second would replace the first copy.
    Open(path);
    WriteBytes(path, "second broken save");
    Open(path);
    ASSERT_EQ(errors.size(), 2u);

    std::vector<std::string> contents;
    for (const std::string& copy : BrokenCopies(path))
        contents.push_back(ReadBytes(copy));
    // Sorted by content, so the check doesn't depend on how the copies are named.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{"first broken save", "second broken save"}));
}

// Root writes through a read-only directory, so those cases only mean something without it.
bool StillWritable(const fs::path& dirPath) {
    const std::string probe = (dirPath / "probe").string();
    // Tries a real write instead of reading the permission bits, which say nothing about a user
    // they don't bind. The probe file is removed again, so the folder is left as it was.
    std::FILE* f = std::fopen(probe.c_str(), "w");
    if (!f) return false;
    std::fclose(f);
    fs::remove(probe);
    return true;
}

// Each case sets either `blocker` or `locked`, and `savePath` leads through that obstacle.
struct UnwritableCase {
    const char* name;
    const char* blocker;   // a regular file in the temp dir, or null
    const char* locked;    // a read-only directory in the temp dir, or null
    const char* savePath;  // relative to the temp dir
};

class UnwritableSaveTest : public SqliteStoreTest,
                           public testing::WithParamInterface<UnwritableCase> {};

TEST_P(UnwritableSaveTest, FallsBackToMemory) {
    if (GetParam().blocker) WriteBytes(dir / GetParam().blocker, "in the way");
    if (GetParam().locked) {
        fs::create_directory(dir / GetParam().locked);
        // Read and execute still allow listing the folder and looking up names in it, but not
        // creating a file there.
        fs::permissions(dir / GetParam().locked, fs::perms::owner_read | fs::perms::owner_exec);
        if (StillWritable(dir / GetParam().locked)) GTEST_SKIP() << "permissions are not enforced";
    }
    const std::string path = dir / GetParam().savePath;

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + path + "\""), std::string::npos) << errors[0];
    store->SetInt("a", 1);
    EXPECT_EQ(store->GetInt("a"), 1);
    // Commit reports success although nothing is written, so a game that commits each frame isn't
    // told of a failure each time.
    EXPECT_TRUE(store->Commit());
    // With a regular file as its parent the path counts as not found, so exists returns false here
    // and doesn't throw.
    EXPECT_FALSE(fs::exists(path));
}

INSTANTIATE_TEST_SUITE_P(
    SqliteStore, UnwritableSaveTest,
    testing::Values(UnwritableCase{"ParentIsAFile", "blocker", nullptr, "blocker/save.db"},
                    UnwritableCase{"ReadOnlyDirectory", nullptr, "locked", "locked/save.db"}),
    [](const auto& testInfo) { return testInfo.param.name; });

TEST_F(SqliteStoreTest, BrokenSaveThatCannotBeMovedIsLeftAlone) {
    const fs::path locked = dir.Path() / "locked";
    fs::create_directory(locked);
    const std::string path = (locked / "save.db").string();
    // Written before the folder is locked. Renaming a file needs write permission on its folder,
    // so the broken save can be read but not moved.
    WriteBytes(path, "not a save");
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    if (StillWritable(locked)) GTEST_SKIP() << "permissions are not enforced";

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("cannot move it aside"), std::string::npos) << errors[0];
    EXPECT_EQ(ReadBytes(path), "not a save");
    store->SetInt("a", 1);
    EXPECT_TRUE(store->Commit());
    // The commit above went to memory only. A save that couldn't be moved aside must not be
    // overwritten, since this is its only copy.
    EXPECT_EQ(ReadBytes(path), "not a save");
}

TEST_F(SqliteStoreTest, ReadOnlySaveKeepsItsValuesForTheSession) {
    const std::string path = dir / "save.db";
    {
        auto store = Open(path);
        store->SetInt("a", 1);
        ASSERT_TRUE(store->Commit());
    }
    fs::permissions(path, fs::perms::owner_read);
    // "r+" asks for write access without truncating, so the save is intact even where the open
    // succeeds and the test is skipped.
    if (std::FILE* f = std::fopen(path.c_str(), "r+")) {
        std::fclose(f);
        GTEST_SKIP() << "permissions are not enforced";
    }
    const std::string original = ReadBytes(path);

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("read-only"), std::string::npos) << errors[0];
    // The values still load; only writing is off. The change to 2 below lives in memory and must
    // not reach the file.
    EXPECT_EQ(store->GetInt("a"), 1);
    store->SetInt("a", 2);
    EXPECT_TRUE(store->Commit());
    EXPECT_EQ(ReadBytes(path), original);
    // The folder is writable here, so a move would have worked. No copy means that a save which is
    // merely read-only isn't treated as broken.
    EXPECT_TRUE(BrokenCopies(path).empty());
}

TEST_F(SqliteStoreTest, SaveLockedByAnotherProgramIsNotMovedAside) {
    const std::string path = dir / "save.db";
    RawDb other(path);
    // Built by hand and not through Open, because the journal mode matters: in the default mode an
    // exclusive transaction shuts out readers too, whereas in write-ahead mode the store could
    // still read.
    other.Exec(std::string(kPrefs) + "INSERT INTO prefs VALUES ('a', 'int', 1);");
    other.Exec("BEGIN EXCLUSIVE");
    const std::string original = ReadBytes(path);

    auto store = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    // The error says the save can't be read, not that it is broken: behind a lock its contents are
    // unknown, so it has to stay where it is.
    EXPECT_NE(errors[0].find("cannot read save file \"" + path + "\""), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    EXPECT_TRUE(BrokenCopies(path).empty());
    EXPECT_EQ(ReadBytes(path), original);
    store->SetInt("b", 2);
    EXPECT_TRUE(store->Commit());
    other.Exec("COMMIT");
    // "b" was committed to memory only and must not turn up in the file, even now that the lock is
    // gone.
    EXPECT_EQ(other.Rows("SELECT key FROM prefs"), std::vector<std::string>{"a"});
}

}  // namespace
}  // namespace sl

namespace sl {
namespace {

TEST_F(SqliteStoreTest, ASecondGameOnTheSaveSaysSoAndWritesNothingOfItsOwn) {
    const std::string path = dir / "save.db";
    // Stays open through the next part, because it is the running first game that holds the save.
    auto first = Open(path);
    first->SetInt("Level_Add", 3);
    ASSERT_TRUE(first->Commit());

    auto second = Open(path);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("\"" + path + "\" is held by another running game"), std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("without saving"), std::string::npos) << errors[0];
    EXPECT_EQ(second->GetInt("Level_Add"), 3) << "it plays with the save as it stood";
    second->SetInt("Level_Add", 9);
    second->SetInt("theirs", 1);
    // Succeeds without writing, as for the other saves kept in memory.
    EXPECT_TRUE(second->Commit());
    // Closing the second game must neither write its values nor disturb the first game, which
    // commits right after.
    second.reset();

    first->SetInt("mine", 1);
    ASSERT_TRUE(first->Commit());
    // Level_Add is still the first game's 3, not the second's 9, and "theirs" is absent.
    EXPECT_EQ(RawDb(path).Rows("SELECT key, value FROM prefs ORDER BY key"),
              (std::vector<std::string>{"Level_Add|3", "mine|1"}));
    first.reset();
    // Once the first game has gone, the save is free again.
    errors.clear();
    EXPECT_EQ(Open(path)->GetInt("mine"), 1);
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(SqliteStoreTest, AWriteThatMeetsAnotherProgramsLockIsRetriedAndALossIsSaidAtExit) {
    const std::string path = dir / "save.db";
    auto store = Open(path);
    RawDb other(path);
    // The store has put the file in write-ahead mode, where this transaction blocks other writers
    // but not readers.
    other.Exec("BEGIN EXCLUSIVE");
    store->SetInt("a", 1);
    EXPECT_FALSE(store->Commit());
    EXPECT_FALSE(store->Commit());
    ASSERT_EQ(errors.size(), 1u) << "one line for the run of refusals";
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    other.Exec("COMMIT");
    EXPECT_TRUE(store->Commit()) << "the next frame's try lands the change";
    EXPECT_EQ(other.Rows("SELECT key FROM prefs"), std::vector<std::string>{"a"});

    other.Exec("BEGIN EXCLUSIVE");
    store->SetInt("b", 2);
    EXPECT_FALSE(store->Commit());
    // Destroying the store makes one last attempt, which meets the same lock, so the change to "b"
    // is lost and has to be reported.
    store.reset();
    // One line for the first run of refusals, one for the second run, which the successful commit
    // in between made a new one, and one for the loss at exit.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[2].find("progress since "), std::string::npos) << errors[2];
    EXPECT_NE(errors[2].find(" was not saved"), std::string::npos) << errors[2];
    other.Exec("COMMIT");
    EXPECT_EQ(other.Rows("SELECT key FROM prefs"), std::vector<std::string>{"a"});
}

TEST_F(SqliteStoreTest, AChangeLeftUnwrittenIsTriedOnceMoreAsTheStoreCloses) {
    const std::string path = dir / "save.db";
    {
        // No Commit is called in this block; the write has to come from the store's destructor at
        // its end.
        auto store = Open(path);
        store->SetInt("a", 1);  // never committed by a frame
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(Open(path)->GetInt("a"), 1);
}

// A game killed while it writes leaves a journal that only a writer can replay or roll back: the
// save must still open with what was committed, not be taken for one that cannot be read (and
// then never be written again). The first case is a kill in the save's first transaction, before
// it turns to a write-ahead log, with the change spilled into the file.
TEST_F(SqliteStoreTest, ASaveLeftByAKilledGameOpensWithWhatItCommitted) {
    const std::string path = dir / "save.db";
    // Each insert copies all rows so far, so 1 row becomes 2, 4 and then 8. The 7 uncommitted ones
    // carry 3000 random bytes each, about 21,000 in all, far more than a one-page cache holds, so
    // SQLite has to write to the file before any commit.
    const char* const killedInFirstWrite =
        "PRAGMA cache_size=1; CREATE TABLE prefs(key TEXT PRIMARY KEY, type TEXT NOT NULL, value);"
        "INSERT INTO prefs VALUES ('Level_Add', 'int', 1); BEGIN;"
        "INSERT INTO prefs SELECT 'x' || key, type, randomblob(3000) FROM prefs;"
        "INSERT INTO prefs SELECT 'y' || key, type, randomblob(3000) FROM prefs;"
        "INSERT INTO prefs SELECT 'z' || key, type, randomblob(3000) FROM prefs;";
    // The rounds share one file, so each opens what the last one left: Level_Add goes 1, 2, 3. The
    // parent's store closes at the end of each round, before the next fork, because an SQLite
    // connection must not be carried into a child process.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        pid_t pid = fork();
        if (pid == 0) {
            if (round == 0) {
                sqlite3* db = nullptr;
                sqlite3_open(path.c_str(), &db);
                sqlite3_exec(db, killedInFirstWrite, nullptr, nullptr, nullptr);
            } else {
                // The child has its own copy of memory, so lines it added to `errors` would never
                // reach the parent; its reports are dropped.
                auto store = OpenSqliteStore(path, [](const std::string&) {});
                store->SetInt("Level_Add", round + 1);
                store->Commit();
            }
            kill(getpid(), SIGKILL);  // no close, no checkpoint: the journal stays as it is
        }
        int status = 0;
        // Waits until the child is really gone, which also frees its file locks, before the parent
        // opens the save.
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        // Confirms that the child died by a signal. An ordinary exit could have closed the
        // database and left no journal to recover.
        ASSERT_TRUE(WIFSIGNALED(status));
        auto store = Open(path);
        EXPECT_TRUE(errors.empty()) << errors.front();
        EXPECT_EQ(store->GetInt("Level_Add"), round + 1);
        EXPECT_FALSE(store->HasKey("xLevel_Add")) << "the killed transaction is rolled back";
        errors.clear();
    }
}

}  // namespace
}  // namespace sl
