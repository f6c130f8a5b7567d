#pragma once
// The full-screen friend invitation panel: a scrolling list of friends
// paged in from the social service, a select-all switch, the invite button
// (invitations go out in blocks of 50 friends; one life per invited friend,
// up to the most lives a player holds) and a close button.
//
// However long the list, only the friends in view have FriendNode rows: a
// few rows are made and given to whichever friends scroll into view, so a
// frame costs the same for ten friends as for a thousand. The list holds at
// most MAX_FRIENDS and then says so; paging stops there. A page that fails
// ends the spinner with a line saying so.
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
namespace engine::ui {
class Layout;
}
class CustomOneTouchImageView;
class CustomOneTouchListView;
class FriendNode;

class InviteFriendsNode : public CustomOneTouchLayout {
public:
    static constexpr int INVITE_BLOCK = 50;
    static constexpr float NEXT_PAGE_DELAY = 2.0f;  // seconds between pages
    static constexpr std::size_t MAX_FRIENDS = 1000;

    // One friend of the list, with or without a row on screen.
    struct Friend {
        std::string id;
        std::string name;
        std::string picture;  // address, "" when none
        bool selected = false;
        bool invitable = false;  // the id can go into an invitation; else it cannot be selected
    };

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
    std::size_t getFriendCount() const { return friends.size(); }
    const Friend& getFriend(std::size_t index) const { return friends.at(index); }
    // A tap on friend index's check box, whether or not it has a row now.
    void toggleFriend(std::size_t index);
    // The rows made so far (for the friends in view), and the one showing
    // friend index, or null.
    const std::vector<FriendNode*>& getRows() const { return rows; }
    FriendNode* rowOf(std::size_t index) const;
    // The line under the list ("" when there is nothing to say).
    engine::Label* getStatusLabel() const { return statusLabel; }
    CustomOneTouchListView* getListView() const { return listView; }
    engine::Label* getSelectAllLabel() const { return selectAllLabel; }
    engine::Sprite* getLoadingSpinner() const { return loadingSpinner; }
    // The close button's completed tap.
    void close();
    bool isClosing() const { return closing; }

    void onEnter() override;

private:
    InviteFriendsNode() = default;
    // Gives the rows to the friends in view; rows given to friends from
    // index fadeFrom on fade in one after another.
    void updateRows(std::size_t fadeFrom);
    void placeRow(FriendNode* row, std::size_t index);
    void showStatus(const char* text);
    void onPage(const std::vector<std::string>& items);
    void onPageFailed();
    void showSelectAll();
    // The address of the next page to fetch, or "" when paging is over
    // (none, or one already fetched: a service that repeats itself).
    std::string nextAddress();

    CustomOneTouchListView* listView = nullptr;  // retained
    std::vector<Friend> friends;
    std::vector<FriendNode*> rows;         // retained; children of the list's inner container
    engine::ui::Layout* spacer = nullptr;  // the list's one item: as tall as every row together
    float rowsLaidOutFor = -1;             // the inner container's height the rows were placed for
    int loadState = 0;                     // 0 idle, 1 loading a page, 2 page shown
    bool allSelected = false;
    bool closing = false;
    CustomOneTouchImageView* selectAllCheck = nullptr;
    engine::Label* selectAllLabel = nullptr;
    engine::Sprite* loadingSpinner = nullptr;
    engine::Label* statusLabel = nullptr;
    std::function<void()> onClosed;
    std::set<std::string> fetchedPages;
    // Retains the list view while a host page request is open; the host's
    // answer holds only a weak link, so closing lets go of it at once.
    std::shared_ptr<engine::Ref> hostPageToken;
};
