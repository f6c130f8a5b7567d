// The browser build's HTTP client: the same class and limits as the desktop
// one (http_client.cpp), and its transfer lists (http_transfers.h), on the
// browser's fetch (XMLHttpRequest) instead of libcurl. The browser runs
// transfers on its own and calls back from its event loop on the main
// thread; those callbacks only move a transfer to the finished list, and
// responses are delivered in poll() as on the desktop. The browser follows
// redirects itself, applies CORS, and cannot pause a transfer: bodies are
// held whole, each within the body cap (a transfer past it is aborted), and
// buffered bytes are only counted.
#include <emscripten/em_js.h>
#include <emscripten/fetch.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/core/director.h"
#include "engine/net/http_client.h"
#include "engine/net/http_limits.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#include "engine/net/http_transfers.h"

namespace engine {

namespace {

// Closing a fetch in flight leaves its XMLHttpRequest running in this
// emscripten, writing into the freed fetch later: abort the request first.
// (JavaScript: clang-format would split its operators.)
// clang-format off
EM_JS(void, glimmora_abort_fetch_xhr, (unsigned id), {
    var xhr = typeof Fetch !== 'undefined' && Fetch.xhrs ? Fetch.xhrs[id - 1] : null;
    if (xhr) xhr.abort();
});
// clang-format on

struct Transfer {
    HttpClient::Impl* owner = nullptr;
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    emscripten_fetch_t* fetch = nullptr;
    std::vector<std::string> headerParts;  // name, value, ...
    std::vector<const char*> headerPointers;
    std::size_t cap = 0;
    unsigned long timeoutMs = 0;
};

void onSuccess(emscripten_fetch_t* fetch);
void onError(emscripten_fetch_t* fetch);
void onProgress(emscripten_fetch_t* fetch);

}  // namespace

struct HttpClient::Impl : HttpTransfers<HttpClient::Impl, Transfer> {
    void start(Transfer* t) {
        const HttpRequest* request = t->request;
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod,
                    request->getRequestType() == HttpRequest::Type::POST ? "POST" : "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = t->timeoutMs;
        attr.userData = t;
        attr.onsuccess = onSuccess;
        attr.onerror = onError;
        attr.onprogress = onProgress;
        for (const std::string& line : request->getHeaders()) {
            const std::size_t colon = line.find(':');
            if (colon == std::string::npos || colon == 0) continue;
            const std::size_t value = line.find_first_not_of(' ', colon + 1);
            t->headerParts.push_back(line.substr(0, colon));
            t->headerParts.push_back(value == std::string::npos ? std::string() : line.substr(value));
        }
        for (const std::string& part : t->headerParts) t->headerPointers.push_back(part.c_str());
        t->headerPointers.push_back(nullptr);
        attr.requestHeaders = t->headerPointers.data();
        if (request->getRequestType() == HttpRequest::Type::POST) {
            attr.requestData = request->getRequestData().data();  // the request outlives the transfer
            attr.requestDataSize = request->getRequestData().size();
        }
        active.push_back(t);
        t->fetch = emscripten_fetch(&attr, request->getUrl().c_str());
        if (!t->fetch && std::find(active.begin(), active.end(), t) != active.end()) {
            t->response->setErrorBuffer("could not start a transfer");
            finish(t);
        }
    }

    // Moves an active transfer to the finished list; its fetch is closed on delivery.
    void finish(Transfer* t) { moveToFinished(t); }

    // Stops a transfer still running (body cap, cancel) and lets go of its fetch.
    void abandon(Transfer* t, const std::string& why) {
        emscripten_fetch_t* fetch = t->fetch;
        t->fetch = nullptr;
        t->response->setSucceed(false);
        t->response->setErrorBuffer(why);
        finish(t);
        if (fetch) {
            fetch->userData = nullptr;  // a late callback finds no transfer
            glimmora_abort_fetch_xhr(fetch->id);
            emscripten_fetch_close(fetch);
        }
    }

