#pragma once
// A local friends service on cpp-httplib, spoken to by the desktop host's
// friends service and by the game's own page and picture requests.
//
// Service root R = http://HOST:PORT/social
//   GET  R/friends[?after=K]  a page of friends K…K+pageSize−1:
//        {"data":[{"id","name","picture":{"data":{"url"}}}…],
//         "paging":{"next":"R/friends?after=K+pageSize"}}   (no "paging" on the last page)
//   POST R/invitations        body {"ids":[…],"count":n} → {"success":true,"total":<ids>}
//   GET  /avatars/ID.png      the friend's picture: ID.png from the avatar folder,
//                             else a generated one
//   GET  /faults/KIND.png     misbehaving pictures for tests: stall (answers
//                             nothing until stopped or 30 s), reset (drops the
//                             connection mid-body), 500, huge (9 MiB), text (not a picture),
//                             giant (a real 2048 × 2048 picture), wide (600 × 300)
//   GET  /stats               {"invitations","invitedFriends","requests"} so far
//                             (not counted itself)
// Every answer allows any origin (Access-Control-Allow-Origin: *), and
// OPTIONS answers a preflight for GET and POST with a Content-Type header,
// so a page served from another port may use the service.
// Friends come from a folder's friends.txt ("id<TAB>name" lines) or are
// generated ("f1" "Friend 1" …). Every request is counted by path.
//
// Misbehaving clients cannot take the service down: request bodies are
// capped, JSON bodies are read without recursion and with a depth limit, a
// connection that sends nothing is dropped after a short time-out, requests
// are served by a pool of threads large enough that a few stalled
// connections leave the others served, and the avatar cache is bounded.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace friends_server {

struct Options {
    std::string host = "127.0.0.1";
    int port = 0;  // 0: any free port
    int friends = 120;
    int pageSize = 50;
    std::string folder;  // friends.txt and avatars (ID.png); empty: generated
};

constexpr std::size_t kMaxBodyBytes = 64 * 1024;          // larger requests are refused (413)
constexpr std::size_t kMaxCachedAvatars = 512;            // pictures kept in memory, oldest dropped first
constexpr std::size_t kMaxCachedAvatarBytes = 16u << 20;  // and at most this many bytes of them
constexpr std::size_t kMaxAvatarFileBytes = 4u << 20;     // larger avatar files are not served
constexpr int kServerThreads = 64;
constexpr int kReadTimeoutSeconds = 2;  // a connection silent for this long is dropped

class FriendsServer {
public:
    explicit FriendsServer(Options options);
    ~FriendsServer();
    FriendsServer(const FriendsServer&) = delete;
    FriendsServer& operator=(const FriendsServer&) = delete;

    // Why the friends could not be read ("" when they could): a folder
    // without a readable friends.txt. start() refuses to serve then.
    const std::string& error() const { return error_; }
    // Binds and serves on a thread of its own. False when the port cannot be
    // bound or error() is set.
    bool start();
    void stop();
    int port() const { return port_; }
    std::string base() const;  // http://HOST:PORT
    std::string root() const { return base() + "/social"; }
    std::string avatarUrl(const std::string& id) const { return base() + "/avatars/" + id + ".png"; }

    int requestCount(const std::string& path) const;
    int totalRequests() const;
    // Ids received in each invitation, in arrival order.
    std::vector<std::vector<std::string>> invitations() const;
    int invitedFriends() const;
    std::size_t cachedAvatars() const;
    std::size_t cachedAvatarBytes() const;
    const std::vector<std::pair<std::string, std::string>>& friendList() const { return friends_; }

private:
    void count(const std::string& path);
    std::string pageBody(int after) const;
    std::string avatarBytes(const std::string& id);

    Options options_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::vector<std::pair<std::string, std::string>> friends_;  // id, name

    mutable std::mutex mutex_;
    std::map<std::string, int> counts_;
    std::vector<std::vector<std::string>> invitations_;
    std::map<std::string, std::string> avatarCache_;
    std::deque<std::string> avatarOrder_;  // cached ids, oldest first
    std::size_t avatarBytes_ = 0;
    std::string error_;
    std::condition_variable stopping_;
    bool stopped_ = false;
};

}  // namespace friends_server
