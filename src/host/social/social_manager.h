#pragma once
// The player's friends on the social network, page by page, from the host
// or straight from a next-page address over HTTP, and invitations sent
// through the host. All static; main thread only. Host answers arrive
// through the callback registry and are handled once per request, even when
// a host answers the same handle twice.

#include <functional>
#include <string>
#include <vector>

#include "host/bridge_value.h"

namespace engine {
class Node;
}

class SocialManager {
public:
    // id, name, picture address per friend (whole triples only).
    using FriendsCallback = std::function<void(const std::vector<std::string>& friends)>;
    using InviteCallback = std::function<void(const ValueMap& result)>;

    // Starts the paging again (here and on the host).
    static void refresh();
    // The next page's address, asked of the host when none is known; "" when none.
    static std::string getNextPage();
    static void getFriends(FriendsCallback callback);
    static void invite(InviteCallback callback, const std::string& idList, int count);
    // Fetches a friend page at url on behalf of node. onFailed (optional)
    // runs instead of callback when the request fails or the body is not a
    // friend page.
    static void crossPlatformGetFriends(engine::Node* node, const std::string& url, FriendsCallback callback,
                                        std::function<void()> onFailed = {});

    static const std::string& nextPage() { return nextPageUrl; }

private:
    static std::string nextPageUrl;
};
