/*
 * Answers the game's friend-list and invitation calls, which arrive through methods registered on
 * the host, by posting callbacks under the caller's handle. Each request becomes a job with two
 * functions, run and refuse. A worker thread takes jobs one at a time from a bounded queue, while
 * a browser build posts them to the main-thread queue. An invitation is written as JSON, posted,
 * and its reply reduced to a small map. One mutex guards the queue, the stop flag and the making
 * of the curl handle, another the paging flag. Shutdown depends on its order: stop, refuse, abort,
 * wake, join, clean up.
 */
#include "host/desktop/friends_service.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <limits>
#include <mutex>

#include "engine/base/json_parse.h"
#include "engine/base/main_thread_queue.h"
#include "engine/net/curl_api.h"
#ifdef __EMSCRIPTEN__
#include "engine/net/http_client.h"
#include "engine/net/http_request.h"
#include "engine/net/http_response.h"
#endif
#include "host/bridge_value.h"
#include "host/desktop/desktop_host.h"
#include "host/download/web_address.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"
#include "host/utf.h"

namespace host::desktop {
namespace {

// Counts waiting jobs only: the one being run has already left the queue, so 65 requests can be
// outstanding on the worker.
constexpr std::size_t kMaxPendingJobs = 64;
constexpr std::size_t kMaxAnswerBytes = 64 * 1024;
constexpr long kConnectTimeoutMs = 5000;
// Spans the whole transfer including the connect phase: a connection that takes 4 s leaves 6 s for
// sending and receiving.
constexpr long kTotalTimeoutMs = 10000;

#ifndef __EMSCRIPTEN__
// curl hands over the body in pieces, so the limit is tested against the sum before each append. A
// reply of exactly 65536 bytes passes; one more byte returns 0, which differs from the offered
// size and ends the transfer with a write error.
std::size_t collectBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* body = static_cast<std::string*>(user);
    const std::size_t bytes = size * count;
    if (body->size() + bytes > kMaxAnswerBytes) return 0;  // makes curl fail the transfer
    body->append(data, bytes);
    return bytes;
}
#endif

// The count is sent as the caller gave it and is not checked against the number of ids.
std::string invitationBody(const std::vector<std::string>& ids, int count) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    writer.Key("ids");
    writer.StartArray();
    for (const auto& id : ids) {
        // Ids come from outside as raw bytes, and the JSON text has to be valid UTF-8.
        const std::string clean = sanitizeUtf8(id);
        writer.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
    }
    writer.EndArray();
    writer.Key("count");
    writer.Int(count);
    writer.EndObject();
    return buffer.GetString();
}

// The service's verdict as the invitation callback receives it: "success"
// only when the service says so, "total" when it reports a count it can mean.
ValueMap readVerdict(const std::string& body) {
    ValueMap map;
    rapidjson::Document doc;
    if (!engine::parseOutsideJson(doc, body) || !doc.IsObject()) {
        map["error"] = "unreadable answer";
        return map;
    }
    auto success = doc.FindMember("success");
    // Only the JSON literal true counts; 1 or "true" leaves the key out, and the receiver then
    // sees no success.
    if (success != doc.MemberEnd() && success->value.IsBool() && success->value.GetBool())
        map["success"] = "1";
    auto total = doc.FindMember("total");
    // A negative, fractional or textual total is left out rather than passed on, so
    // {"success":true,"total":-1} gives just success = "1".
    if (total != doc.MemberEnd() && total->value.IsInt64() && total->value.GetInt64() >= 0) {
        map["total"] = std::to_string(total->value.GetInt64());
    }
    return map;
}

}  // namespace

bool isAcceptedServiceUrl(const std::string& url) { return kelvogamestore::isWebAddress(url); }

// Reads what lies between the first '[' and the last ']'. In "['a', 'b,c']" the first comma ends
// "a", the blank after it is skipped, and the second comma is inside quotes and stays, giving "a"
// and "b,c". Text without a bracket pair gives an empty list, and empty entries are dropped.
std::vector<std::string> parseIdList(const std::string& text) {
    std::vector<std::string> ids;
    std::size_t begin = text.find('[');
    std::size_t end = text.rfind(']');
    if (begin == std::string::npos || end == std::string::npos || end <= begin) return ids;
    std::string current;
    bool quoted = false;
    for (std::size_t i = begin + 1; i < end; ++i) {
        const char c = text[i];
        // Quotes only switch the mode and are not stored. There is no escape form, so an id cannot
        // contain one.
        if (c == '\'') {
            quoted = !quoted;
        } else if (c == ',' && !quoted) {
            if (!current.empty()) ids.push_back(current);
            current.clear();
        } else if (quoted || (c != ' ' && c != '\t')) {
            current += c;
        }
    }
    if (!current.empty()) ids.push_back(current);
    return ids;
}

FriendsService::FriendsService(const std::string& root) {
    if (!isAcceptedServiceUrl(root)) return;
    root_ = root;
    while (!root_.empty() && root_.back() == '/') root_.pop_back();
}

