// The desktop social host against a real friends service on loopback.

#include "host/desktop/friends_service.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <rapidjson/document.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "host/desktop/desktop_host.h"
#include "host/drain_until.h"
#include "host/host_call.h"
#include "host/host_classes.h"
#include "host/invite_call.h"
#include "host/java_cpp_bridge.h"

namespace {

using host::desktop::FriendsService;
using testing_support::drainUntil;

// A friends service on 127.0.0.1: one friend page, and invitations answered
// as the test asks (status and body).
class FriendsServer {
public:
    // Handlers are registered before the port is bound and the loop starts, so no request can
    // arrive at a half-built server. When the constructor returns with a bound port, the loop is
    // running and root() and port() are final.
    FriendsServer() {
        server_.Get("/social/friends", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(
                R"({"data":[{"id":"1","name":"Ann","picture":{"data":{"url":"http://x/1.png"}}}]})",
                "application/json");
        });
        // Runs on one of the server's own threads while the test changes or reads the same fields,
        // hence the lock. The body is stored before the answer goes out, so a test that has its
        // answer will find the body in bodies().
        server_.Post("/social/invitations", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard<std::mutex> lock(mutex_);
            bodies_.push_back(req.body);
            res.status = status_;
            res.set_content(answer_, "application/json");
        });
        // Binding happens here rather than on the thread, so the port is known as soon as the
        // constructor ends. listen_after_bind() blocks until stop(), which is why it needs a
        // thread of its own.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only ends a running loop, so wait for it to start.
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~FriendsServer() { stop(); }

