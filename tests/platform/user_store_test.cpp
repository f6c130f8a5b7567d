/*
 * Checks the store through its public calls and, from outside, through raw bytes and direct SQLite
 * connections. Most cases save with one store, let it close, and read with a second one, because a
 * store answers from its own memory and only a new one proves what reached the file. Damage is
 * planted before open(), which must move it aside and start fresh. Tests with a second process
 * fork before the parent opens the file and use pipes to set the order of events.
 */
#include "engine/platform/user_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/temp_dir.h"

using engine::UserStore;
namespace fs = std::filesystem;

namespace {

// Opens the file directly and asks SQLite whether it is sound.
std::string integrityOf(const std::string& path) {
    // A failed open can still leave a handle behind, so the close stands outside the if; closing a
    // null handle does nothing.
    sqlite3* db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        // A sound file gives a single row with the text "ok". Otherwise the first row describes a
        // problem, and that is what a failing test prints.
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
            sqlite3_step(stmt) == SQLITE_ROW) {
            // The text belongs to the statement and is gone after the finalize below, so it is
            // copied into the string here.
            result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
        } else {
            result = sqlite3_errmsg(db);
        }
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return result;
}

// An existing file is replaced as a whole, and an empty vector leaves a file of zero bytes, which
// the empty file test needs.
void writeBytes(const std::string& path, const std::vector<char>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A missing file reads as empty, so a copy that was never made differs from any original that has
// bytes.
std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

TEST(UserStore, UnopenedStoreKeepsValuesInMemory) {
    UserStore store;
    EXPECT_FALSE(store.isOpen());
    EXPECT_EQ(store.getIntegerForKey("life", 5), 5);
    EXPECT_TRUE(store.getBoolForKey("music", true));
    store.setIntegerForKey("life", 3);
    store.setBoolForKey("music", false);
    // The default is still 5, so the 3 can only come from the set above.
    EXPECT_EQ(store.getIntegerForKey("life", 5), 3);
    EXPECT_FALSE(store.getBoolForKey("music", true));
}

TEST(UserStore, RoundTripsSurviveReopen) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    struct IntCase {
        const char* key;
        int value;
    };
    // The values include both ends of int and zero. The keys include an empty one and one with
    // quotes and SQL in it, which must be stored as plain text and leave the table alone.
    const IntCase ints[] = {{"life", 0},
                            {"best", INT_MAX},
                            {"last_time", 1048575999},
                            {"neg", INT_MIN},
                            {"key with 'quote\"; DROP TABLE kv; --", 42},
                            {"", 7}};
    {
        UserStore store;
        ASSERT_TRUE(store.open(path));
        for (const IntCase& c : ints) store.setIntegerForKey(c.key, c.value);
        store.setBoolForKey("music", false);
        store.setBoolForKey("sound", true);
        store.setIntegerForKey("life", 4);  // overwrite
        for (const IntCase& c : ints) {
            // life was set to 0 from the table and then to 4, so its row no longer states the
            // expected value. It is checked after the reopen, where 4 is put in.
            if (std::string(c.key) != "life") {
                EXPECT_EQ(store.getIntegerForKey(c.key, -1), c.value) << c.key;
            }
        }
    }
    UserStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.getRecoveredCopy().empty());
    for (const IntCase& c : ints) {
        int expected = std::string(c.key) == "life" ? 4 : c.value;
        EXPECT_EQ(store.getIntegerForKey(c.key, -1), expected) << c.key;
    }
    EXPECT_FALSE(store.getBoolForKey("music", true));
    EXPECT_TRUE(store.getBoolForKey("sound", false));
    // A key that was never set gives the caller's default, also from a file that holds other
    // values.
    EXPECT_EQ(store.getIntegerForKey("missing", 900), 900);
    EXPECT_TRUE(store.getBoolForKey("ads_visible", true));
    EXPECT_EQ(integrityOf(path), "ok");
}

