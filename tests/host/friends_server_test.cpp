// The local friends service against clients that misbehave: bodies too
// large or too deep, connections that never speak, many pictures, and a
// program started with a folder that is not there.

#include "friends_server.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

class FriendsServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server_.start()); }
    void TearDown() override { server_.stop(); }
    httplib::Client client(int timeoutSeconds = 10) {
        httplib::Client c("127.0.0.1", server_.port());
        c.set_connection_timeout(timeoutSeconds, 0);
        c.set_read_timeout(timeoutSeconds, 0);
        return c;
    }
    bool stillServes() {
        auto res = client().Get("/social/friends");
        return res && res->status == 200 && res->body.find("\"data\"") != std::string::npos;
    }
    friends_server::FriendsServer server_{friends_server::Options{}};
};

TEST_F(FriendsServerTest, HostileInvitationBodiesAreRefusedAndServingGoesOn) {
    struct Case {
        const char* what;
        std::string body;
        int status;
    };
    const Case cases[] = {
        // A recursive parse of this many brackets runs off the end of the stack.
        {"200,000 brackets, over the body cap", std::string(200000, '['), 413},
        {"deeper than any request", std::string(30000, '[') + std::string(30000, ']'), 400},
        {"deep inside the ids", R"({"ids":)" + std::string(5000, '[') + "}", 400},
        {"not JSON", "ids=1,2", 400},
    };
    for (const Case& c : cases) {
        auto res = client().Post("/social/invitations", c.body, "application/json");
        ASSERT_TRUE(res) << c.what;
        EXPECT_EQ(res->status, c.status) << c.what;
        EXPECT_TRUE(stillServes()) << c.what;
    }
    EXPECT_TRUE(server_.invitations().empty());  // nothing counted as an invitation

    auto res = client().Post("/social/invitations", R"({"ids":["a","b"],"count":2})", "application/json");
    ASSERT_TRUE(res);
    EXPECT_EQ(res->body, R"({"success":true,"total":2})");
}

// A page on another origin (the browser build) sends a preflight before its
// JSON POST and reads answers only when they allow its origin.
TEST_F(FriendsServerTest, AnswersAllowOtherOriginsAndPreflightsAreAnswered) {
    const httplib::Headers origin{{"Origin", "http://127.0.0.1:9"}};
    auto preflight =
        client().Options("/social/invitations", {{"Origin", "http://127.0.0.1:9"},
                                                 {"Access-Control-Request-Method", "POST"},
                                                 {"Access-Control-Request-Headers", "content-type"}});
    ASSERT_TRUE(preflight);
    EXPECT_EQ(preflight->status, 204);
    EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("Content-Type"),
              std::string::npos);
    EXPECT_TRUE(server_.invitations().empty()) << "a preflight counted as an invitation";

    struct Case {
        const char* what;
        httplib::Result res;
        int status;
    };
    Case cases[] = {
        {"a page of friends", client().Get("/social/friends", origin), 200},
        {"a picture", client().Get("/avatars/f1.png", origin), 200},
        {"an invitation",
         client().Post("/social/invitations", origin, R"({"ids":["f1"]})", "application/json"), 200},
        {"a refused invitation", client().Post("/social/invitations", origin, "ids=f1", "application/json"),
         400},
        {"no such path", client().Get("/nothing", origin), 404},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(c.res) << c.what;
        EXPECT_EQ(c.res->status, c.status) << c.what;
        EXPECT_EQ(c.res->get_header_value("Access-Control-Allow-Origin"), "*") << c.what;
    }

    auto stats = client().Get("/stats");
    ASSERT_TRUE(stats);
    EXPECT_EQ(stats->body, R"({"invitations":1,"invitedFriends":1,"requests":4})");
}

