// The HTTP client against real servers on 127.0.0.1: success, errors,
// time-outs, resets, size cap, refused schemes, many requests at once, and
// callbacks on the thread that polls.

#include "engine/net/http_client.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace {

using namespace engine;

// Requests go through the shared HTTP client to servers running on threads of this process, and
// each answer is copied into one of these records. The helper `get` queues a request whose
// callback fills the record, and `pump` waits and polls until nothing is pending. Callbacks run on
// the test's own thread, inside `poll` or `cancelAll`, so the records need no lock, but they must
// outlive their requests. An ordinary server gives well-formed answers, while a raw socket server
// stalls or breaks the connection. The client is shared by all tests, so its limits are put back
// after each one.
struct Result {
    bool done = false;
    bool ok = false;
    // Starts at -1 because 0 is a real outcome: it is what a request reports when no HTTP status
    // arrived.
    long code = -1;
    std::string body;
    std::string error;
    std::thread::id thread;
};

// A raw TCP listener for misbehaving peers: it accepts, reads the request,
// then either never answers (stall) or resets the connection.
class RawServer {
public:
    // The socket is bound and listening before the thread starts, so the port is known when the
    // constructor returns and an early connection waits in the backlog until `accept` takes it.
    explicit RawServer(bool reset) : reset_(reset) {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // The address has port 0, so the system picks a free one; `getsockname` below reads back
        // which.
        bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
        listen(fd_, 4);
        socklen_t len = sizeof a;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
        port_ = ntohs(a.sin_port);
        thread_ = std::thread([this] {
            // Only one connection is served per server. A negative result is how the thread ends
            // when the server is destroyed without having been contacted.
            int c = accept(fd_, nullptr, nullptr);
            if (c < 0) return;
            char buf[2048];
            (void)!read(c, buf, sizeof buf);
            if (reset_) {
                linger l{1, 0};  // close with RST
                setsockopt(c, SOL_SOCKET, SO_LINGER, &l, sizeof l);
                // The header promises 100000 bytes but only 3 follow. The client therefore sees
                // status 200 before the connection breaks, which is why the reset case expects
                // code 200 together with a failure.
                const char* partial = "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\nabc";
                (void)!write(c, partial, std::strlen(partial));
                close(c);
            } else {
                client_ = c;  // stays open and silent until the server is destroyed
            }
        });
    }
    // Shutting the listening socket down wakes a thread still blocked in `accept`, which closing
    // alone need not do. The join comes before `client_` is read, because the thread writes that
    // field.
    ~RawServer() {
        shutdown(fd_, SHUT_RDWR);
        close(fd_);
        thread_.join();
        if (client_ >= 0) close(client_);
    }
    int port() const { return port_; }

private:
    bool reset_;
    int fd_ = -1, client_ = -1, port_ = 0;
    std::thread thread_;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Handlers are registered and the port is bound before the listening thread starts, so no
    // request can meet a half-built server and `url` can use `port_` right away.
    void SetUp() override {
        server_.Get("/hello", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("hello " + req.get_header_value("X-Test"), "text/plain");
        });
        server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
            res.status = 404;
            res.set_content("not here", "text/plain");
        });
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
            // 3 MiB is above the 1 MiB limit set at the end of SetUp but below the 4 MiB one that
            // the buffering test sets, so the same path serves as a failure and as a success.
            res.set_content(std::string(3u << 20, 'x'), "application/octet-stream");
        });
        server_.Get("/chunked-big", [](const httplib::Request&, httplib::Response& res) {
            // A chunked answer has no Content-Length, so the client can notice the excess only by
            // counting the bytes as they come in.
            res.set_chunked_content_provider("application/octet-stream",
                                             [](size_t offset, httplib::DataSink& sink) {
                                                 // With 64 KiB chunks the limit is reached after 48
                                                 // of them, and the next call ends the answer.
                                                 if (offset >= (3u << 20)) {
                                                     sink.done();
                                                     return true;
                                                 }
                                                 std::string chunk(64 * 1024, 'y');
                                                 return sink.write(chunk.data(), chunk.size());
                                             });
        });
        server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
            // The redirect leaves HTTP for a local file, a step the client must refuse to take.
            res.set_redirect("file:///etc/passwd");
        });
        server_.Get("/to-hello",
                    [](const httplib::Request&, httplib::Response& res) { res.set_redirect("/hello"); });
        server_.Get(R"(/n/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("n=" + req.matches[1].str(), "text/plain");
        });
        server_.Post("/post", [](const httplib::Request& req, httplib::Response& res) {
            res.set_content("got " + req.body, "text/plain");
        });
        server_.set_keep_alive_max_count(1);  // one request per connection: no idle workers at stop()
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        for (int i = 0; i < 500 && !server_.is_running(); ++i)
            std::this_thread::yield();  // start-up, not timing
        // Low limits keep the failure cases quick: the stalled server costs about one second, and
        // a 3 MiB body is already too large.
        client()->setMaxResponseBytes(1u << 20);
        client()->setTimeoutMs(1000);
    }
    // Pending work is cancelled before the server goes away. The limits are then reset because the
    // next test uses the same client object.
    void TearDown() override {
        client()->cancelAll();
        client()->setMaxInFlight(6);
        client()->setMaxBufferedBytes(16u << 20);
        client()->setMaxResponseBytes(8u << 20);
        client()->setTimeoutMs(0);
        // The listening call returns only once the server is stopped, so stopping has to come
        // before the join.
        server_.stop();
        thread_.join();
    }

    static HttpClient* client() { return HttpClient::getInstance(); }
    // Port 0 stands for the fixture's own server; the raw servers pass their own port.
    std::string url(const std::string& path, int port = 0) const {
        return "http://127.0.0.1:" + std::to_string(port ? port : port_) + path;
    }

    void get(const std::string& address, Result& r, std::vector<std::string> headers = {}) {
        // The scope releases the request's creation reference when this function returns, so from
        // then on the request lives only through the client.
        AutoreleasePool::PoolScope pool;
        HttpRequest* req = HttpRequest::create();
        req->setUrl(address);
        req->setHeaders(headers);
        // The callback writes through a reference, so `r` must stay at the same address until the
        // request is answered.
        req->setResponseCallback([&r](HttpClient*, HttpResponse* resp) {
            r.done = true;
            r.ok = resp->isSucceed();
            r.code = resp->getResponseCode();
            r.body = resp->getResponseDataString();
            r.error = resp->getErrorBuffer();
            r.thread = std::this_thread::get_id();
        });
        client()->send(req);
    }

    // Polls until every request has been answered. Every request has a
    // time-out, so this ends; a bounded loop would race it under load.
    void pump(const std::function<void()>& eachPoll = {}) {
        // The count takes in queued requests as well as running ones. A request sent from a
        // callback raises it before `poll` returns, so the loop carries on for that one too.
        while (client()->pendingCount() > 0) {
            client()->wait(25);
            client()->poll();
            if (eachPoll) eachPoll();
        }
    }

    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
};

