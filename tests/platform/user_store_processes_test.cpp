// Two game processes on one data folder: the first writes, the second reads
// the saves but writes nothing, and is told so, so neither overwrites what
// the other committed with a stale copy.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/platform/user_store.h"
#include "platform/temp_dir.h"

using engine::UserStore;

namespace {

// A one-byte signal between processes.
class Signal {
public:
    Signal() { ok_ = pipe(fds_) == 0; }
    ~Signal() {
        ::close(fds_[0]);
        ::close(fds_[1]);
    }
    void raise() { (void)!write(fds_[1], "x", 1); }
    bool wait() {
        char c;
        return ok_ && read(fds_[0], &c, 1) == 1;
    }

private:
    int fds_[2] = {-1, -1};
    bool ok_ = false;
};

// What a game does with the store: lives read at start, then games that
// each count a play and spend a life.
int playGames(UserStore& store, int games) {
    int lives = store.getIntegerForKey("life", 5);
    for (int i = 0; i < games; ++i) {
        store.updateIntegerForKey("plays", 0, [](int v) { return v + 1; });
        store.setIntegerForKey("life", --lives);
        usleep(2000);
    }
    return lives;
}

int exitCodeOf(pid_t pid) {
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(UserStoreProcesses, TwoGamesFromTwentyLivesKeepOneConsistentRecord) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    {
        UserStore store;
        ASSERT_TRUE(store.open(path));
        store.setIntegerForKey("life", 20);
    }
    // Both open before either plays, then both play at once.
    Signal opened, go;
    std::vector<pid_t> games;
    for (int g = 0; g < 2; ++g) {
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            UserStore store;
            std::string lines;
            store.setReporter([&](const std::string& m) { lines += m + "\n"; });
            const bool writable = store.open(path);
            const bool inUse = store.isInUseElsewhere();
            opened.raise();
            if (!go.wait()) _exit(9);
            playGames(store, 10);
            store.close();
            if (!lines.empty()) _exit(8);  // neither has a failure to report
            if (writable) _exit(0);
            _exit(inUse ? 10 : 11);  // read-only, and knew why
        }
        games.push_back(pid);
        ASSERT_TRUE(opened.wait());
    }
    go.raise();
    go.raise();
    const int a = exitCodeOf(games[0]), b = exitCodeOf(games[1]);
    EXPECT_EQ(a, 0) << "the first game writes its saves";
    EXPECT_EQ(b, 10) << "the second runs on the saves read-only";

    UserStore store;
    ASSERT_TRUE(store.open(path));
    EXPECT_EQ(store.getIntegerForKey("plays", 0), 10);
    EXPECT_EQ(store.getIntegerForKey("life", 0), 10) << "ten games from twenty lives, as the plays say";
}

TEST(UserStoreProcesses, SecondProcessReadsTheSavesAndWritesNothing) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    // Forked before this process opens the file: a child must not share
    // its parent's SQLite connections.
    Signal firstOpened, opened, changed;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (!firstOpened.wait()) _exit(2);
        std::string wrong;
        UserStore second;
        second.setReporter([&](const std::string& m) { wrong += "reported: " + m + "\n"; });
        if (second.open(path)) wrong += "open() claimed it could write\n";
        if (!second.isInUseElsewhere()) wrong += "not told of the other game\n";
        if (second.getMode() != UserStore::Mode::ReadOnly) wrong += "not read-only\n";
        const std::string pid = std::to_string(getppid());
        if (second.getProblem().find("another running game") == std::string::npos ||
            second.getProblem().find(pid) == std::string::npos)
            wrong += "problem: '" + second.getProblem() + "'\n";
        if (second.getIntegerForKey("life", 5) != 4) wrong += "the saved lives not read\n";
        if (second.setIntegerForKey("life", 0)) wrong += "a set claimed to reach the file\n";
        if (second.getIntegerForKey("life", 5) != 0) wrong += "its own set does not read back\n";
        second.updateIntegerForKey("plays", 0, [](int v) { return v + 1; });
        opened.raise();
        changed.wait();
        // What the first game commits meanwhile is seen (keys this run did not set).
        if (second.getIntegerForKey("best", 0) != 500) wrong += "a later commit of the first not seen\n";
        if (second.flush()) wrong += "flush() claimed to write\n";
        second.close();
        std::fputs(wrong.c_str(), stderr);
        _exit(wrong.empty() ? 0 : 1);
    }
    UserStore first;
    ASSERT_TRUE(first.open(path));
    first.setIntegerForKey("life", 4);
    first.setIntegerForKey("best", 300);
    firstOpened.raise();
    ASSERT_TRUE(opened.wait());
    EXPECT_TRUE(first.setIntegerForKey("best", 500));
    changed.raise();
    EXPECT_EQ(exitCodeOf(pid), 0);
    EXPECT_TRUE(first.setIntegerForKey("life", 3));
    first.close();

    UserStore again;
    ASSERT_TRUE(again.open(path)) << "the lock went with the first game's close";
    EXPECT_EQ(again.getIntegerForKey("life", 5), 3);
    EXPECT_EQ(again.getIntegerForKey("best", 0), 500);
    EXPECT_EQ(again.getIntegerForKey("plays", -1), -1) << "the second game wrote nothing";
}

// A game that dies without closing takes its lock with it.
TEST(UserStoreProcesses, LockEndsWithTheProcess) {
    TempDir dir;
    const std::string path = dir.file("glimmora.sqlite");
    Signal opened;
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        UserStore store;
        if (!store.open(path)) _exit(1);
        store.setIntegerForKey("life", 2);
        opened.raise();
        pause();
        _exit(0);
    }
    ASSERT_TRUE(opened.wait());
    {
        UserStore second;
        EXPECT_FALSE(second.open(path));
        EXPECT_TRUE(second.isInUseElsewhere());
    }
    kill(pid, SIGKILL);
    exitCodeOf(pid);
    UserStore after;
    ASSERT_TRUE(after.open(path)) << after.getProblem();
    EXPECT_FALSE(after.isInUseElsewhere());
    EXPECT_EQ(after.getIntegerForKey("life", 5), 2);
}