// A socket connected to the server that never sends a byte.
int silentConnection(int port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(std::uint16_t(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

TEST_F(FriendsServerTest, SilentConnectionsDoNotHoldUpOtherClients) {
    // More silent clients than the threads a server of one per core would
    // have; each holds its thread until the read time-out drops it.
    std::vector<int> silent;
    for (int i = 0; i < 40; ++i) {
        const int fd = silentConnection(server_.port());
        ASSERT_GE(fd, 0);
        silent.push_back(fd);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // all accepted by now
    // Well under the read time-out of a default server, which would keep
    // this request waiting behind the silent ones.
    auto res = client(3).Get("/social/friends");
    EXPECT_TRUE(res && res->status == 200);

    // The server lets go of a silent connection after its time-out.
    char byte;
    timeval wait{friends_server::kReadTimeoutSeconds + 8, 0};
    ::setsockopt(silent[0], SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
    const auto before = std::chrono::steady_clock::now();
    EXPECT_EQ(::recv(silent[0], &byte, 1, 0), 0);  // closed by the server, not our time-out
    EXPECT_LT(std::chrono::steady_clock::now() - before,
              std::chrono::seconds(friends_server::kReadTimeoutSeconds + 2));
    for (int fd : silent) ::close(fd);
}

TEST_F(FriendsServerTest, TheAvatarCacheStaysBounded) {
    auto c = client();
    const int pictures = int(friends_server::kMaxCachedAvatars) + 100;
    for (int i = 0; i < pictures; ++i) {
        auto res = c.Get("/avatars/many" + std::to_string(i) + ".png");
        ASSERT_TRUE(res && res->status == 200) << i;
    }
    EXPECT_LE(server_.cachedAvatars(), friends_server::kMaxCachedAvatars);
    EXPECT_LE(server_.cachedAvatarBytes(), friends_server::kMaxCachedAvatarBytes);
    // The newest is still cached; one dropped is made again on request.
    auto again = c.Get("/avatars/many0.png");
    ASSERT_TRUE(again && again->status == 200);
    EXPECT_EQ(again->body.substr(1, 3), "PNG");
}

// Runs the built friends-server with args; its exit status and stderr,
// or -1 when it is still running after the deadline (then it is killed).
struct ProgramRun {
    int status = -1;
    std::string err;
};

ProgramRun runProgram(const std::vector<std::string>& args, std::chrono::seconds deadline) {
    int errPipe[2];
    if (::pipe(errPipe) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(errPipe[1], 2);
        ::close(errPipe[0]);
        std::vector<char*> argv;
        static std::string program = FRIENDS_SERVER_PROGRAM;
        argv.push_back(program.data());
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(errPipe[1]);
    ProgramRun run;
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    for (;;) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() > end) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(errPipe[0], buffer, sizeof buffer)) > 0) run.err.append(buffer, std::size_t(got));
    ::close(errPipe[0]);
    return run;
}

TEST(FriendsServerProgram, AMissingFolderFailsWithOneLineInsteadOfServingGeneratedFriends) {
    const ProgramRun run =
        runProgram({"--port", "0", "--folder", "/nonexistent/glimmora-friends"}, std::chrono::seconds(10));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("/nonexistent/glimmora-friends/friends.txt"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

TEST(FriendsServerProgram, AFolderIsServedAsItIs) {
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("glimmora-friends-folder-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::FILE* f = std::fopen((dir / "friends.txt").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("ann\tAnn\nbo\tBo\n", f);
    std::fclose(f);
    friends_server::Options options;
    options.folder = dir.string();
    friends_server::FriendsServer server(options);
    EXPECT_TRUE(server.error().empty());
    ASSERT_TRUE(server.start());
    EXPECT_EQ(server.friendList().size(), 2u);
    server.stop();
    fs::remove_all(dir);

    friends_server::Options missing;
    missing.folder = (dir / "gone").string();
    friends_server::FriendsServer refused(missing);
    EXPECT_FALSE(refused.error().empty());
    EXPECT_FALSE(refused.start());
}

}  // namespace