TEST_F(HttpClientTest, SuccessCarriesStatusBodyAndSentHeaders) {
    Result r;
    get(url("/hello"), r, {"X-Test: yes", "Content-Type:application/x-www-form-urlencoded; charset=utf-8"});
    EXPECT_FALSE(r.done);  // callbacks only run from poll()
    pump();
    ASSERT_TRUE(r.done);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.code, 200);
    EXPECT_EQ(r.body, "hello yes");
    EXPECT_EQ(r.thread, std::this_thread::get_id());
}

TEST_F(HttpClientTest, FailuresAreReportedAsFailures) {
    struct Case {
        const char* what;
        std::string address;
        long code;
        const char* bodyOrError;
    };
    // Declared outside the loop so that both stay up until `pump` has finished; each handles
    // exactly one of the cases.
    RawServer stall(false), reset(true);
    const std::vector<Case> cases = {
        {"404", url("/missing"), 404, "not here"},
        {"refused connection", url("/x", 1), 0, ""},
        {"stalled server", url("/slow", stall.port()), 0, "timed out"},
        {"reset connection", url("/reset", reset.port()), 200, ""},
        {"body over the cap", url("/big"), 200, "larger than"},
        {"chunked body over the cap", url("/chunked-big"), 200, "larger than"},
        {"redirect to a file", url("/to-file"), 302, ""},
        {"file address", "file:///etc/passwd", 0, "only http and https"},
        {"other scheme", "ftp://127.0.0.1/x", 0, "only http and https"},
    };
    // Sized in full beforehand, since the callbacks keep references to the elements and a growing
    // vector would move them.
    std::vector<Result> results(cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) get(cases[i].address, results[i]);
    pump();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const Result& r = results[i];
        ASSERT_TRUE(r.done) << c.what;
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_EQ(r.code, c.code) << c.what;
        // A 404 is a complete answer, so its body is delivered although it counts as a failure.
        // The other cases are checked by their error text.
        if (c.code == 404) {
            EXPECT_EQ(r.body, c.bodyOrError);
        } else {
            EXPECT_NE(r.error.find(c.bodyOrError), std::string::npos) << c.what << ": " << r.error;
        }
        EXPECT_EQ(r.body.find("root:"), std::string::npos) << c.what;  // never a local file's content
        // The limit holds for failed answers as well: what was received before the cut-off does
        // not exceed 1 MiB.
        EXPECT_LE(r.body.size(), 1u << 20) << c.what;
    }
}

TEST_F(HttpClientTest, RedirectsWithinHttpAreFollowed) {
    Result r;
    get(url("/to-hello"), r, {"X-Test: again"});
    pump();
    // The second handler echoes X-Test, so the body "hello again" shows that the custom header was
    // also sent to the redirect's target.
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "hello again");
}

