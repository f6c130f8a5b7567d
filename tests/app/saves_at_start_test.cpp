// The desktop program opens its saves at start: the store, the analytics
// file and the picture cache appear in the data directory; a directory that
// cannot be written gives one line and the game runs on.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "engine/platform/user_store.h"
#include "platform/store_faults.h"

namespace {

namespace fs = std::filesystem;

// Works in a directory under the system temp path whose name carries the process id, so test
// processes running side by side do not delete each other's files. Tests within one process share
// that path, so SetUp clears it before creating it.
class SavesAtStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("glimmora_saves_" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root_, ec);
    }

    // Runs the program headless for a few frames on dataDir; its stderr.
    std::string run(const fs::path& dataDir, int* rc = nullptr) {
        // Keeps the string alive for the whole call, since argv and the parser work on its c_str()
        // pointer. The 6 passed below is the number of argv entries, the program name included.
        const std::string dir = dataDir.string();
        const char* argv[] = {"glimmora", "--headless", "--frames", "3", "--data-dir", dir.c_str()};
        app::Options options;
        std::string error;
        EXPECT_TRUE(app::parseCommandLine(6, argv, options, error)) << error;
        ::testing::internal::CaptureStderr();
        const int code = app::runDesktop(options);
        if (rc) *rc = code;
        return ::testing::internal::GetCapturedStderr();
    }

    static int linesWith(const std::string& text, const std::string& part) {
        int n = 0;
        // Counts occurrences rather than lines: the search resumes one character past the last
        // hit, so a phrase standing twice on one line gives 2.
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
        return n;
    }

    fs::path root_;
};

TEST_F(SavesAtStartTest, FirstRunMakesTheStoreTheAnalyticsFileAndThePictureCache) {
    // SetUp makes root_ but neither "new" nor "glimmora", so the run has to create two levels of
    // directory.
    const fs::path data = root_ / "new" / "glimmora";
    int rc = -1;
    const std::string err = run(data, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(linesWith(err, "progress will not be kept"), 0) << err;
    EXPECT_TRUE(fs::is_regular_file(data / "glimmora.sqlite"));
    EXPECT_TRUE(fs::is_regular_file(data / "analytics.jsonl"));
    EXPECT_TRUE(fs::is_directory(data / "downloaded_img"));

    sqlite3* db = nullptr;
    // A read-only open does not create a missing database, so this step cannot produce the file it
    // is checking.
    ASSERT_EQ(sqlite3_open_v2((data / "glimmora.sqlite").c_str(), &db, SQLITE_OPEN_READONLY, nullptr),
              SQLITE_OK);
    // SQLite opens an empty file without complaint; the query succeeds only if the table kv with
    // both columns exists.
    EXPECT_EQ(sqlite3_exec(db, "SELECT key, value FROM kv", nullptr, nullptr, nullptr), SQLITE_OK)
        << "a store, not just a file";
    sqlite3_close(db);
    EXPECT_FALSE(engine::UserStore::getInstance().isOpen()) << "closed at exit";
}

TEST_F(SavesAtStartTest, UnwritableDirectoryGivesOneLineAndTheGameRunsOn) {
    // A regular file in the middle of the path makes creating the directory fail even for root,
    // whom permission bits would not stop.
    std::ofstream(root_ / "a file") << "in the way";
    int rc = -1;
    const std::string err = run(root_ / "a file" / "glimmora", &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(linesWith(err, "progress will not be kept"), 1) << err;
}

TEST_F(SavesAtStartTest, ReadOnlyMountIsReadAndSaidSo) {
    TmpfsMount disk("4m");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a tmpfs to make read-only (needs root): " << disk.why();
    const fs::path data = fs::path(disk.file("glimmora"));
    // The first run fills the store while the mount is still writable, so the second has something
    // to read.
    run(data);
    const std::string store = (data / "glimmora.sqlite").string();
    ASSERT_TRUE(fs::exists(store));
    std::ifstream in(store, std::ios::binary);
    const std::vector<char> before{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    ASSERT_TRUE(disk.remountReadOnly());
    int rc = -1;
    const std::string err = run(data, &rc);
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(linesWith(err, "can only be read"), 1) << err;
    EXPECT_EQ(linesWith(err, "progress will not be kept"), 1) << err;
    std::ifstream again(store, std::ios::binary);
    // A byte-for-byte comparison with the copy taken before the remount shows that the second run
    // left the store as it was.
    EXPECT_EQ(std::vector<char>(std::istreambuf_iterator<char>(again), std::istreambuf_iterator<char>()),
              before);
}

}  // namespace
