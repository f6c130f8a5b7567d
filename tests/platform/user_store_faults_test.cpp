// The store against the faults a player's machine has: a full disk, a
// read-only file, folder or mount, another process holding the lock,
// something else where the file belongs. In each case what was saved before
// stays intact, nothing is moved aside, and the failure is reported.

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/kv_database.h"
#include "engine/platform/user_store.h"
#include "platform/store_faults.h"
#include "platform/temp_dir.h"

using engine::UserStore;
namespace fs = std::filesystem;

namespace {

// A path that cannot be opened gives an empty vector and no error, so a missing file and an empty
// one look the same. The permission test relies on this for its folder that has no file.
std::vector<char> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A store whose reports are collected instead of printed.
struct ReportingStore {
    UserStore store;
    std::vector<std::string> reports;
    ReportingStore() {
        // The reporter captures this, so the object has to stay where it was built; a copy would
        // still report into the first one's vector.
        store.setReporter([this](const std::string& m) { reports.push_back(m); });
    }
};

// Writes the values every case starts from and closes the file.
void saveStartingValues(const std::string& path) {
    // The store goes out of scope at the end of this helper, so callers start from a file that no
    // process has open. A failed ASSERT here returns from the helper only, and the test itself
    // runs on.
    UserStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_TRUE(store.setIntegerForKey("life", 3));
    EXPECT_TRUE(store.setIntegerForKey("best", 1234));
    EXPECT_TRUE(store.setBoolForKey("music", false));
}

// Each default differs from the saved value (5 against 3, 0 against 1234, true against false), so
// a read that fell back to the default fails the check.
void expectStartingValues(UserStore& store) {
    EXPECT_EQ(store.getIntegerForKey("life", 5), 3);
    EXPECT_EQ(store.getIntegerForKey("best", 0), 1234);
    EXPECT_FALSE(store.getBoolForKey("music", true));
}

// The first file moved aside gets the suffix .corrupt-1, so in a fresh folder looking for that
// name and its log is enough to show that nothing was moved.
bool noCopies(const std::string& path) {
    return !fs::exists(path + ".corrupt-1") && !fs::exists(path + ".corrupt-1-wal");
}

}  // namespace