    void releaseTransport(Transfer* t) {
        if (t->fetch) emscripten_fetch_close(t->fetch);
    }
};

namespace {

Transfer* transferOf(emscripten_fetch_t* fetch) {
    return fetch ? static_cast<Transfer*>(fetch->userData) : nullptr;
}

void complete(emscripten_fetch_t* fetch, bool succeeded) {
    Transfer* t = transferOf(fetch);
    if (!t) return;
    HttpClient::Impl* owner = t->owner;
    const long status = fetch->status == 0xffff ? 0 : fetch->status;  // 0xffff: closed in flight
    const std::size_t size = static_cast<std::size_t>(fetch->numBytes);
    if (fetch->data && size > t->cap) {
        owner->abandon(t, bodyCapRefusal(t->cap));
        return;
    }
    std::vector<char>& body = t->response->body();
    if (fetch->data) body.assign(fetch->data, fetch->data + size);
    owner->hold(body.size());
    const bool ok = succeeded && status >= 200 && status < 300;
    t->response->setResponseCode(status);
    t->response->setSucceed(ok);
    if (!ok) {
        if (status == 0)
            t->response->setErrorBuffer(fetch->readyState == 4 && !fetch->statusText[0]
                                            ? "no answer from " + t->request->getUrl() +
                                                  " (network, CORS or time-out)"
                                            : std::string(fetch->statusText));
        else
            t->response->setErrorBuffer("HTTP status " + std::to_string(status));
    }
    owner->finish(t);
}

void onSuccess(emscripten_fetch_t* fetch) { complete(fetch, true); }
void onError(emscripten_fetch_t* fetch) { complete(fetch, false); }

// The browser reports the bytes received so far (and the announced length):
// a body past the cap stops here, before all of it is held.
void onProgress(emscripten_fetch_t* fetch) {
    Transfer* t = transferOf(fetch);
    if (!t) return;
    if (fetch->totalBytes > t->cap || fetch->dataOffset + fetch->numBytes > t->cap)
        t->owner->abandon(t, bodyCapRefusal(t->cap));
}

}  // namespace

HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = new HttpClient();  // lives for the whole page
    return instance;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() { cancelAll(); }

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Director::getInstance()->addFramePoller("http", [] { HttpClient::getInstance()->poll(); });
    request->retain();
    auto* t = new Transfer();
    t->owner = impl_.get();
    t->request = request;
    t->response = new HttpResponse(request);
    t->cap = maxBody_;
    // The browser has no separate connect time-out: the overall one covers it.
    t->timeoutMs = static_cast<unsigned long>(totalTimeoutMs_ > 0 ? totalTimeoutMs_ : totalTimeout_ * 1000L);
    if (!hasWebScheme(request->getUrl())) {
        t->response->setErrorBuffer(schemeRefusal(request->getUrl()));
        impl_->finished.push_back(t);
        return;
    }
    if (impl_->active.size() >= maxInFlight_) {
        impl_->queued.push_back(t);  // its time-out starts when it does
        return;
    }
    impl_->start(t);
}

void HttpClient::poll() {
    impl_->deliver(this);
    impl_->startQueued(maxInFlight_);
}

// The page cannot block: transfers advance between frames.
void HttpClient::wait(int) {}

std::size_t HttpClient::pendingCount() const { return impl_->pending(); }

std::size_t HttpClient::inFlightCount() const { return impl_->active.size(); }
std::size_t HttpClient::bufferedBytes() const { return impl_->buffered; }
std::size_t HttpClient::peakBufferedBytes() const { return impl_->peakBuffered; }
void HttpClient::resetPeakBufferedBytes() { impl_->peakBuffered = impl_->buffered; }

void HttpClient::cancelAll() {
    impl_->failQueued("cancelled");
    std::vector<Transfer*> all = impl_->active;
    for (Transfer* t : all) impl_->abandon(t, "cancelled");
    impl_->deliver(this);
}

}  // namespace engine