// libcurl is loaded by the first invitation, not when the service is made.
// Under the lock so that shutdown sees either no handle or the whole one.
void FriendsService::startCurl() {
    std::lock_guard<std::mutex> lock(mutex_);
    // A handle that could not be made leaves multi_ null, so the next invitation tries again.
    if (multi_ || stopping_) return;
    if (const engine::CurlApi* curl = engine::curlApi()) multi_ = curl->multi_init();
}

FriendsService::~FriendsService() {
    std::deque<Job> left;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        // Taking the jobs in the same locked step that sets the flag leaves no gap: a later
        // enqueue is refused, and the worker finds nothing more to take. The refusals then run
        // without the lock held.
        left.swap(jobs_);
    }
    for (Job& job : left) job.refuse();
    // Must be set before the wake-up, since the worker looks at it after its poll returns. If the
    // worker is just short of polling, curl keeps the wake-up and that poll returns at once.
    abort_ = true;
    if (multi_) engine::curlApi()->multi_wakeup(static_cast<CURLM*>(multi_));
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // Only after the join, because the worker uses this handle until its last transfer has been
    // taken off it.
    if (multi_) engine::curlApi()->multi_cleanup(static_cast<CURLM*>(multi_));
}

std::string FriendsService::firstPageUrl() const { return configured() ? root_ + "/friends" : std::string(); }
std::string FriendsService::invitationsUrl() const {
    return configured() ? root_ + "/invitations" : std::string();
}

void FriendsService::refresh() {
    std::lock_guard<std::mutex> lock(pagingMutex_);
    firstPageHandedOut_ = false;
}

std::string FriendsService::nextPage() {
    std::lock_guard<std::mutex> lock(pagingMutex_);
    // Testing and setting the flag under one lock keeps two callers from both getting the address
    // in one round. The flag starts false, so the first round needs no refresh.
    if (!configured() || firstPageHandedOut_) return {};
    firstPageHandedOut_ = true;
    return firstPageUrl();
}

void FriendsService::getFriends(std::int64_t handle) {
    // Every friend the service has is reached through the pages; what is
    // left to hand over here is an empty list.
    auto answer = [handle] { JavaCppBridge::postVectorCallback(handle, {}); };
    // Running and refusing give the same empty list, so shutdown changes nothing for the caller.
    // If the job is not accepted, neither function is called and the answer is posted from here.
    if (!enqueue({answer, answer})) answer();
}

void FriendsService::invite(std::int64_t handle, const std::string& idList, int count) {
    // Captures the handle alone, so the answer does not depend on the state of the service while
    // it is being destroyed.
    auto refuse = [handle] { JavaCppBridge::postMapCallback(handle, {{"error", "shutting down"}}); };
    bool queued;
    if (!configured()) {
        queued = enqueue({[handle] {
                              JavaCppBridge::postMapCallback(handle, {{"error", "no friends service"}});
                          },
                          refuse});
    } else {
#ifndef __EMSCRIPTEN__
        // Comes before enqueue: the worker takes the job under the same mutex, so it sees the
        // handle made here.
        startCurl();
#endif
        queued =
            enqueue({[this, handle, ids = parseIdList(idList), count] { postInvitation(handle, ids, count); },
                     refuse});
    }
    // A rejected job is dropped without calling its refuse function, so this is its one answer.
    if (!queued) JavaCppBridge::postMapCallback(handle, {{"error", "busy"}});
}