TEST(UserStore, ValuesSetBeforeOpenReachTheFile) {
    TempDir dir;
    const std::string path = dir.file("s.sqlite");
    {
        UserStore store;
        // There is no file behind the store yet, so this value waits in memory and open() has to
        // carry it over. The second store below shows that it was written and not only remembered.
        store.setIntegerForKey("life", 2);
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getIntegerForKey("life", 5), 2);
    }
    UserStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("life", 5), 2);
}

TEST(UserStore, CloseForgetsAndFallsBackToMemory) {
    TempDir dir;
    UserStore store;
    ASSERT_TRUE(store.open(dir.file("s.sqlite")));
    store.setIntegerForKey("life", 1);
    store.close();
    EXPECT_FALSE(store.isOpen());
    // The file holds 1, but a closed store neither reads it nor remembers it, so the default 5
    // comes back. The set after this stays in memory.
    EXPECT_EQ(store.getIntegerForKey("life", 5), 5);
    store.setIntegerForKey("life", 2);
    EXPECT_EQ(store.getIntegerForKey("life", 5), 2);
}

TEST(UserStore, UsesWriteAheadLog) {
    TempDir dir;
    const std::string path = dir.file("s.sqlite");
    UserStore store;
    ASSERT_TRUE(store.open(path));
    store.setIntegerForKey("life", 1);
    // The log is looked for while the store is open, since closing the store removes it.
    EXPECT_TRUE(fs::exists(path + "-wal"));
}

// A child writes numbered keys and reports each one after its set returned;
// the parent kills it mid-run. Every reported key must be in the file.
TEST(UserStore, KilledWriterLosesNothingCommitted) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no second process under node";
#endif
    TempDir dir;
    const std::string path = dir.file("s.sqlite");
    int progress[2];
    ASSERT_EQ(pipe(progress), 0);
    // The fork comes before the parent opens a store, so the two processes share no SQLite
    // connection.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(progress[0]);
        UserStore store;
        if (!store.open(path)) _exit(3);
        for (int i = 0; i < 100000; ++i) {
            store.setIntegerForKey("k" + std::to_string(i), i * 7);
            store.setIntegerForKey("last", i);
            // The number is sent after both sets have returned, so each number the parent reads
            // stands for a key that must survive the kill.
            if (write(progress[1], &i, sizeof i) != sizeof i) _exit(4);
        }
        _exit(0);
    }
    // With the parent's copy of the write end closed, the child holds the last one. Its death then
    // ends the draining loop below, which would otherwise wait forever.
    close(progress[1]);
    int lastReported = -1;
    int value;
    // The kill waits for key 200, so there is enough to check. If the child stops early, read()
    // returns 0 and the checks below fail instead of hanging.
    while (lastReported < 200 && read(progress[0], &value, sizeof value) == sizeof value)
        lastReported = value;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    // Drain what the child reported before it died.
    while (read(progress[0], &value, sizeof value) == sizeof value) lastReported = value;
    close(progress[0]);
    // A child that ended by itself was not interrupted in the middle of its writes, so the run
    // would prove nothing.
    ASSERT_TRUE(WIFSIGNALED(status)) << "the child finished before it could be killed";
    ASSERT_GE(lastReported, 200);

    UserStore store;
    ASSERT_TRUE(store.open(path));
    // A log left behind by a killed writer is normal and is recovered on open; it must not be
    // taken for damage.
    EXPECT_TRUE(store.getRecoveredCopy().empty());
    for (int i = 0; i <= lastReported; ++i) {
        ASSERT_EQ(store.getIntegerForKey("k" + std::to_string(i), -1), i * 7) << "key " << i;
    }
    // The child may have saved a newer number and died before reporting it, so last can be larger
    // than what the parent heard, but never smaller.
    EXPECT_GE(store.getIntegerForKey("last", -1), lastReported);
    store.close();
    EXPECT_EQ(integrityOf(path), "ok");
}

// Whatever is found where the store belongs, the game gets defaults and a
// working store, and the damaged thing is kept beside it.
class DamagedStore : public ::testing::TestWithParam<const char*> {};

