#pragma once
// An asynchronous HTTP client on libcurl's multi interface. Requests start
// at once when sent; transfers advance and callbacks run only inside poll(),
// which the director's frame step calls, so callbacks run on the main thread.
// Main thread only.
//
// Safety limits: only http and https (also for redirects, at most 5), a
// body cap (8 MiB by default) past which the request fails, a connect
// time-out and an overall time-out.

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();

    // Starts the request now; the client retains it until its callback ran.
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request) { send(request); }

    // Advances transfers without blocking and delivers finished responses.
    void poll();
    // Blocks up to maxMs for network activity (headless loops and tests);
    // returns at once when nothing is in flight.
    void wait(int maxMs);
    std::size_t pendingCount() const;

    // Seconds; applied to requests sent afterwards.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds) { totalTimeout_ = seconds; }  // whole transfer
    int getTimeoutForRead() const { return totalTimeout_; }
    // Milliseconds variant of the overall time-out (0 = use the seconds one).
    void setTimeoutMs(long ms) { totalTimeoutMs_ = ms; }
    void setMaxResponseBytes(std::size_t bytes) { maxBody_ = bytes; }
    std::size_t getMaxResponseBytes() const { return maxBody_; }

    // Fails every request in flight (callbacks run with a failed response).
    void cancelAll();

    struct Impl;

private:
    HttpClient();
    ~HttpClient();
    std::unique_ptr<Impl> impl_;
    int connectTimeout_ = 10;
    int totalTimeout_ = 30;
    long totalTimeoutMs_ = 0;
    std::size_t maxBody_ = 8u << 20;
};

}  // namespace engine
