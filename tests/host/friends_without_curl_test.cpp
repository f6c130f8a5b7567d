// Without libcurl the friends service stays usable: invitations are answered
// as failed, nothing is sent, and one line says why. Its own executable, so
// the loader first runs here with a library file that does not exist.

#include <SDL.h>
#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "host/desktop/desktop_host.h"
#include "host/desktop/friends_service.h"
#include "host/host_call.h"
#include "host/invite_call.h"

namespace {

// Points the service at a loopback server that counts posts, captures SDL's log, and sends two
// invitations through the host bridge. The environment variable and the log hook are in place
// before the service is built, so its first attempt to load the library meets both. The post
// counter and the captured lines are judged after the service, the server and its thread are gone,
// so neither can change any more.
TEST(FriendsWithoutCurl, InvitationsAreAnsweredAsFailedAfterOneLine) {
    setenv("GLIMMORA_LIBCURL_LIBRARY", "/nonexistent/libglimmora-missing.so.0", 1);
    std::vector<std::string> lines;
    SDL_LogOutputFunction oldLog = nullptr;
    void* oldLogData = nullptr;
    SDL_LogGetOutputFunction(&oldLog, &oldLogData);
    SDL_LogSetOutputFunction(
        [](void* out, int, SDL_LogPriority, const char* message) {
            static_cast<std::vector<std::string>*>(out)->emplace_back(message);
        },
        &lines);

    httplib::Server server;
    std::atomic<int> posts{0};
    server.Post("/social/invitations", [&posts](const httplib::Request&, httplib::Response& res) {
        ++posts;
        res.set_content(R"({"success":true,"total":1})", "application/json");
    });
    // Binding before the thread starts makes the port known here. A failed bind gives a negative
    // port, which the wait below skips instead of spinning forever.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&server] { server.listen_after_bind(); });
    while (port > 0 && !server.is_running()) std::this_thread::yield();

    {
        auto service = std::make_unique<host::desktop::FriendsService>(
            "http://127.0.0.1:" + std::to_string(port) + "/social");
        auto backend = std::make_shared<host::DesktopHost>();
        service->registerWith(*backend);
        host::setHostBackend(backend);
        // The second round shows that a later invitation is still answered, while the line count
        // at the end shows that the reason was not logged again.
        for (int i = 0; i < 2; ++i) {
            const std::optional<ValueMap> answer = testing_support::inviteFriends("['1']", 1);
            ASSERT_TRUE(answer.has_value());
            EXPECT_EQ(answer->count("success"), 0u);
            EXPECT_EQ(answer->count("error"), 1u);
        }
        host::setHostBackend(nullptr);
    }  // the service shuts down without a curl handle
    server.stop();
    serving.join();
    SDL_LogSetOutputFunction(oldLog, oldLogData);
    unsetenv("GLIMMORA_LIBCURL_LIBRARY");

    EXPECT_EQ(posts.load(), 0);
    ASSERT_EQ(lines.size(), 1u);
    // A search with rfind from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(lines[0].rfind("network: cannot load libcurl (", 0), 0u) << lines[0];
    EXPECT_NE(lines[0].find("friends are unavailable"), std::string::npos) << lines[0];
}

}  // namespace