// The order matters: the store opens while there is room, then the disk fills, so the failure
// falls on a set and not on open(). Removing the filler later makes room again without touching
// the store.
TEST(UserStoreFaults, FullDiskFailsTheSetReportsOnceAndRetriesWhenThereIsRoom) {
    TmpfsMount disk("512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for a full disk (needs root): " << disk.why();
    const std::string path = disk.file("glimmora.sqlite");
    saveStartingValues(path);

    ReportingStore s;
    ASSERT_TRUE(s.store.open(path));
    fillDisk(disk.file("filler"));
    int failedAt = -1;
    // Some sets may still succeed after the filler has taken the free space, so the loop runs
    // until the first one fails. The bound only keeps the test from running forever, and failedAt
    // staying at -1 means no set failed.
    for (int i = 0; i < 20000 && failedAt < 0; ++i) {
        if (!s.store.setIntegerForKey("k" + std::to_string(i), i)) failedAt = i;
    }
    ASSERT_GE(failedAt, 0) << "the disk never filled up";
    // Twenty more failures of the same kind must not add reports; the single report checked next
    // belongs to the set at failedAt.
    for (int i = 1; i <= 20; ++i) EXPECT_FALSE(s.store.setIntegerForKey("late" + std::to_string(i), i));
    ASSERT_EQ(s.reports.size(), 1u) << "a lasting failure is reported once";
    EXPECT_NE(s.reports[0].find("full"), std::string::npos) << s.reports[0];
    EXPECT_NE(s.store.getProblem().find("full"), std::string::npos);
    // One waiting key from the loop and twenty late ones, all different, make 21.
    EXPECT_EQ(s.store.unsavedCount(), 21u);
    EXPECT_EQ(s.store.getIntegerForKey("late20", 0), 20);  // reads back in the process
    expectStartingValues(s.store);

    fs::remove(disk.file("filler"));
    // This one set returns true only if the write goes through, and the count of 0 below shows
    // that the 21 waiting values went with it.
    EXPECT_TRUE(s.store.setIntegerForKey("after", 1)) << "the next set retries what was waiting";
    EXPECT_EQ(s.store.unsavedCount(), 0u);
    EXPECT_TRUE(s.store.getProblem().empty());
    s.store.close();

    // A second store has none of the first one's memory, so what it reads came from the file. The
    // default is -1 because failedAt could be 0, which a default of 0 would hide.
    UserStore again;
    ASSERT_TRUE(again.open(path));
    expectStartingValues(again);
    EXPECT_EQ(again.getIntegerForKey("k" + std::to_string(failedAt), -1), failedAt);
    EXPECT_EQ(again.getIntegerForKey("late20", -1), 20);
    EXPECT_EQ(again.getIntegerForKey("after", -1), 1);
    EXPECT_TRUE(noCopies(path));
}

// Here the filler stays until after close(), so the waiting value has no later chance to be
// written. The file must still open and hold the starting values.
TEST(UserStoreFaults, FullDiskAtCloseReportsTheLossAndKeepsTheFileSound) {
    TmpfsMount disk("512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for a full disk (needs root): " << disk.why();
    const std::string path = disk.file("glimmora.sqlite");
    saveStartingValues(path);
    {
        ReportingStore s;
        ASSERT_TRUE(s.store.open(path));
        fillDisk(disk.file("filler"));
        bool failed = false;
        for (int i = 0; i < 20000 && !failed; ++i)
            failed = !s.store.setIntegerForKey("k" + std::to_string(i), i);
        ASSERT_TRUE(failed);
        ASSERT_EQ(s.reports.size(), 1u) << "the failure, with its promise to retry";
        // close() makes the last attempt. With the disk still full it adds a second report, which
        // must name both the loss and its cause.
        s.store.close();
        // The promise could not be kept: the close says what was lost.
        ASSERT_EQ(s.reports.size(), 2u);
        EXPECT_NE(s.reports[1].find("lost"), std::string::npos) << s.reports[1];
        EXPECT_NE(s.reports[1].find("full"), std::string::npos) << s.reports[1];
    }
    // Room is made before reopening because open() returns false on a full disk, as the next test
    // shows, and the ASSERT below would then stop the test.
    fs::remove(disk.file("filler"));
    UserStore again;
    ASSERT_TRUE(again.open(path));
    expectStartingValues(again);
    EXPECT_TRUE(noCopies(path));
}

// A disk already full when the game starts is not a read-only one: the
// values are read, sets wait in memory, and once there is room they reach
// the file, whether it existed or not.
TEST(UserStoreFaults, DiskFullAtOpenIsWrittenOnceThereIsRoom) {
    TmpfsMount disk("512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for a full disk (needs root): " << disk.why();
    const std::string path = disk.file("glimmora.sqlite");
    const std::string fresh = disk.file("fresh.sqlite");
    saveStartingValues(path);
    fillDisk(disk.file("filler"));

    // Two cases side by side: s opens a file that already holds values, while f opens a path where
    // no file exists yet.
    ReportingStore s, f;
    EXPECT_FALSE(s.store.open(path)) << "nothing could be written";
    // A false open() together with Writable mode means that writing may work later. On a read-only
    // mount open() is false too, but the mode is ReadOnly.
    EXPECT_EQ(s.store.getMode(), UserStore::Mode::Writable) << s.store.getProblem();
    EXPECT_NE(s.store.getProblem().find("full"), std::string::npos) << s.store.getProblem();
    expectStartingValues(s.store);
    EXPECT_FALSE(f.store.open(fresh));
    EXPECT_EQ(f.store.getMode(), UserStore::Mode::Writable) << f.store.getProblem();

    EXPECT_FALSE(s.store.setIntegerForKey("life", 1));
    EXPECT_FALSE(f.store.setIntegerForKey("life", 2));
    EXPECT_FALSE(s.store.flush());
    // The two reads come from different places: life is the waiting 1 from memory, which hides the
    // saved 3, and best was not set in this session, so its 1234 is the saved one.
    EXPECT_EQ(s.store.getIntegerForKey("life", 5), 1);
    EXPECT_EQ(s.store.getIntegerForKey("best", 0), 1234) << "still read from the file";

    fs::remove(disk.file("filler"));
    // The two stores take different ways out: s writes what waits through flush() alone, and f
    // through its next set, which has to create the file's contents and carry the earlier life = 2
    // along with best = 7.
    EXPECT_TRUE(s.store.flush()) << s.store.getProblem();
    EXPECT_TRUE(f.store.setIntegerForKey("best", 7)) << f.store.getProblem();
    EXPECT_TRUE(s.store.getProblem().empty());
    // The sets failed as well, yet nothing reaches the reporter, because the caller already had
    // the false result and getProblem() from open().
    EXPECT_TRUE(s.reports.empty() && f.reports.empty()) << "open() told its caller";
    s.store.close();
    f.store.close();

    UserStore again, againFresh;
    ASSERT_TRUE(again.open(path));
    EXPECT_EQ(again.getIntegerForKey("life", 5), 1);
    EXPECT_EQ(again.getIntegerForKey("best", 0), 1234);
    ASSERT_TRUE(againFresh.open(fresh));
    EXPECT_EQ(againFresh.getIntegerForKey("life", 5), 2);
    EXPECT_EQ(againFresh.getIntegerForKey("best", 0), 7);
    EXPECT_TRUE(noCopies(path));
}

// The disk stays full to the end: the close says the values are lost.
TEST(UserStoreFaults, DiskFullFromOpenToCloseSaysWhatIsLost) {
    TmpfsMount disk("512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for a full disk (needs root): " << disk.why();
    const std::string path = disk.file("glimmora.sqlite");
    saveStartingValues(path);
    fillDisk(disk.file("filler"));
    ReportingStore s;
    EXPECT_FALSE(s.store.open(path));
    // The results are ignored here because only the closing report matters. Two different keys
    // wait, which is the "2 values" looked for below; setting one key twice would not test that
    // count.
    s.store.setIntegerForKey("life", 1);
    s.store.setIntegerForKey("best", 2000);
    s.store.close();
    ASSERT_EQ(s.reports.size(), 1u);
    EXPECT_NE(s.reports[0].find("2 values"), std::string::npos) << s.reports[0];
    EXPECT_NE(s.reports[0].find("lost"), std::string::npos) << s.reports[0];
    fs::remove(disk.file("filler"));
    UserStore again;
    ASSERT_TRUE(again.open(path));
    // Neither 1 nor 2000 reached the file, so the saved 3 and 1234 are still there.
    expectStartingValues(again);
}

TEST(UserStoreFaults, ReadOnlyMountIsReadAndLeftUntouched) {
    // Space is not the fault under test here, so the mount is larger than the 512k ones.
    TmpfsMount disk("4m");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs to make read-only (needs root): " << disk.why();
    const std::string path = disk.file("glimmora.sqlite");
    saveStartingValues(path);
    // The snapshot is taken after the writing store has closed and before the remount, so it is
    // the state that reading must leave as it was.
    const std::vector<char> before = readBytes(path);
    ASSERT_TRUE(disk.remountReadOnly());

    ReportingStore s;
    EXPECT_FALSE(s.store.open(path)) << "a store that cannot write does not claim to";
    EXPECT_EQ(s.store.getMode(), UserStore::Mode::ReadOnly);
    EXPECT_FALSE(s.store.getProblem().empty());
    expectStartingValues(s.store);
    EXPECT_FALSE(s.store.setIntegerForKey("life", 1));
    EXPECT_EQ(s.store.getIntegerForKey("life", 5), 1);  // the session still sees its own change
    EXPECT_TRUE(s.reports.empty()) << "open() tells its caller; nothing more to report";
    s.store.close();

    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(noCopies(path));
    EXPECT_FALSE(fs::exists(path + "-wal"));

    // No file yet on a read-only mount: in memory, and it says why.
    UserStore fresh;
    // With no file there are no values to read, so the mode is InMemory and not the ReadOnly that
    // the existing file gave above.
    EXPECT_FALSE(fresh.open(disk.file("other.sqlite")));
    EXPECT_EQ(fresh.getMode(), UserStore::Mode::InMemory);
    EXPECT_FALSE(fresh.getProblem().empty());
    ASSERT_TRUE(disk.remountWritable());
}

// File modes do not stop root, so these run as an ordinary user: in a child
// process that drops to "nobody" when the test runs as root.
class ReadOnlyByPermission : public ::testing::TestWithParam<const char*> {};

// The parent prepares the files and modes, a child process opens the store as an ordinary user,
// and the parent then compares the bytes. Only the child's exit code and its stderr text come
// back.
TEST_P(ReadOnlyByPermission, ValuesAreReadNothingIsWrittenAndItSaysWhy) {
    TempDir dir;
    const std::string kind = GetParam();
    const std::string path = dir.file("glimmora.sqlite");
    if (kind != "folder without a file") saveStartingValues(path);
    const std::vector<char> before = readBytes(path);
    // For "file" the file is 0444 in an open folder; for "folder" the file itself is writable but
    // nothing can be created beside it. Without a file this call fails and changes nothing, and
    // before is empty.
    chmod(path.c_str(), kind == "file" ? 0444 : 0666);
    chmod(dir.path().c_str(), kind == "file" ? 0777 : 0555);

    auto check = [&] {
        // The group has to go first: once setuid() has given up root, setgid() would be refused.
        // Exit code 9 makes the test fail, so the checks never run as root by accident.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) {
            std::fprintf(stderr, "cannot drop to an ordinary user\n");
            _exit(9);
        }
        // A failed EXPECT in the child would not be counted by the parent, so findings are
        // collected as text. Empty text becomes exit code 0, anything else 1.
        std::ostringstream wrong;
        UserStore store;
        store.setReporter([&](const std::string& m) { wrong << "reported: " << m << "\n"; });
        if (store.open(path)) wrong << "open() claimed it could write\n";
        if (store.getProblem().empty()) wrong << "no reason given\n";
        if (kind == "folder without a file") {
            if (store.getMode() != UserStore::Mode::InMemory) wrong << "expected in memory\n";
        } else {
            if (store.getMode() != UserStore::Mode::ReadOnly) wrong << "expected read-only\n";
            if (store.getIntegerForKey("life", 5) != 3 || store.getIntegerForKey("best", 0) != 1234)
                wrong << "saved values not read\n";
        }
        if (store.setIntegerForKey("life", 1)) wrong << "a set claimed to reach the file\n";
        if (store.getIntegerForKey("life", 5) != 1) wrong << "a set does not read back\n";
        store.close();
        std::fputs(wrong.str().c_str(), stderr);
        // _exit() runs no destructors, so the child's copies of the parent's objects, such as dir,
        // do not clean up what the parent still uses.
        _exit(wrong.str().empty() ? 0 : 1);
    };
    // EXPECT_EXIT runs check() in a child process. The empty pattern matches whatever is on
    // stderr, so only the exit code decides.
    EXPECT_EXIT(check(), ::testing::ExitedWithCode(0), "") << kind;
    // The folder must be writable again before its contents can be deleted by an ordinary user.
    chmod(dir.path().c_str(), 0700);
    EXPECT_EQ(readBytes(path), before);
    EXPECT_TRUE(noCopies(path));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyByPermission,
                         ::testing::Values("file", "folder", "folder without a file"), [](const auto& info) {
                             // Test names may not contain spaces, so "folder without a file"
                             // becomes folder_without_a_file.
                             std::string name = info.param;
                             for (char& c : name)
                                 if (c == ' ') c = '_';
                             return name;
                         });

// Another process holds the write lock: the set fails at once (it waits a
// few milliseconds, not seconds), reads back, and reaches the file with the
// next set, a flush, or the close once the lock is gone.
TEST(UserStoreFaults, LockedFileFailsFastAndIsRetried) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    saveStartingValues(path);
    ReportingStore s;
    ASSERT_TRUE(s.store.open(path));
    {
        // The child has its own transaction open by the time holding() is true, so the set below
        // is certain to meet the lock and does not depend on timing.
        LockHolder other(path);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(s.store.setIntegerForKey("parent", 2));
        EXPECT_EQ(s.store.getIntegerForKey("parent", 0), 2);
        EXPECT_FALSE(s.store.flush());
        EXPECT_EQ(s.store.unsavedCount(), 1u);
        EXPECT_TRUE(s.reports.empty()) << "a passing lock is not reported";
        // release() returns after the child has committed and exited, so the lock is gone before
        // the flush below. Code 0 means its row was written.
        EXPECT_EQ(other.release(), 0);
    }
    EXPECT_TRUE(s.store.flush());
    EXPECT_EQ(s.store.unsavedCount(), 0u);
    {
        LockHolder other(path);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(s.store.setIntegerForKey("first", 1));
        EXPECT_EQ(other.release(), 0);
    }
    EXPECT_TRUE(s.store.setIntegerForKey("second", 2)) << "the next set carries the one that waited";
    {
        LockHolder other(path);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(s.store.setIntegerForKey("third", 3));
        EXPECT_EQ(other.release(), 0);
    }
    s.store.close();  // writes what waited
    EXPECT_TRUE(s.reports.empty());

    UserStore again;
    ASSERT_TRUE(again.open(path));
    expectStartingValues(again);
    // The child's row is 1 and the others are 2, 1, 2 and 3, so a 0 can only be the default of a
    // missing key.
    for (const char* key : {"child", "parent", "first", "second", "third"})
        EXPECT_NE(again.getIntegerForKey(key, 0), 0) << key;
    EXPECT_TRUE(noCopies(path));
}

TEST(UserStoreFaults, LockHeldThroughCloseIsReportedOnce) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    saveStartingValues(path);
    // The lock is taken before the store opens. It stops writers but not readers of a write-ahead
    // log, which is why open() and the starting values still work below.
    LockHolder other(path);
    ASSERT_TRUE(other.holding());
    {
        ReportingStore s;
        ASSERT_TRUE(s.store.open(path));
        expectStartingValues(s.store);
        // Three sets of one key fail without a report each; the only report comes from close(),
        // when no retry is left.
        for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.store.setIntegerForKey("life", i));
        s.store.close();
        ASSERT_EQ(s.reports.size(), 1u);
        EXPECT_NE(s.reports[0].find("lost"), std::string::npos) << s.reports[0];
    }
    EXPECT_EQ(other.release(), 0);
    UserStore again;
    ASSERT_TRUE(again.open(path));
    // The last waiting value for life was 2, so reading 3 shows that it was dropped and not
    // written after the close.
    expectStartingValues(again);
    EXPECT_EQ(again.getIntegerForKey("child", 0), 1);
}