// Each branch leaves a different unusable file at the path and keeps its exact bytes in original.
// The checks after the branches are the same for all kinds: defaults are read, the copy equals
// original, and the fresh store keeps new values.
TEST_P(DamagedStore, ReadsDefaultsKeepsCopyAndStartsFresh) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    const std::string kind = GetParam();
    std::vector<char> original;
    if (kind == "random bytes") {
        // The fixed seed gives the same bytes in each run, so a failure can be repeated.
        std::mt19937 gen(1234);
        original.resize(8192);
        for (char& b : original) b = static_cast<char>(gen());
        writeBytes(path, original);
    } else if (kind == "text file") {
        std::string text = "life=5\nbest=100\n";
        original.assign(text.begin(), text.end());
        writeBytes(path, original);
    } else if (kind == "truncated database" || kind == "header-only database") {
        {
            UserStore store;
            ASSERT_TRUE(store.open(path));
            for (int i = 0; i < 2000; ++i) store.setIntegerForKey("key-" + std::to_string(i), i);
        }
        // The bytes are read from the main file alone, so the log must be gone first; otherwise
        // part of the data would still be in it.
        ASSERT_FALSE(fs::exists(path + "-wal"));  // checkpointed on close
        std::vector<char> whole = readBytes(path);
        ASSERT_GT(whole.size(), 4096u * 4);
        // Page sizes are powers of two from 512 up, so half the file is a multiple of 256 and
        // adding 1000 always cuts inside a page. The other kind keeps just the 100 bytes of
        // SQLite's file header.
        std::size_t keep = kind == "truncated database" ? whole.size() / 2 + 1000 : 100;
        original.assign(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(keep));
        writeBytes(path, original);
    } else if (kind == "foreign table") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The table has the store's name but neither of its columns, so the name alone must not be
        // enough to accept a file.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE kv (a BLOB, b BLOB); INSERT INTO kv VALUES (1, 2);", nullptr,
                               nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
        original = readBytes(path);
    } else if (kind == "one byte") {
        original = {'x'};
        writeBytes(path, original);
    } else if (kind == "foreign database") {
        // Another program's database, with no kv table: not ours to convert.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(
            sqlite3_exec(
                db, "CREATE TABLE scores (name TEXT, points INTEGER); INSERT INTO scores VALUES ('a', 1);",
                nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        original = readBytes(path);
    } else if (kind == "kv with another column") {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // This table has the columns key and value, and even a life of 2, but also one more
        // column. The check for life expects the default 5, so that row must not be read.
        ASSERT_EQ(
            sqlite3_exec(db,
                         "CREATE TABLE kv (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL, note TEXT);"
                         "INSERT INTO kv VALUES ('life', 2, 'x');",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
        sqlite3_close(db);
        original = readBytes(path);
    }

    UserStore store;
    // open() returns true although the file was unusable: by then the old one has been moved and a
    // new store is ready for writing.
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("life", 5), 5);
    // The truncated database was written with key-10 as 10. Getting -1 shows that the new store
    // starts empty and does not salvage part of the old one.
    EXPECT_EQ(store.getIntegerForKey("key-10", -1), -1);
    EXPECT_TRUE(store.getBoolForKey("music", true));

    const std::string copy = store.getRecoveredCopy();
    EXPECT_EQ(copy, path + ".corrupt-1");
    EXPECT_EQ(readBytes(copy), original);
    // A log beside the copy would mean that the file was opened for writing before it was moved.
    EXPECT_FALSE(fs::exists(copy + "-wal")) << "the copy was changed before it was moved";

    store.setIntegerForKey("life", 3);
    store.close();
    UserStore again;
    ASSERT_TRUE(again.open(path));
    // The copy name belongs to the open() that moved something. This one finds a good file, so it
    // is empty even though the old copy still exists.
    EXPECT_TRUE(again.getRecoveredCopy().empty());
    EXPECT_EQ(again.getIntegerForKey("life", 5), 3);
    EXPECT_EQ(integrityOf(path), "ok");
}

INSTANTIATE_TEST_SUITE_P(Kinds, DamagedStore,
                         ::testing::Values("random bytes", "text file", "truncated database",
                                           "header-only database", "foreign table", "one byte",
                                           "foreign database", "kv with another column"),
                         [](const auto& info) {
                             // Test names may hold neither spaces nor dashes, so "header-only
                             // database" becomes header_only_database.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ' || c == '-') c = '_';
                             return name;
                         });

TEST(UserStore, SecondDamageGetsTheNextCopyName) {
    TempDir dir;
    const std::string path = dir.file("s.sqlite");
    for (int n = 1; n <= 2; ++n) {
        // Each round writes over the good store the round before left: 3000 times 'b' for n = 1,
        // then 'c' for n = 2.
        writeBytes(path, std::vector<char>(3000, static_cast<char>('a' + n)));
        UserStore store;
        ASSERT_TRUE(store.open(path));
        EXPECT_EQ(store.getRecoveredCopy(), path + ".corrupt-" + std::to_string(n));
    }
    // The first copy still holds the 'b' bytes, so the second damage did not overwrite it.
    EXPECT_EQ(readBytes(path + ".corrupt-1"), std::vector<char>(3000, 'b'));
}

TEST(UserStore, EmptyFileIsANewStore) {
    TempDir dir;
    const std::string path = dir.file("s.sqlite");
    // SQLite takes a file of zero bytes as a new database, so unlike the one byte of the damage
    // test it is not moved aside.
    writeBytes(path, {});
    UserStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.getRecoveredCopy().empty());
    store.setIntegerForKey("life", 1);
    EXPECT_EQ(store.getIntegerForKey("life", 5), 1);
}