TEST_F(HttpClientTest, ManyRequestsAtOnce) {
    const int n = 40;
    client()->setTimeoutMs(20000);  // the test server answers a few connections at a time
    std::vector<Result> results(n);
    for (int i = 0; i < n; ++i) get(url("/n/" + std::to_string(i)), results[i]);
    // All 40 are counted at once, as nothing can be answered before the first poll.
    EXPECT_EQ(client()->pendingCount(), static_cast<std::size_t>(n));
    pump();
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(results[i].ok) << i;
        EXPECT_EQ(results[i].body, "n=" + std::to_string(i));
        EXPECT_EQ(results[i].thread, std::this_thread::get_id());
    }
}

// Many large answers at once: only a few transfers run together and the
// bodies held across them stay within the budget plus one body.
TEST_F(HttpClientTest, TransfersInFlightAndBufferedBytesAreCapped) {
    const int n = 12;
    const std::size_t body = 3u << 20;
    // The size limit of 4 MiB lets each 3 MiB body through, so only the in-flight and buffer
    // limits hold the transfers back.
    client()->setMaxResponseBytes(4u << 20);
    client()->setMaxInFlight(3);
    client()->setMaxBufferedBytes(4u << 20);
    client()->setTimeoutMs(60000);
    // The peak belongs to the shared client and would otherwise include earlier tests.
    client()->resetPeakBufferedBytes();
    std::vector<Result> results(n);
    for (int i = 0; i < n; ++i) get(url("/big"), results[i]);
    EXPECT_EQ(client()->pendingCount(), static_cast<std::size_t>(n));
    // Sending starts transfers at once, without a poll, until three are running; the other nine
    // wait in the queue.
    EXPECT_EQ(client()->inFlightCount(), 3u);
    std::size_t mostInFlight = 0;
    pump([&] { mostInFlight = std::max(mostInFlight, client()->inFlightCount()); });
    for (int i = 0; i < n; ++i) {
        EXPECT_TRUE(results[i].ok) << i << ": " << results[i].error;
        EXPECT_EQ(results[i].body.size(), body) << i;
    }
    EXPECT_LE(mostInFlight, 3u);
    // The budget of 4 MiB may be passed by one more body, at most 4 MiB under the size limit,
    // which gives 8 MiB in all.
    EXPECT_LE(client()->peakBufferedBytes(), (4u << 20) + (4u << 20));
    EXPECT_GT(client()->peakBufferedBytes(), body);  // more than one answer was held at a time
    EXPECT_EQ(client()->bufferedBytes(), 0u);
    std::printf("peak buffered for %d answers of %zu bytes: %zu bytes\n", n, body,
                client()->peakBufferedBytes());
}

TEST_F(HttpClientTest, QueuedRequestsAreCancelledToo) {
    RawServer stall(false);
    // With a single slot, the stalled request occupies it and the second one can never start.
    client()->setMaxInFlight(1);
    Result running, waiting;
    get(url("/slow", stall.port()), running);
    get(url("/hello"), waiting);
    EXPECT_EQ(client()->inFlightCount(), 1u);
    client()->cancelAll();
    // Both callbacks have run inside `cancelAll`; no poll is needed for them.
    EXPECT_TRUE(running.done);
    EXPECT_TRUE(waiting.done);
    EXPECT_FALSE(waiting.ok);
    EXPECT_EQ(waiting.error, "cancelled");
    EXPECT_EQ(client()->pendingCount(), 0u);
}

TEST_F(HttpClientTest, CallbackMaySendTheNextRequest) {
    Result first, second;
    AutoreleasePool::PoolScope pool;
    HttpRequest* req = HttpRequest::create();
    req->setUrl(url("/n/1"));
    // Runs inside `poll`, so the client has to accept a new request while it is still delivering
    // an answer.
    req->setResponseCallback([&](HttpClient*, HttpResponse* resp) {
        first.done = true;
        first.body = resp->getResponseDataString();
        get(url("/n/2"), second);
    });
    client()->send(req);
    pump();
    EXPECT_EQ(first.body, "n=1");
    EXPECT_TRUE(second.done);
    EXPECT_EQ(second.body, "n=2");
}

TEST_F(HttpClientTest, PostSendsItsBody) {
    Result r;
    AutoreleasePool::PoolScope pool;
    HttpRequest* req = HttpRequest::create();
    req->setUrl(url("/post"));
    req->setRequestType(HttpRequest::Type::POST);
    const std::string body = "a=1&b=2";
    // The length is passed along with the pointer, so the body does not depend on a terminating
    // zero.
    req->setRequestData(body.data(), body.size());
    req->setResponseCallback([&](HttpClient*, HttpResponse* resp) {
        r.ok = resp->isSucceed();
        r.body = resp->getResponseDataString();
    });
    client()->send(req);
    pump();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.body, "got a=1&b=2");
}

TEST_F(HttpClientTest, RequestsStayAliveUntilAnswered) {
    Result r;
    std::int64_t before = Ref::liveObjects();
    get(url("/hello"), r);  // the pool scope inside has already dropped the caller's reference
    // With the caller's reference gone, the additional live objects are kept by the client alone.
    EXPECT_GT(Ref::liveObjects(), before);
    pump();
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(Ref::liveObjects(), before);  // request and response freed after the callback
}

}  // namespace
