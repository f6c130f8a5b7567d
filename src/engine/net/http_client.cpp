/*
 * Fetches web addresses through libcurl's multi interface. send() wraps a request in a Transfer
 * and puts it in one of three lists: active when it starts, queued when the slots are taken,
 * finished when it is refused. poll() lets curl work, which hands the bytes to onBody, then passes
 * completed transfers to finish(), and the shared deliver() runs the callbacks and frees the
 * transfers. Delivery comes before startQueued() and resumePaused() because it gives back buffer
 * bytes. The curl table and multi handle start out null, so poll() and wait() look for an active
 * transfer before using them.
 */
#include "engine/net/http_client.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <vector>

#include "engine/core/director.h"
#include "engine/net/curl_api.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/http_transfers.h"

namespace engine {

namespace {

// A long because curl_easy_setopt is variadic and reads a long for this option; an int would be
// undefined behaviour. The casts in send() serve the same purpose.
constexpr long kMaxRedirects = 5;

// curl keeps pointers to this struct, its error buffer and its header list while the easy handle
// lives, so deliver() calls releaseTransport() before it deletes the transfer.
struct Transfer {
    HttpClient::Impl* owner = nullptr;
    CURL* easy = nullptr;
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    curl_slist* headers = nullptr;
    std::size_t cap = 0;
    bool overflow = false;
    bool paused = false;  // waiting for room in the shared buffer budget
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

}  // namespace

struct HttpClient::Impl : HttpTransfers<HttpClient::Impl, Transfer> {
    const CurlApi* curl = nullptr;  // set with multi, on the first transfer
    CURLM* multi = nullptr;
    std::size_t maxBuffered = 0;

    // A chunk that would pass the budget pauses its transfer, unless that
    // transfer is the oldest: it always proceeds, so delivery never stalls.
    bool roomFor(const Transfer* t, std::size_t n) const {
        // With a budget of 16777216 and 16770000 bytes held, a chunk of 16384 has no room unless
        // its transfer is first in active.
        return buffered + n <= maxBuffered || (!active.empty() && active.front() == t);
    }

    void start(Transfer* t) {
        active.push_back(t);
        CURLMcode rc = curl->multi_add_handle(multi, t->easy);
        if (rc != CURLM_OK) {
            t->response->setErrorBuffer(curl->multi_strerror(rc));
            active.pop_back();
            curl->easy_cleanup(t->easy);
            // Null keeps releaseTransport() from cleaning up the handle a second time when the
            // failed transfer is delivered.
            t->easy = nullptr;
            finished.push_back(t);
        }
    }

    void resumePaused() {
        for (std::size_t i = 0; i < active.size(); ++i) {
            Transfer* t = active[i];
            if (!t->paused || !(buffered < maxBuffered || i == 0)) continue;
            // Cleared before the call, since onBody may run inside easy_pause and set it again.
            // Clearing it afterwards would lose that new pause, and the transfer would not be
            // resumed.
            t->paused = false;
            curl->easy_pause(t->easy, CURLPAUSE_CONT);  // may deliver, and pause again, at once
        }
    }

    // Records the outcome and takes the handle out of the multi handle; releaseTransport() frees
    // it later. A completed 404 arrives as CURLE_OK but fails with "HTTP status 404" and keeps its
    // body.
    void finish(Transfer* t, CURLcode code) {
        long status = 0;
        if (t->easy) {
            curl->easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            curl->multi_remove_handle(multi, t->easy);
        }
        t->response->setResponseCode(status);
        bool ok = code == CURLE_OK && status >= 200 && status < 300;
        t->response->setSucceed(ok);
        // Tested first because a refusal by onBody arrives as a plain write error, whose text
        // would hide the cause.
        if (t->overflow || code == CURLE_FILESIZE_EXCEEDED) {
            t->response->setErrorBuffer(bodyCapRefusal(t->cap));
        } else if (code != CURLE_OK) {
            t->response->setErrorBuffer(t->errorBuffer[0] ? t->errorBuffer : curl->easy_strerror(code));
        } else if (!ok) {
            t->response->setErrorBuffer("HTTP status " + std::to_string(status));
        }
        moveToFinished(t);
    }