// A place that cannot hold a file is not damage: nothing is moved, and the
// store goes on in memory.
TEST(UserStore, UnwritablePlaceFallsBackToMemory) {
    TempDir dir;
    UserStore store;
    // The parent folders do not exist, and open() is expected to fail and not to create them.
    EXPECT_FALSE(store.open(dir.file("no/such/dir/s.sqlite")));
    EXPECT_FALSE(store.isOpen());
    EXPECT_TRUE(store.getRecoveredCopy().empty());
    store.setIntegerForKey("life", 2);
    EXPECT_EQ(store.getIntegerForKey("life", 5), 2);
}

// Values another program (or a damaged write) left in the file: each reads
// within its range and as an int, else as the caller's default, said once.
TEST(UserStore, StoredValuesOutOfTypeOrRangeReadAsTheDefault) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    {
        UserStore store;
        // Opening once creates the kv table that the direct inserts below write to.
        ASSERT_TRUE(store.open(path));
    }
    struct Case {
        const char* key;
        const char* sql;  // the stored value, as SQLite is given it
        bool boolean;
        int defaultValue;
        int expect;
        bool reported;
    };
    // Rows that share a key replace each other's value, one per round. For time_left the range is
    // 0 to 900, so 901 gives the default and 899 is kept. 3000000000 has no range to break but is
    // above 2147483647, the largest int.
    const Case cases[] = {
        {"life", "'lots'", false, 5, 5, true},
        {"time_left", "99999999999", false, 900, 900, true},
        {"time_left", "901", false, 900, 900, true},
        {"time_left", "899", false, 900, 899, false},
        {"life", "-1", false, 5, 5, true},
        {"life", "25", false, 5, 25, false},  // above five is a board-cleared bonus, not damage
        {"life", "'7'", false, 5, 7, false},  // SQLite stores digits as the integer
        {"best", "2.5", false, 0, 0, true},
        {"best", "x'00ff'", false, 0, 0, true},
        {"unranged", "3000000000", false, -1, -1, true},  // does not fit an int
        {"unranged", "-2000000000", false, -1, -2000000000, false},
        {"music", "7", true, 1, 1, true},
        {"music", "0", true, 1, 0, false},
        {"sound", "'no'", true, 1, 1, true},
    };
    for (const Case& c : cases) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        // The value goes in as an SQL literal, so a row can plant text, a fraction or a blob,
        // which the store's own setters cannot write.
        const std::string sql =
            std::string("INSERT OR REPLACE INTO kv VALUES ('") + c.key + "', " + c.sql + ")";
        ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
        sqlite3_close(db);

        UserStore store;
        std::vector<std::string> reports;
        store.setReporter([&](const std::string& m) { reports.push_back(m); });
        // The ranges are set before open(), so they are in place for the first read. The key
        // "unranged" gets none and is held only to the limits of int.
        store.setValueRange("life", 0, INT_MAX);
        store.setValueRange("time_left", 0, 900);
        store.setValueRange("best", 0, INT_MAX);
        store.setValueRange("music", 0, 1);
        store.setValueRange("sound", 0, 1);
        ASSERT_TRUE(store.open(path));
        // Reading twice must give the same answer both times, while the count below allows a
        // single report for the two reads.
        for (int twice = 0; twice < 2; ++twice) {
            const int got = c.boolean ? int(store.getBoolForKey(c.key, c.defaultValue != 0))
                                      : store.getIntegerForKey(c.key, c.defaultValue);
            EXPECT_EQ(got, c.expect) << c.key << " = " << c.sql;
        }
        ASSERT_EQ(reports.size(), c.reported ? 1u : 0u) << c.key << " = " << c.sql;
        if (c.reported) {
            EXPECT_NE(reports[0].find(std::string("'") + c.key + "'"), std::string::npos) << reports[0];
            // The report names the value used instead, for example "900 is used" for a time_left
            // of 901.
            EXPECT_NE(reports[0].find(std::to_string(c.defaultValue) + " is used"), std::string::npos)
                << reports[0];
        }
        // A value the game sets is its own again.
        store.setIntegerForKey(c.key, c.expect);
        // The default is chosen anew here. The rows for best expect 0, so they are read with 1,
        // which would show up if the value just set were missing.
        EXPECT_EQ(store.getIntegerForKey(c.key, c.defaultValue == 0 ? 1 : 0), c.expect) << c.key;
    }
}

