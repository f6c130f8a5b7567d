// Opening the saves at start, and the retries it runs across frames: a set
// another process's lock held back reaches the file within a second of
// frames once the lock is gone; a file locked even against reading is left
// alone; unwritable saves are told on screen; a second game on the same
// folder runs without writing; damaged values read as defaults; a disk full
// at start is saved to once there is room; the sounds go at close.

#include "shell/saves_start.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio_fixture.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store.h"
#include "engine/sound/audio_engine.h"
#include "engine/ui/text.h"
#include "model/game_config.h"
#include "platform/store_faults.h"
#include "platform/temp_dir.h"
#include "progress/lives_clock.h"
#include "progress/name.h"
#include "progress/time_helper.h"
#include "shell/engine_audio_playback.h"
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

// Runs SQL on the file directly, as another program would.
void execInFile(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
    sqlite3_close(db);
}

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int linesWith(const std::string& text, const std::string& part) {
    int n = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) n += line.find(part) != std::string::npos;
    return n;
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

// Two games started on one data folder, each playing ten games from twenty
// lives: the first keeps its saves, the second says in one line that it
// will not, and the file holds one consistent record.
TEST_F(SavesStartTest, TwoGamesOnOneFolderNeverOverwriteEachOther) {
    execInFile(path, "UPDATE kv SET value = 20 WHERE key = 'life'");
    int opened[2], go[2];
    ASSERT_EQ(pipe(opened), 0);
    ASSERT_EQ(pipe(go), 0);
    std::vector<pid_t> games;
    for (int g = 0; g < 2; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            if (!std::freopen(dir.file("game" + std::to_string(g) + ".err").c_str(), "w", stderr)) _exit(3);
            openSaves();
            (void)!write(opened[1], "o", 1);
            char c;
            if (read(go[0], &c, 1) != 1) _exit(4);
            for (int i = 0; i < 10; ++i) {
                TimeHelper* clock = TimeHelper::create();
                LivesClock::catchUpForPlay(clock);
                LivesClock::spendLifeAtGameOver(clock);
                usleep(2000);
            }
            closeSaves();
            std::fflush(stderr);
            _exit(GameConfig::CURRENT_LIFE == 10 ? 0 : 5);
        }
        games.push_back(pid);
        char c;
        ASSERT_EQ(read(opened[0], &c, 1), 1);  // the first has the saves before the second starts
    }
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    for (pid_t pid : games) {
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "each game played from twenty lives";
    }
    for (int fd : {opened[0], opened[1], go[0], go[1]}) close(fd);

    const std::string first = readText(dir.file("game0.err")), second = readText(dir.file("game1.err"));
    EXPECT_TRUE(first.empty()) << first;
    EXPECT_EQ(linesWith(second, "glimmora: "), 1) << second;
    EXPECT_EQ(linesWith(second, "in use by another running game (process " + std::to_string(games[0]) + ")"),
              1)
        << second;
    EXPECT_EQ(linesWith(second, "progress will not be kept"), 1) << second;
    EXPECT_EQ(valueInFile(path, "Glimmora_Plays"), 10);
    EXPECT_EQ(valueInFile(path, "life"), 10) << "twenty lives less the ten games the plays count";
}

// Values left by another program: text for the lives, a countdown 68 years
// long. Each reads as its default, said in one line.
TEST_F(SavesStartTest, StoredValuesOfTheWrongTypeOrRangeReadAsDefaults) {
    execInFile(path,
               "INSERT OR REPLACE INTO kv VALUES ('life', 'lots'), ('time_left', 99999999999), "
               "('last_time', -7), ('Glimmora_Plays', 3), ('best', 120)");
    GameConfig::CURRENT_LIFE = 0;
    GameConfig::TIME_LEFT = 0;
    ::testing::internal::CaptureStderr();
    const SavesState state = openSaves();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(state.message.empty()) << state.message;
    EXPECT_EQ(GameConfig::CURRENT_LIFE, GameConfig::MAX_LIFE);
    EXPECT_EQ(GameConfig::TIME_LEFT, GameConfig::MAX_TIME_REVIVE);
    EXPECT_EQ(linesWith(err, "'life'"), 1) << err;
    EXPECT_EQ(linesWith(err, "'lots'"), 1) << err;
    EXPECT_EQ(linesWith(err, "'time_left'"), 1) << err;
    EXPECT_EQ(linesWith(err, "glimmora: "), 2) << err;
    ::testing::internal::CaptureStderr();
    LivesClock::loadAtStartUp();  // read again: said once
    EXPECT_EQ(store().getIntegerForKey(Name::LAST_TIME, 0), 0);
    EXPECT_EQ(store().getIntegerForKey(Name::BEST, 0), 120) << "sound values are read as they are";
    const std::string later = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(linesWith(later, "glimmora: "), 1) << later;
    EXPECT_EQ(linesWith(later, "'last_time' in '" + path + "' is -7"), 1) << later;
}

// A disk full when the game starts is told as full, not read-only, and what
// the game sets reaches the file within a second of frames once there is room.
TEST_F(SavesStartTest, ADiskFullAtStartIsSavedToOnceThereIsRoom) {
    TmpfsMount disk("512k");
    if (!disk.mounted())
        GTEST_SKIP() << "cannot mount a small tmpfs for a full disk (needs root): " << disk.why();
    const std::string full = disk.file("glimmora.sqlite");
    {
        UserStore earlier;
        ASSERT_TRUE(earlier.open(full));
        earlier.setIntegerForKey("life", 2);
    }
    engine::FileUtils::getInstance().setWritablePath(disk.file(""));
    fillDisk(disk.file("filler"));
    ::testing::internal::CaptureStderr();
    const SavesState state = openSaves();
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(state.mode, UserStore::Mode::Writable);
    EXPECT_NE(state.message.find("full"), std::string::npos) << state.message;
    EXPECT_EQ(state.message.find("can only be read"), std::string::npos) << state.message;
    EXPECT_EQ(state.message.find("will not be kept"), std::string::npos) << state.message;
    EXPECT_EQ(linesWith(err, "glimmora: "), 1) << err;
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 2) << "the saves are read";

    store().setIntegerForKey("life", 1);
    frames(40);
    EXPECT_EQ(store().unsavedCount(), 1u) << "still full";
    std::filesystem::remove(disk.file("filler"));
    frames(40);
    EXPECT_EQ(store().unsavedCount(), 0u) << store().getProblem();
    closeSaves();
    EXPECT_EQ(valueInFile(full, "life"), 1);
}

// The sounds the game loaded are freed when it closes, while SDL_mixer runs.
TEST_F(SavesStartTest, ClosingTheSavesFreesTheLoadedSounds) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string old = engine::FileUtils::getInstance().getContentRoot();
    engine::FileUtils::getInstance().setContentRoot(dir.path());
    std::filesystem::create_directories(dir.file("audio/sound_mp3"));
    audiotest::writeWav(dir.file("audio/sound_mp3/click.wav"), 0.5);
    openSaves();
    EngineAudioPlayback playback;
    playback.preloadEffect("audio/sound_mp3/click.wav");
    engine::AudioEngine* audio = engine::AudioEngine::getInstance();
    if (!audio->isOpen()) GTEST_SKIP() << "no dummy audio device";
    EXPECT_EQ(audio->loadedEffectCount(), 1u);
    closeSaves();
    EXPECT_EQ(audio->loadedEffectCount(), 0u);
    EXPECT_FALSE(audio->isOpen());
    engine::FileUtils::getInstance().setContentRoot(old);
}

}  // namespace
