#pragma once
// The social service of the desktop host: a friends service reached over
// HTTP when one is configured.
//
// Service root R (http or https only, e.g. "http://127.0.0.1:8080/social"):
//   GET  R/friends      the first friend page; the game fetches it and
//                       follows its "paging"/"next" addresses itself.
//   POST R/invitations  body {"ids":["id1","id2"],"count":2}; the service
//                       answers {"success":true,"total":2}.
//
// getNextPageJNI hands out the first page's address once per friend-list
// round (refreshFriendJNI starts a new round) and "" otherwise. Friend lists
// asked through getFriendsJNI are answered empty, and invitations are posted
// and answered, on the service's own thread (as a phone host answers from
// its threads), through the bridge's list and map callbacks. With no service
// configured the friend list is empty and an invitation is answered without
// "success", so nothing is granted for an invitation nobody received.
// Every request gets exactly one answer: when the queue is full ("busy"),
// and at shutdown, where the waiting requests and the one in flight are
// answered with {"error": "shutting down"} and the service stops at once.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace host {
class DesktopHost;
}

namespace host::desktop {

// True for an http:// or https:// address with a host part and no blanks or
// control characters.
bool isAcceptedServiceUrl(const std::string& url);

// "['a','b']" -> {"a", "b"}: the id list format of invitations.
std::vector<std::string> parseIdList(const std::string& text);

class FriendsService {
public:
    // An empty or refused root means no service.
    explicit FriendsService(const std::string& root);
    ~FriendsService();  // answers what is queued or in flight as failed; never waits on the network
    FriendsService(const FriendsService&) = delete;
    FriendsService& operator=(const FriendsService&) = delete;

    // Defines the FacebookBridge methods.
    void registerWith(DesktopHost& host);

    bool configured() const { return !root_.empty(); }
    std::string firstPageUrl() const;
    std::string invitationsUrl() const;

    void refresh();
    std::string nextPage();
    void getFriends(std::int64_t handle);
    void invite(std::int64_t handle, const std::string& idList, int count);

private:
    // A queued request: what to do, and the failure answer it gets instead
    // when the service stops first.
    struct Job {
        std::function<void()> run;
        std::function<void()> refuse;
    };

    // False when the queue is full or the service is stopping.
    bool enqueue(Job job);
    void run();
    void postInvitation(std::int64_t handle, const std::vector<std::string>& ids, int count);
    void startCurl();  // loads libcurl and makes multi_, once

    std::string root_;
    std::mutex pagingMutex_;
    bool firstPageHandedOut_ = false;

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::atomic<bool> abort_{false};  // tells the transfer in flight to give up
    void* multi_ = nullptr;           // the worker's curl multi handle, woken to abort
    std::thread worker_;              // started with the first job
};

}  // namespace host::desktop
