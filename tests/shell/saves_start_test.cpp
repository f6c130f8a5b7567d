// Opening the saves at start, and the retries it runs across frames: a set
// another process's lock held back reaches the file within a second of
// frames once the lock is gone; a file locked even against reading is left
// alone; unwritable saves are told on screen.

#include "shell/saves_start.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <string>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store.h"
#include "engine/ui/text.h"
#include "platform/store_faults.h"
#include "platform/temp_dir.h"
#include "widgets/toast.h"

namespace {

using engine::UserStore;

// The value of key in the file itself, or -1.
int valueInFile(const std::string& path, const char* key) {
    // Reads through a read-only connection of its own rather than through UserStore, so a value
    // held only in memory cannot pass for a saved one. A missing key and an SQLite error both give
    // -1 too, and no busy timeout is set, so call this only after a LockHolder has let go.
    sqlite3* db = nullptr;
    int value = -1;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT value FROM kv WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
            sqlite3_bind_text(stmt, 1, key, -1, SQLITE_STATIC);
            if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
        }
        // The statement must go before its connection, because sqlite3_close() refuses while one
        // is still open. Both calls accept null, so a failed prepare or open needs no branch of
        // its own.
        sqlite3_finalize(stmt);
    }
    sqlite3_close(db);
    return value;
}

// Every test gets a fresh directory whose store file already holds life = 3. That value is written
// through a separate UserStore, so the shared store can only learn it from the file.
class SavesStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        store().close();
        engine::Director::getInstance()->reset();
        // openSaves() takes no path and finds the saves through this setting, so it has to be set
        // before the call.
        engine::FileUtils::getInstance().setWritablePath(dir.path());
        path = dir.file("glimmora.sqlite");
        UserStore first;  // a store saved by an earlier run
        ASSERT_TRUE(first.open(path));
        first.setIntegerForKey("life", 3);
    }
    void TearDown() override {
        closeSaves();
        engine::Director::getInstance()->reset();
    }
    static UserStore& store() { return UserStore::getInstance(); }
    // Simulated time only: 40 frames are about 0.67 s and 200 frames about 3.3 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) engine::Director::getInstance()->step(1.0f / 60);
    }

    TempDir dir;
    std::string path;
};

TEST_F(SavesStartTest, OpensTheStoreAndThePictureCache) {
    const SavesState state = openSaves();
    EXPECT_EQ(state.mode, UserStore::Mode::Writable);
    EXPECT_TRUE(state.message.empty()) << state.message;
    // The fallback 5 differs from the saved 3, so a store that missed the file would show.
    EXPECT_EQ(store().getIntegerForKey("life", 5), 3);
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("downloaded_img")));
    EXPECT_EQ(openSaves().mode, UserStore::Mode::Writable) << "a second call keeps the open store";
}

TEST_F(SavesStartTest, ASetALockHeldBackIsWrittenAcrossFrames) {
    ASSERT_EQ(openSaves().mode, UserStore::Mode::Writable);
    LockHolder other(path);
    ASSERT_TRUE(other.holding());
    // The set reports false but is not lost: it stays counted as unsaved through 40 locked frames,
    // and a retry writes it after the release.
    EXPECT_FALSE(store().setIntegerForKey("best", 9));
    frames(40);
    EXPECT_EQ(store().unsavedCount(), 1u) << "still locked";
    ASSERT_EQ(other.release(), 0);
    frames(40);
    EXPECT_EQ(store().unsavedCount(), 0u);
    EXPECT_EQ(valueInFile(path, "best"), 9);
}

TEST_F(SavesStartTest, AFileLockedAtStartIsLeftAloneForTheRun) {
    {
        LockHolder other(path, true);
        ASSERT_TRUE(other.holding());
        const SavesState state = openSaves();
        EXPECT_EQ(state.mode, UserStore::Mode::InMemory);
        EXPECT_NE(state.message.find("locked"), std::string::npos) << state.message;
        EXPECT_NE(state.message.find("will not be kept"), std::string::npos) << state.message;
        store().setIntegerForKey("life", 5);
        ASSERT_EQ(other.release(), 0);
    }
    // The same 40 frames are enough for a held-back set to reach the file in the test above, so a
    // late switch to writing would show here.
    frames(40);
    EXPECT_EQ(store().getMode(), UserStore::Mode::InMemory);
    closeSaves();
    EXPECT_EQ(valueInFile(path, "life"), 3) << "the saved lives are not written over";
}

TEST_F(SavesStartTest, UnwritableSavesAreToldOnScreenOnce) {
    // A plain file stands where a directory is needed, so nothing can be created beneath it.
    std::ofstream(dir.file("a file")) << "in the way";
    engine::FileUtils::getInstance().setWritablePath(dir.file("a file") + "/glimmora");
    const SavesState state = openSaves();
    EXPECT_EQ(state.mode, UserStore::Mode::InMemory);
    EXPECT_NE(state.message.find("progress will not be kept"), std::string::npos) << state.message;
    frames(1);  // no scene yet: nothing to show it on
    EXPECT_FALSE(Toast::getInstance()->isShowing());
    engine::Director::getInstance()->runWithScene(engine::Scene::create());
    frames(1);
    ASSERT_TRUE(Toast::getInstance()->isShowing());
    EXPECT_EQ(Toast::getInstance()->getText()->getString(), "Progress will not be kept");
    frames(200);
    EXPECT_FALSE(Toast::getInstance()->isShowing()) << "shown once";
}

}  // namespace
