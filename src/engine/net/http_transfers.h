#pragma once
// The bookkeeping both HTTP clients share (libcurl's on the desktop, the
// page's fetch in the browser): transfers running, waiting for a slot and
// finished; the body bytes they hold; delivery of finished responses to
// their callbacks. Impl is the client's own state (CRTP): it starts a
// transfer with start(t) and lets go of what its transport holds with
// releaseTransport(t). Transfer has request and response members.

#include <algorithm>
#include <cstddef>
#include <deque>
#include <vector>

#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace engine {

class HttpClient;

template <class Impl, class Transfer>
struct HttpTransfers {
    std::vector<Transfer*> active;    // running, oldest first
    std::deque<Transfer*> queued;     // waiting for a transfer slot
    std::vector<Transfer*> finished;  // done, waiting for delivery
    std::size_t buffered = 0;         // body bytes held by active and finished transfers
    std::size_t peakBuffered = 0;

    std::size_t pending() const { return active.size() + queued.size() + finished.size(); }

    void hold(std::size_t bytes) {
        buffered += bytes;
        peakBuffered = std::max(peakBuffered, buffered);
    }

    void startQueued(std::size_t maxInFlight) {
        while (active.size() < maxInFlight && !queued.empty()) {
            Transfer* t = queued.front();
            queued.pop_front();
            static_cast<Impl*>(this)->start(t);
        }
    }

    // A running transfer is done: it waits for the next delivery.
    void moveToFinished(Transfer* t) {
        active.erase(std::remove(active.begin(), active.end(), t), active.end());
        finished.push_back(t);
    }

    // Transfers that never started fail with why.
    void failQueued(const char* why) {
        while (!queued.empty()) {
            Transfer* t = queued.front();
            queued.pop_front();
            t->response->setErrorBuffer(why);
            finished.push_back(t);
        }
    }

    void deliver(HttpClient* client) {
        std::vector<Transfer*> ready;
        ready.swap(finished);  // callbacks may send new requests
        for (Transfer* t : ready) {
            if (const auto& cb = t->request->getResponseCallback()) {
                HttpRequest::Callback copy = cb;
                copy(client, t->response);
            }
            static_cast<Impl*>(this)->releaseTransport(t);
            buffered -= t->response->body().size();
            t->response->release();
            t->request->release();
            delete t;
        }
    }
};

}  // namespace engine