// A process holding every lock (even readers wait): the values cannot be
// read, so the store runs in memory and never writes over them, even once
// the lock is gone.
TEST(UserStoreFaults, FileLockedAtOpenIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    saveStartingValues(path);
    ReportingStore s;
    {
        // With true the child locks readers out too, so unlike in the test above open() cannot
        // learn what the file holds.
        LockHolder other(path, true);
        ASSERT_TRUE(other.holding());
        EXPECT_FALSE(s.store.open(path));
        EXPECT_EQ(s.store.getMode(), UserStore::Mode::InMemory);
        EXPECT_NE(s.store.getProblem().find("locked"), std::string::npos) << s.store.getProblem();
        // The file holds 3. If this 5 were written later, a default would replace a real save, and
        // the last checks would read 5.
        EXPECT_FALSE(s.store.setIntegerForKey("life", 5));  // a default the session started from
        EXPECT_TRUE(noCopies(path));
        EXPECT_EQ(other.release(), 0);
    }
    // The lock is gone by now, yet flush() still returns false: a store that could not read its
    // file stays in memory until it is closed.
    EXPECT_FALSE(s.store.flush());
    s.store.close();
    EXPECT_TRUE(s.reports.empty()) << "open() told its caller";
    UserStore again;
    ASSERT_TRUE(again.open(path));
    expectStartingValues(again);
    EXPECT_EQ(again.getIntegerForKey("child", 0), 1);
}

