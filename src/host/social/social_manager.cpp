/*
 * Passes friend and invitation requests to the host and keeps one piece of shared state, the
 * address of the next friend page. getFriends and invite register a handler first and send its
 * handle along, so the answer can find its way back. crossPlatformGetFriends skips the host, reads
 * a page over HTTP and stores the address found in it, which getNextPage then returns without a
 * host call.
 */
#include "host/social/social_manager.h"

#include <memory>
#include <utility>

#include "host/download/request.h"
#include "host/download/web_address.h"
#include "host/host_call.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"
#include "host/social/friend_page.h"

std::string SocialManager::nextPageUrl;

void SocialManager::refresh() {
    nextPageUrl.clear();
    host::callStaticVoid(host::kFacebookBridge, "refreshFriendJNI", "()V");
}

std::string SocialManager::getNextPage() {
    if (nextPageUrl.empty()) {
        std::optional<std::string> answer =
            host::callStaticString(host::kFacebookBridge, "getNextPageJNI", "()Ljava/lang/String;");
        // An answer that is not a web address is dropped, so the stored value stays empty and the
        // next call asks the host again.
        if (answer && kelvogamestore::isWebAddress(*answer)) nextPageUrl = *answer;
    }
    return nextPageUrl;
}

void SocialManager::getFriends(FriendsCallback callback) {
    // Shared, because every copy of the handler must see the same flag for a second answer to be
    // ignored.
    auto answered = std::make_shared<bool>(false);
    const std::int64_t handle = JavaCppBridge::put(JavaCppBridge::VectorCallback(
        [answered, callback = std::move(callback)](const std::vector<std::string>& items) {
            if (*answered) return;
            *answered = true;
            if (callback) callback(social::wholeTriples(items));
        }));
    host::callStaticVoid(host::kFacebookBridge, "getFriendsJNI", "(J)V", {handle});
}

void SocialManager::invite(InviteCallback callback, const std::string& idList, int count) {
    auto answered = std::make_shared<bool>(false);
    const std::int64_t handle = JavaCppBridge::put(
        JavaCppBridge::MapCallback([answered, callback = std::move(callback)](const ValueMap& result) {
            if (*answered) return;
            *answered = true;
            if (callback) callback(result);
        }));
    host::callStaticVoid(host::kFacebookBridge, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
                         {handle, idList, std::int32_t(count)});
}

void SocialManager::crossPlatformGetFriends(engine::Node* node, const std::string& url,
                                            FriendsCallback callback, std::function<void()> onFailed) {
    kelvogamestore::Request::get(
        node, url,
        [callback = std::move(callback), onFailed = std::move(onFailed)](bool ok, const std::string& body) {
            social::FriendPage page;
            if (ok) page = social::parseFriendPage(body);
            if (!page.parsed) {
                if (onFailed) onFailed();
                return;
            }
            // Stored before callback runs, so a callback that asks for the next page already gets
            // the new address.
            nextPageUrl = page.next;
            if (nextPageUrl.empty()) refresh();
            if (callback) callback(page.friends);
        });
}
