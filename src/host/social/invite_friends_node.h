#pragma once
// The full-screen friend invitation panel: a scrolling list of FriendNode
// rows paged in from the social service, a select-all switch, the invite
// button (invitations go out in blocks of 50 rows; one life per invited
// friend, up to the most lives a player holds) and a close button.
//
// Lifetime: added as a child of the running scene's layer; removed by its
// close button. When destroyed it drops its rows, clears the picture
// downloader, calls onClosed and restarts the friend paging. Page requests
// hold the list view as their liveness token, so an answer that arrives
// after the panel is gone only lets go of it.

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/bridge_value.h"
#include "widgets/custom_one_touch_layout.h"

namespace engine {
class Label;
class Sprite;
}  // namespace engine
class CustomOneTouchImageView;
class CustomOneTouchListView;
class FriendNode;

class InviteFriendsNode : public CustomOneTouchLayout {
public:
    static constexpr int INVITE_BLOCK = 50;
    static constexpr float NEXT_PAGE_DELAY = 2.0f;  // seconds between pages

    static InviteFriendsNode* create(std::function<void()> onClosed);
    ~InviteFriendsNode() override;
    bool init() override;

    void loadFriends();
    void onInvite();
    void onInviteCallback(const ValueMap& result, int idsSent);
    // One life per invited friend ("total", clamped to the ids sent), up to
    // the most lives a player holds; also when the panel is gone by then.
    static void rewardInvitation(const ValueMap& result, int idsSent);
    void onSelectAllTouch();
    void onItemTouchCallback(bool selected);

    int getLoadState() const { return loadState; }
    bool isAllSelected() const { return allSelected; }
    const std::vector<FriendNode*>& getFriends() const { return friends; }
    CustomOneTouchListView* getListView() const { return listView; }
    engine::Label* getSelectAllLabel() const { return selectAllLabel; }
    engine::Sprite* getLoadingSpinner() const { return loadingSpinner; }
    // The close button's completed tap.
    void close();

private:
    InviteFriendsNode() = default;
    void onPage(const std::vector<std::string>& items);
    void onPageFailed();
    void showSelectAll();
    // The address of the next page to fetch, or "" when paging is over
    // (none, or one already fetched: a service that repeats itself).
    std::string nextAddress();

    CustomOneTouchListView* listView = nullptr;  // retained
    std::vector<FriendNode*> friends;            // retained
    int loadState = 0;                           // 0 idle, 1 loading a page, 2 page shown
    bool allSelected = false;
    bool closing = false;
    CustomOneTouchImageView* selectAllCheck = nullptr;
    engine::Label* selectAllLabel = nullptr;
    engine::Sprite* loadingSpinner = nullptr;
    std::function<void()> onClosed;
    std::set<std::string> fetchedPages;
    // Retains the list view while a host page request is open; the host's
    // answer holds only a weak link, so closing lets go of it at once.
    std::shared_ptr<engine::Ref> hostPageToken;
};
