#pragma once
// An asynchronous HTTP client on libcurl's multi interface. Requests start
// at once when sent; transfers advance and callbacks run only inside poll(),
// which the director's frame step calls, so callbacks run on the main thread.
// Main thread only.
//
// Safety limits: only http and https (also for redirects, at most 5), a
// body cap (8 MiB by default) past which the request fails, a connect
// time-out and an overall time-out. At most 6 transfers run at once (the
// rest wait their turn, in order), and the bodies buffered across all of
// them stay within 16 MiB plus one body: a transfer that would pass the
// budget pauses until delivered answers make room, except the oldest one,
// which always goes on, so the queue never stalls.

#include <cstddef>
#include <memory>
#include <string>

namespace engine {

class HttpRequest;

class HttpClient {
public:
    static HttpClient* getInstance();

    // Starts the request now, or when a transfer slot is free; the client
    // retains it until its callback ran.
    void send(HttpRequest* request);
    void sendImmediate(HttpRequest* request) { send(request); }

    // Advances transfers without blocking and delivers finished responses.
    void poll();
    // Blocks up to maxMs for network activity (headless loops and tests);
    // returns at once when nothing is in flight.
    void wait(int maxMs);
    // Requests sent and not yet answered (running, waiting for a slot, or done
    // and waiting for the next poll).
    std::size_t pendingCount() const;
    std::size_t inFlightCount() const;
    // Response bytes held now, and the most held at once since the last reset.
    std::size_t bufferedBytes() const;
    std::size_t peakBufferedBytes() const;
    void resetPeakBufferedBytes();

    // Seconds; applied to requests sent afterwards.
    void setTimeoutForConnect(int seconds) { connectTimeout_ = seconds; }
    int getTimeoutForConnect() const { return connectTimeout_; }
    void setTimeoutForRead(int seconds) { totalTimeout_ = seconds; }  // whole transfer
    int getTimeoutForRead() const { return totalTimeout_; }
    // Milliseconds variant of the overall time-out (0 = use the seconds one).
    void setTimeoutMs(long ms) { totalTimeoutMs_ = ms; }
    long getTimeoutMs() const { return totalTimeoutMs_; }
    void setMaxResponseBytes(std::size_t bytes) { maxBody_ = bytes; }
    std::size_t getMaxResponseBytes() const { return maxBody_; }
    // Applied from the next poll on.
    void setMaxInFlight(std::size_t transfers) { maxInFlight_ = transfers ? transfers : 1; }
    std::size_t getMaxInFlight() const { return maxInFlight_; }
    void setMaxBufferedBytes(std::size_t bytes) { maxBuffered_ = bytes; }
    std::size_t getMaxBufferedBytes() const { return maxBuffered_; }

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
    std::size_t maxInFlight_ = 6;
    std::size_t maxBuffered_ = 16u << 20;
};

}  // namespace engine