    // The joinable() check makes a second call harmless, so a test may stop the server early and
    // the destructor can still call this.
    void stop() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    // Applies to requests handled from now on, so call it before sending the invitation it is
    // meant for.
    void answerWith(int status, std::string body) {
        std::lock_guard<std::mutex> lock(mutex_);
        status_ = status;
        answer_ = std::move(body);
    }
    // Returns a copy taken under the lock, so the caller can walk it while handlers go on adding
    // bodies.
    std::vector<std::string> bodies() {
        std::lock_guard<std::mutex> lock(mutex_);
        return bodies_;
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/social"; }
    int port() const { return port_; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    int status_ = 200;
    std::string answer_;
    std::vector<std::string> bodies_;
};

class FriendsServiceTest : public ::testing::Test {
protected:
    // The backend is removed while service_ is still alive, since the fixture's members are
    // destroyed after TearDown().
    void TearDown() override { host::setHostBackend(nullptr); }

    // Installs a host with only the friends service, rooted at root.
    void install(const std::string& root) {
        // The fixture owns the service separately from the backend, so a test can destroy it at a
        // moment it chooses, as the shutdown test does.
        service_ = std::make_unique<FriendsService>(root);
        auto backend = std::make_shared<host::DesktopHost>();
        service_->registerWith(*backend);
        host::setHostBackend(backend);
    }

    // An empty string means that no page is on offer at the moment, and tests compare against it.
    std::string nextPage() {
        return host::callStaticString(host::kFacebookBridge, "getNextPageJNI", "()Ljava/lang/String;")
            .value();
    }

    // Sends an invitation the way the game does and waits for its answer.
    ValueMap invite(const std::string& ids, int count) {
        // EXPECT is used because the ASSERT macros need a function returning void. A missing
        // answer marks the test as failed and yields an empty map, so the caller's comparisons
        // still run.
        const std::optional<ValueMap> answer = testing_support::inviteFriends(ids, count);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(ValueMap{});
    }

    std::unique_ptr<FriendsService> service_;
};

TEST_F(FriendsServiceTest, FirstPageAddressIsHandedOutOncePerRound) {
    FriendsServer server;
    // The trailing slash must not end up doubled: the expected address is root() followed by a
    // single "/friends".
    install(server.root() + "/");
    const std::string first = server.root() + "/friends";
    EXPECT_EQ(nextPage(), first);
    EXPECT_EQ(nextPage(), "") << "the game follows the pages itself";
    // Refreshing starts a new round, so the address that was just withheld is handed out once
    // more.
    host::callStaticVoid(host::kFacebookBridge, "refreshFriendJNI", "()V");
    EXPECT_EQ(nextPage(), first);

    httplib::Client client("127.0.0.1", server.port());
    auto page = client.Get("/social/friends");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200) << "the address names a page the service serves";
}

TEST_F(FriendsServiceTest, InvitationsArePostedAndAnsweredAsTheServiceReports) {
    FriendsServer server;
    install(server.root());
    struct Case {
        const char* name;
        int status;
        std::string body;
        ValueMap expected;
    };
    // Expected maps are compared whole, so an unexpected key fails too. A false success is shown
    // by leaving the key out, not by "0". A negative total is dropped while success stays. With
    // status 500 the body claims success and a total of 2, yet the answer holds just the error, so
    // the status outranks the body.
    const std::vector<Case> cases = {
        {"success", 200, R"({"success":true,"total":2})", {{"success", "1"}, {"total", "2"}}},
        {"refused by the service", 200, R"({"success":false,"total":0})", {{"total", "0"}}},
        {"negative total is not a count", 200, R"({"success":true,"total":-4})", {{"success", "1"}}},
        {"server error", 500, R"({"success":true,"total":2})", {{"error", "http 500"}}},
        {"not JSON", 200, "<html>", {{"error", "unreadable answer"}}},
        // Under the answer cap, far deeper than any answer: read without recursion.
        {"nested 60,000 deep", 200, std::string(60000, '['), {{"error", "unreadable answer"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.answerWith(c.status, c.body);
        // invite() returns after the answer has arrived, so changing the server's answer for the
        // next case cannot affect this one.
        EXPECT_EQ(invite("['17','42']", 2), c.expected);
    }
    const auto bodies = server.bodies();
    // One body per case shows that failed invitations, such as the one answered with 500, are not
    // posted again.
    ASSERT_EQ(bodies.size(), cases.size());
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(bodies[0].c_str()).HasParseError());
    ASSERT_TRUE(doc["ids"].IsArray());
    ASSERT_EQ(doc["ids"].Size(), 2u);
    // The ids travel as JSON strings, without the single quotes of the game's list: ['17','42']
    // becomes "17" and "42".
    EXPECT_STREQ(doc["ids"][0].GetString(), "17");
    EXPECT_STREQ(doc["ids"][1].GetString(), "42");
    EXPECT_EQ(doc["count"].GetInt(), 2);
}

// A loopback port nobody listens on: bound once, then closed again.
int closedPort() {
    // The zeroed address leaves the port at 0, which lets the system pick a free one.
    // getsockname() then reads back the choice, and must do so before the socket is closed.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    close(fd);
    return ntohs(addr.sin_port);
}

TEST_F(FriendsServiceTest, UnreachableServiceAnswersWithoutSuccess) {
    install("http://127.0.0.1:" + std::to_string(closedPort()) + "/social");
    const ValueMap answer = invite("['1']", 1);
    // Success is judged by whether the key is present, so a refused connection must leave it out
    // altogether and give an error instead.
    EXPECT_EQ(answer.count("success"), 0u);
    EXPECT_EQ(answer.count("error"), 1u);
}

TEST_F(FriendsServiceTest, WithoutAServiceFriendsAreEmptyAndInvitationsGrantNothing) {
    install("");
    EXPECT_FALSE(service_->configured());
    EXPECT_EQ(nextPage(), "");

    // The list starts with an entry so that finding it empty proves the callback replaced it. The
    // separate flag is needed because an empty list alone could not show that an answer came.
    std::vector<std::string> friends{"stale"};
    bool answered = false;
    // The callback writes to locals of this test by reference, so the wait below has to see it run
    // before they go out of scope.
    const auto handle = JavaCppBridge::put([&](const std::vector<std::string>& items) {
        friends = items;
        answered = true;
    });
    host::callStaticVoid(host::kFacebookBridge, "getFriendsJNI", "(J)V", {handle});
    ASSERT_TRUE(drainUntil([&] { return answered; }));
    EXPECT_TRUE(friends.empty());

    EXPECT_EQ(invite("['1','2']", 2).count("success"), 0u);
}

// A friends service that takes invitations and answers none until released.
class HeldServer {
public:
    // The handler blocks a server thread until release(), which keeps an invitation in flight for
    // as long as the test needs. Once released_ is set, later requests pass straight through.
    HeldServer() {
        server_.Post("/social/invitations", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock<std::mutex> lock(mutex_);
            ++arrived_;
            // The test waits on arrived_ and handlers wait on released_ through the same condition
            // variable, so waking a single waiter could pick the wrong one.
            changed_.notify_all();
            changed_.wait(lock, [this] { return released_; });
            res.set_content(R"({"success":true,"total":1})", "application/json");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    // Release comes first: a handler still blocked would keep the server loop from finishing, and
    // join() would then hang.
    ~HeldServer() {
        release();
        server_.stop();
        thread_.join();
    }
    void waitForARequest() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return arrived_ > 0; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/social"; }

private:
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::mutex mutex_;
    std::condition_variable changed_;
    int arrived_ = 0;
    bool released_ = false;
};

// Shutdown while one invitation is in flight and the queue is full: every
// request gets exactly one answer, none of them a success, and the one in
// flight is given up rather than waited for.
TEST_F(FriendsServiceTest, ShutdownAnswersEveryRequestExactlyOnce) {
    HeldServer server;
    install(server.root());
    const int n = 70;
    // Both vectors get their full size up front because the callbacks hold references to them and
    // write by index. The index itself is captured by value.
    std::vector<int> answers(n, 0);
    std::vector<ValueMap> last(n);
    for (int i = 0; i < n; ++i) {
        const auto handle = JavaCppBridge::put([&answers, &last, i](const ValueMap& map) {
            ++answers[i];
            last[i] = map;
        });
        host::callStaticVoid(host::kFacebookBridge, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
                             {handle, std::string("['1']"), std::int32_t{1}});
    }
    // Without this wait the shutdown could begin before any invitation had reached the server, and
    // the in-flight case would go untested.
    server.waitForARequest();
    const auto start = std::chrono::steady_clock::now();
    // The backend goes first, so no new call can reach the service through the host while it is
    // being destroyed. The time covers both steps and is printed, not checked.
    host::setHostBackend(nullptr);
    service_.reset();
    const double shutdownMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("shutdown with %d invitations waiting took %.1f ms\n", n, shutdownMs);
    auto total = [&] {
        int sum = 0;
        for (int a : answers) sum += a;
        return sum;
    };
    // Waiting for at least n answers lets the loop end even if one request is answered twice. The
    // check per request below then finds the duplicate.
    ASSERT_TRUE(drainUntil([&] { return total() >= n; })) << total() << " of " << n << " answered";
    // One more drain delivers answers still queued, so a late second answer is counted before the
    // checks.
    engine::MainThreadQueue::getInstance().drain();
    int busy = 0, stopped = 0;
    for (int i = 0; i < n; ++i) {
        EXPECT_EQ(answers[i], 1) << "request " << i;
        EXPECT_EQ(last[i].count("success"), 0u) << "request " << i;
        // Each comparison adds 0 or 1. An answer without an error, or with another text, adds to
        // neither count and the sum falls short of n. The split between the two is left open,
        // since it depends on how many requests were queued.
        busy += last[i]["error"] == "busy";
        stopped += last[i]["error"] == "shutting down";
    }
    EXPECT_EQ(stopped + busy, n);
    EXPECT_EQ(last[0]["error"], "shutting down") << "the request in flight is given up, not waited out";
}

TEST(FriendsServiceUrl, OnlyHttpAndHttpsAddressesAreAccepted) {
    struct Case {
        const char* url;
        bool accepted;
    };
    const Case cases[] = {
        {"http://127.0.0.1:8080/social", true},
        {"https://friends.example/api", true},
        {"HTTP://Example.com", true},
        {"file:///etc/passwd", false},
        {"ftp://example.com/", false},
        {"gopher://example.com", false},
        {"http://", false},
        {"http:///etc/passwd", false},
        {"https://a b/", false},
        {"http://x/\n", false},
        {"example.com/friends", false},
        {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(host::desktop::isAcceptedServiceUrl(c.url), c.accepted);
        // The constructor has to agree with the free function, so a service given a refused
        // address counts as not configured.
        EXPECT_EQ(FriendsService(c.url).configured(), c.accepted);
    }
}

// Spaces outside the quotes are skipped, while a comma inside them belongs to the id, so [ 'a' ,
// 'b,c' ] gives two ids, not three. Text that is not a list gives an empty result.
TEST(FriendsServiceIds, ReadsTheGamesIdList) {
    using Ids = std::vector<std::string>;
    EXPECT_EQ(host::desktop::parseIdList("['1','2']"), (Ids{"1", "2"}));
    EXPECT_EQ(host::desktop::parseIdList("['10204']"), (Ids{"10204"}));
    EXPECT_EQ(host::desktop::parseIdList("[]"), Ids{});
    EXPECT_EQ(host::desktop::parseIdList("[ 'a' , 'b,c' ]"), (Ids{"a", "b,c"}));
    EXPECT_EQ(host::desktop::parseIdList("no list"), Ids{});
}

}  // namespace