TEST(UserStoreFaults, DirectoryWhereTheFileBelongsIsLeftAlone) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    fs::create_directory(path);
    // A file inside makes the folder's contents checkable, so replacing or emptying the folder
    // would show at the end.
    std::ofstream(path + "/inside.txt") << "kept";
    ReportingStore s;
    EXPECT_FALSE(s.store.open(path));
    EXPECT_EQ(s.store.getMode(), UserStore::Mode::InMemory);
    EXPECT_NE(s.store.getProblem().find("not a file"), std::string::npos);
    EXPECT_FALSE(s.store.setIntegerForKey("life", 2));
    EXPECT_EQ(s.store.getIntegerForKey("life", 5), 2);
    s.store.close();
    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(readBytes(path + "/inside.txt"), std::vector<char>({'k', 'e', 'p', 't'}));
    EXPECT_TRUE(noCopies(path));
}

// The log's size is taken after each set, while the store is open, and its largest value is
// compared with a multiple of the store's own limit.
TEST(UserStoreFaults, WriteAheadLogStaysSmall) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    UserStore store;
    ASSERT_TRUE(store.open(path));
    std::uintmax_t largest = 0;
    for (int i = 0; i < 2000; ++i) {
        // Only 700 different keys exist, so i = 700 writes k0 again. The table stops growing while
        // sets go on, and a log that grows without end would stand out.
        ASSERT_TRUE(store.setIntegerForKey("k" + std::to_string(i % 700), i));
        // file_size() throws when the log is missing, so the test also fails if the store stops
        // using one.
        largest = std::max(largest, fs::file_size(path + "-wal"));
    }
    EXPECT_LE(largest, 2u * engine::KvDatabase::kJournalSizeLimitBytes);
}
