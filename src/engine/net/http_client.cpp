#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/director.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"

namespace engine {

namespace {

constexpr long kMaxRedirects = 5;

struct Transfer {
    CURL* easy = nullptr;
    HttpRequest* request = nullptr;
    HttpResponse* response = nullptr;
    curl_slist* headers = nullptr;
    std::size_t cap = 0;
    bool overflow = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};
};

bool hasWebScheme(const std::string& url) {
    auto startsWith = [&](const char* p) {
        std::size_t n = std::strlen(p);
        if (url.size() < n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::size_t n = size * count;
    std::vector<char>& body = t->response->body();
    if (body.size() + n > t->cap) {
        t->overflow = true;
        return 0;  // makes curl stop with a write error
    }
    body.insert(body.end(), data, data + n);
    return n;
}

}  // namespace

struct HttpClient::Impl {
    CURLM* multi = nullptr;
    std::vector<Transfer*> active;
    std::vector<Transfer*> finished;  // completed, waiting for delivery

    void finish(Transfer* t, CURLcode code) {
        long status = 0;
        if (t->easy) {
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            curl_multi_remove_handle(multi, t->easy);
        }
        t->response->setResponseCode(status);
        bool ok = code == CURLE_OK && status >= 200 && status < 300;
        t->response->setSucceed(ok);
        if (t->overflow || code == CURLE_FILESIZE_EXCEEDED) {
            t->response->setErrorBuffer("response body larger than " + std::to_string(t->cap) + " bytes");
        } else if (code != CURLE_OK) {
            t->response->setErrorBuffer(t->errorBuffer[0] ? t->errorBuffer : curl_easy_strerror(code));
        } else if (!ok) {
            t->response->setErrorBuffer("HTTP status " + std::to_string(status));
        }
        active.erase(std::remove(active.begin(), active.end(), t), active.end());
        finished.push_back(t);
    }

    void deliver(HttpClient* client) {
        std::vector<Transfer*> ready;
        ready.swap(finished);  // callbacks may send new requests
        for (Transfer* t : ready) {
            if (const auto& cb = t->request->getResponseCallback()) {
                HttpRequest::Callback copy = cb;
                copy(client, t->response);
            }
            if (t->easy) curl_easy_cleanup(t->easy);
            if (t->headers) curl_slist_free_all(t->headers);
            t->response->release();
            t->request->release();
            delete t;
        }
    }
};

HttpClient* HttpClient::getInstance() {
    static HttpClient* instance = new HttpClient();  // lives for the whole process
    return instance;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
    cancelAll();
    curl_multi_cleanup(impl_->multi);
}

void HttpClient::send(HttpRequest* request) {
    if (!request) return;
    Director::getInstance()->addFramePoller("http", [] { HttpClient::getInstance()->poll(); });
    request->retain();
    auto* t = new Transfer();
    t->request = request;
    t->response = new HttpResponse(request);
    t->cap = maxBody_;

    if (!hasWebScheme(request->getUrl())) {
        t->response->setErrorBuffer("only http and https addresses are fetched: '" + request->getUrl() + "'");
        impl_->finished.push_back(t);
        return;
    }
    t->easy = curl_easy_init();
    if (!t->easy) {
        t->response->setErrorBuffer("could not start a transfer");
        impl_->finished.push_back(t);
        return;
    }
    CURL* e = t->easy;
    curl_easy_setopt(e, CURLOPT_URL, request->getUrl().c_str());
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(e, CURLOPT_MAXREDIRS, kMaxRedirects);
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT, static_cast<long>(connectTimeout_));
    if (totalTimeoutMs_ > 0) curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, totalTimeoutMs_);
    else curl_easy_setopt(e, CURLOPT_TIMEOUT, static_cast<long>(totalTimeout_));
    curl_easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBody_));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t);
    curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    curl_easy_setopt(e, CURLOPT_PRIVATE, t);
    curl_easy_setopt(e, CURLOPT_USERAGENT, "Glimmora");
    for (const std::string& h : request->getHeaders()) t->headers = curl_slist_append(t->headers, h.c_str());
    if (t->headers) curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (request->getRequestType() == HttpRequest::Type::POST) {
        const std::vector<char>& body = request->getRequestData();
        curl_easy_setopt(e, CURLOPT_POST, 1L);
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, body.data());  // the request outlives the transfer
    }
    impl_->active.push_back(t);
    CURLMcode rc = curl_multi_add_handle(impl_->multi, e);
    if (rc != CURLM_OK) {
        t->response->setErrorBuffer(curl_multi_strerror(rc));
        impl_->active.pop_back();
        curl_easy_cleanup(e);
        t->easy = nullptr;
        impl_->finished.push_back(t);
        return;
    }
    int running = 0;
    curl_multi_perform(impl_->multi, &running);  // start connecting now
}

void HttpClient::poll() {
    if (!impl_->active.empty()) {
        int running = 0;
        curl_multi_perform(impl_->multi, &running);
        int left = 0;
        while (CURLMsg* msg = curl_multi_info_read(impl_->multi, &left)) {
            if (msg->msg != CURLMSG_DONE) continue;
            Transfer* t = nullptr;
            curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, reinterpret_cast<char**>(&t));
            CURLcode code = msg->data.result;  // read before the handle is removed
            if (t) impl_->finish(t, code);
        }
    }
    impl_->deliver(this);
}

void HttpClient::wait(int maxMs) {
    if (impl_->active.empty() || maxMs <= 0) return;
    int fds = 0;
    curl_multi_poll(impl_->multi, nullptr, 0, maxMs, &fds);
}

std::size_t HttpClient::pendingCount() const { return impl_->active.size() + impl_->finished.size(); }

void HttpClient::cancelAll() {
    std::vector<Transfer*> all = impl_->active;
    for (Transfer* t : all) {
        std::snprintf(t->errorBuffer, sizeof t->errorBuffer, "cancelled");
        impl_->finish(t, CURLE_ABORTED_BY_CALLBACK);
    }
    impl_->deliver(this);
}

}  // namespace engine