#ifdef __EMSCRIPTEN__
// No libcurl in the browser: the invitation goes through the engine's HTTP
// client (the page's fetch), answered from a later frame step.
void FriendsService::postInvitation(std::int64_t handle, const std::vector<std::string>& ids, int count) {
    const std::string body = invitationBody(ids, count);
    engine::HttpRequest* request = engine::HttpRequest::create();
    request->setRequestType(engine::HttpRequest::Type::POST);
    request->setUrl(invitationsUrl());
    request->setHeaders({"Content-Type: application/json"});
    request->setRequestData(body.data(), body.size());
    // Captures only the handle, not the service, because the reply arrives after this method has
    // returned. A status of 0 means there is no HTTP code to report, so the client's error text is
    // used.
    request->setResponseCallback([handle](engine::HttpClient*, engine::HttpResponse* response) {
        ValueMap verdict;
        if (response->isSucceed())
            verdict = readVerdict(response->getResponseDataString());
        else if (response->getResponseCode() != 0)
            verdict["error"] = "http " + std::to_string(response->getResponseCode());
        else
            verdict["error"] = response->getErrorBuffer();
        JavaCppBridge::postMapCallback(handle, std::move(verdict));
    });
    engine::HttpClient* client = engine::HttpClient::getInstance();
    // The service's own limits for this request, the client's back for the others.
    const int connect = client->getTimeoutForConnect();
    const long totalMs = client->getTimeoutMs();
    const std::size_t cap = client->getMaxResponseBytes();
    // The connect limit is converted to whole seconds, 5000 / 1000 = 5, while the total limit is
    // passed in milliseconds.
    client->setTimeoutForConnect(int(kConnectTimeoutMs / 1000));
    client->setTimeoutMs(kTotalTimeoutMs);
    client->setMaxResponseBytes(kMaxAnswerBytes);
    client->send(request);
    client->setTimeoutForConnect(connect);
    client->setTimeoutMs(totalMs);
    client->setMaxResponseBytes(cap);
}
#else
void FriendsService::postInvitation(std::int64_t handle, const std::vector<std::string>& ids, int count) {
    ValueMap verdict;
    // No multi handle means libcurl could not be loaded or set up; the caller still gets an
    // answer.
    const engine::CurlApi* api = multi_ ? engine::curlApi() : nullptr;
    CURL* curl = api ? api->easy_init() : nullptr;
    if (!curl) {
        JavaCppBridge::postMapCallback(handle, {{"error", "no http client"}});
        return;
    }
    const std::string url = invitationsUrl();
    const std::string body = invitationBody(ids, count);
    std::string answer;
    curl_slist* headers = api->slist_append(nullptr, "Content-Type: application/json");
    api->easy_setopt(curl, CURLOPT_URL, url.c_str());
    api->easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects are not followed, so a 302 reply ends up below as the error "http 302".
    api->easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // Keeps curl from using signals for time-outs, which are unsuitable in a process with several
    // threads.
    api->easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    api->easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    api->easy_setopt(curl, CURLOPT_TIMEOUT_MS, kTotalTimeoutMs);
    api->easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    // curl keeps this pointer without copying the text, so body has to outlive the transfer.
    api->easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
    api->easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    api->easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    api->easy_setopt(curl, CURLOPT_WRITEDATA, &answer);
    // Driven through the multi handle so that shutdown can wake it and give
    // up at once instead of waiting out the time-out.
    auto* multi = static_cast<CURLM*>(multi_);
    // Stays an error unless a completion message replaces it, so a transfer that never got going
    // cannot pass for a success.
    CURLcode result = CURLE_FAILED_INIT;
    bool aborted = false;
    if (api->multi_add_handle(multi, curl) == CURLM_OK) {
        for (;;) {
            int running = 0;
            api->multi_perform(multi, &running);
            // Tested before the abort flag, so a transfer that has just finished reports its real
            // outcome even during shutdown.
            if (!running) break;
            if (abort_) {
                aborted = true;
                break;
            }
            // Sleeps until there is network activity, a wake-up from the destructor, or one second
            // has passed.
            api->multi_poll(multi, nullptr, 0, 1000, nullptr);
        }
        int left = 0;
        while (CURLMsg* msg = api->multi_info_read(multi, &left)) {
            if (msg->msg == CURLMSG_DONE && msg->easy_handle == curl) result = msg->data.result;
        }
        // The easy handle has to leave the multi handle before it is cleaned up; the multi handle
        // is kept for the next invitation.
        api->multi_remove_handle(multi, curl);
    }
    long status = 0;
    // Read before the cleanup, which frees the handle that holds the status.
    api->easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    api->slist_free_all(headers);
    api->easy_cleanup(curl);

    if (aborted) {
        verdict["error"] = "shutting down";
    } else if (result != CURLE_OK) {
        verdict["error"] = api->easy_strerror(result);
    } else if (status < 200 || status > 299) {
        verdict["error"] = "http " + std::to_string(status);
    } else {
        verdict = readVerdict(answer);
    }
    JavaCppBridge::postMapCallback(handle, std::move(verdict));
}
#endif

bool FriendsService::enqueue(Job job) {
    bool refused = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_ || jobs_.size() >= kMaxPendingJobs) {
            refused = true;
        } else {
#ifdef __EMSCRIPTEN__
            // No threads in the browser: each request is a job of a later frame step.
            engine::MainThreadQueue::getInstance().post([job = std::move(job)] { job.run(); });
#else
            jobs_.push_back(std::move(job));
            // The thread is created under the lock, so two first callers cannot both start one. It
            // stays joinable until the destructor joins it, so later jobs reuse it.
            if (!worker_.joinable()) worker_ = std::thread([this] { run(); });
#endif
        }
    }
    if (!refused) wake_.notify_one();
    return !refused;
}

void FriendsService::run() {
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // The condition is checked before sleeping, so a job queued before the worker gets
            // here is not missed.
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (stopping_) return;  // what was queued has been answered by the destructor
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        // Runs without the lock, so other threads can queue requests during a transfer that may
        // take 10 s.
        job.run();
    }
}

void FriendsService::registerWith(DesktopHost& host) {
    const char* cls = kFacebookBridge;
    host.define(cls, "refreshFriendJNI", "()V", [this](const std::vector<HostValue>&) {
        refresh();
        return HostValue{};
    });
    host.define(cls, "getNextPageJNI", "()Ljava/lang/String;",
                [this](const std::vector<HostValue>&) { return HostValue{nextPage()}; });
    host.define(cls, "getFriendsJNI", "(J)V", [this](const std::vector<HostValue>& args) {
        getFriends(std::get<std::int64_t>(args.at(0)));
        return HostValue{};
    });
    host.define(cls, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
                [this](const std::vector<HostValue>& args) {
                    invite(std::get<std::int64_t>(args.at(0)), std::get<std::string>(args.at(1)),
                           std::get<std::int32_t>(args.at(2)));
                    return HostValue{};
                });
}

}  // namespace host::desktop
