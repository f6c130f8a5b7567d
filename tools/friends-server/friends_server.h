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
//                             connection mid-body), 500, huge (9 MiB), text (not a picture)
// Friends come from a folder's friends.txt ("id<TAB>name" lines) or are
// generated ("f1" "Friend 1" …). Every request is counted by path.

#include <httplib.h>

#include <atomic>
#include <condition_variable>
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

class FriendsServer {
public:
    explicit FriendsServer(Options options);
    ~FriendsServer();
    FriendsServer(const FriendsServer&) = delete;
    FriendsServer& operator=(const FriendsServer&) = delete;

    // Binds and serves on a thread of its own. False when the port cannot be bound.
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
    std::condition_variable stopping_;
    bool stopped_ = false;
};

}  // namespace friends_server