// A counter is read and written under one write lock: another process's
// increment between the read and the write is not lost.
TEST(UserStore, UpdateReadsAndWritesInOneTransaction) {
#ifdef __EMSCRIPTEN__
    GTEST_SKIP() << "no second process under node";
#endif
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    {
        UserStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("plays", 1);
    }
    // The other writer is forked before this process opens the file (a
    // forked child must not share its parent's SQLite connections).
    int go[2];
    // The pipe holds the child back until the update is under way, so its write is sure to come
    // between our read and our commit.
    ASSERT_EQ(pipe(go), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char c;
        if (read(go[0], &c, 1) != 1) _exit(2);
        sqlite3* db = nullptr;
        sqlite3_open(path.c_str(), &db);
        // Without a timeout the child's statement would fail at once on the held lock. With it the
        // child waits up to five seconds, far longer than the pause in the callback.
        sqlite3_busy_timeout(db, 5000);
        const int rc = sqlite3_exec(db, "UPDATE kv SET value = value + 10 WHERE key = 'plays'", nullptr,
                                    nullptr, nullptr);
        sqlite3_close(db);
        _exit(rc == SQLITE_OK ? 0 : 1);
    }
    UserStore store;
    ASSERT_TRUE(store.open(path));
    int seen = -1;
    // The callback gets the stored value while the store holds the write lock. It wakes the child,
    // gives it 50 ms to run into the lock, and then returns 2. Without the lock the child could
    // commit 11 in that pause, and our 2 would overwrite it.
    const int after = store.updateIntegerForKey("plays", 0, [&](int v) {
        seen = v;
        (void)!write(go[1], "g", 1);
        usleep(50 * 1000);  // the other writer is waiting for the write lock now
        return v + 1;
    });
    int status = 0;
    // The child must have finished before the value is read again, or its ten might not be there
    // yet.
    waitpid(child, &status, 0);
    close(go[0]);
    close(go[1]);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(seen, 1);
    EXPECT_EQ(after, 2);
    // The order is 1, then 2 from the callback, then 12 from the child. This also shows that the
    // store reads the other process's commit and not the 2 it wrote itself.
    EXPECT_EQ(store.getIntegerForKey("plays", 0), 12) << "the other process's ten and our one";
    EXPECT_EQ(store.unsavedCount(), 0u);
}