    void releaseTransport(Transfer* t) {
        if (t->easy) curl->easy_cleanup(t->easy);
        if (t->headers) curl->slist_free_all(t->headers);
    }
};

namespace {

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::vector<char>& body = t->response->body();
    // The cap comes before the budget, so a body that is too large fails instead of pausing.
    // Exactly cap bytes still pass.
    if (body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    HttpClient::Impl* owner = t->owner;
    if (!owner->roomFor(t, n)) {
        t->paused = true;
        return CURL_WRITEFUNC_PAUSE;  // curl keeps the chunk and offers it again on resume
    }
    body.insert(body.end(), data, data + n);
    // deliver() later subtracts the body's size, so bytes added to the body without hold() would
    // make the unsigned count wrap below zero.
    owner->hold(n);
    return n;
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = new HttpClient();  // lives for the whole process
    return instance;
}

// libcurl is loaded by the first transfer, not by the client itself.
HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() {
    // Takes the easy handles out of the multi handle before that is cleaned up, and answers the
    // requests still pending.
    cancelAll();
    if (impl_->multi) impl_->curl->multi_cleanup(impl_->multi);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Director::getInstance()->addFramePoller(
        "http", [] { HttpClient::getInstance()->poll(); },
        [] {  // idle between requests: only a new one (a step's work) starts it again
            return HttpClient::getInstance()->pendingCount() > 0 ? 0.0f
                                                                 : std::numeric_limits<float>::infinity();
        });
    request->retain();
    auto* t = new Transfer();
    t->owner = impl_.get();
    t->request = request;
    t->response = new HttpResponse(request);
    t->cap = maxBody_;

    // Refusals go through finished as well, so the callback runs at a later delivery and not
    // inside send(). The response keeps its defaults: failed, status 0.
    if (!hasWebScheme(request->getUrl())) {
        t->response->setErrorBuffer(schemeRefusal(request->getUrl()));
        impl_->finished.push_back(t);
        return;
    }
    if (!impl_->multi) {
        impl_->curl = curlApi();
        if (impl_->curl) impl_->multi = impl_->curl->multi_init();
    }
    if (!impl_->multi) {
        t->response->setErrorBuffer("no HTTP client (libcurl is unavailable)");
        impl_->finished.push_back(t);
        return;
    }
    const CurlApi* curl = impl_->curl;
    t->easy = curl->easy_init();
    if (!t->easy) {
        t->response->setErrorBuffer("could not start a transfer");
        impl_->finished.push_back(t);
        return;
    }
    CURL* e = t->easy;
    curl->easy_setopt(e, CURLOPT_URL, request->getUrl().c_str());
    curl->easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl->easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl->easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl->easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl->easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
    if (totalTimeoutMs_ > 0)
        curl->easy_setopt(e, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
    else
        curl->easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(totalTimeout_));
    // Stops a body whose announced length is over the cap; onBody catches one that grows past it
    // unannounced.
    curl->easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
    curl->easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl->easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl->easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl->easy_setopt(e, CURLOPT_PRIVATE, t);
    curl->easy_setopt(e, CURLOPT_USERAGENT, "Glimmora");
    for (const std::string& h : request->getHeaders()) t->headers = curl->slist_append(t->headers, h.c_str());
    if (t->headers) curl->easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (request->getRequestType() == HttpRequest::Type::POST) {
        const std::vector<char>& body = request->getRequestData();
        curl->easy_setopt(e, CURLOPT_POST, 1L);
        // The explicit size lets the body contain zero bytes; otherwise curl would measure it as a
        // C string.
        curl->easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl->easy_setopt(e, CURLOPT_POSTFIELDS, body.data());  // the request outlives the transfer
    }
    impl_->maxBuffered = maxBuffered_;
    // The easy handle is fully set up by now, so later changes to the time-outs or the body cap
    // don't reach a waiting transfer.
    if (impl_->active.size() >= maxInFlight_) {
        impl_->queued.push_back(t);  // its time-outs start when it does
        return;
    }
    impl_->start(t);
    int running = 0;
    curl->multi_perform(impl_->multi, &running);  // start connecting now
}

void HttpClient::poll() {
    impl_->maxBuffered = maxBuffered_;
    if (!impl_->active.empty()) {
        int running = 0;
        impl_->curl->multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = impl_->curl->multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            impl_->curl->easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            CURLcode code = msg->data.result;  // read before the handle is removed
            if (t) impl_->finish(t, code);
        }
    }
    impl_->deliver(this);
    // Freed slots and bytes go to the transfers that wait for them.
    const std::size_t before = impl_->active.size();
    impl_->startQueued(maxInFlight_);
    impl_->resumePaused();
    if (impl_->active.size() != before) {
        int running = 0;
        impl_->curl->multi_perform(impl_->multi, &running);
    }
}

void HttpClient::wait(int maxMs) {
    if (impl_->active.empty() || maxMs <= 0) return;
    int fds = 0;
    impl_->curl->multi_poll(impl_->multi, nullptr, 0, maxMs, &fds);
}

std::size_t HttpClient::pendingCount() const { return impl_->pending(); }

std::size_t HttpClient::inFlightCount() const { return impl_->active.size(); }
std::size_t HttpClient::bufferedBytes() const { return impl_->buffered; }
std::size_t HttpClient::peakBufferedBytes() const { return impl_->peakBuffered; }
void HttpClient::resetPeakBufferedBytes() { impl_->peakBuffered = impl_->buffered; }

void HttpClient::cancelAll() {
    impl_->failQueued("cancelled");
    // A copy, because finish() erases from active. The text written below takes precedence over
    // curl's own for this code.
    std::vector<Transfer*> all = impl_->active;
    for (Transfer* t : all) {
        std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "cancelled");
        impl_->finish(t, CURLE_ABORTED_BY_CALLBACK);
    }
    impl_->deliver(this);
}

}  // namespace engine
