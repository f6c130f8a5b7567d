/*
 * Shows a panel of friends to invite, keeping the friends themselves in one vector and a small set
 * of reusable row nodes that only display them. init builds the board and starts loadFriends; each
 * answer goes to onPage, which appends friends, stretches the list's spacer, hands out rows
 * through updateRows and, after a pause, asks for the next page. Scrolling needs no event of its
 * own, because a scheduled updateRows compares the scroll offset with the rows' friend indices.
 * Choices are written to the vector, so they survive a row passing to another friend, and onInvite
 * reads them from there. Answers can come after the panel has been destroyed, so the callbacks
 * check a token or use only static code.
 */
#include "play/invite_friends_node.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/layer_color.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "engine/ui/layout.h"
#include "host/analytics_event.h"
#include "host/download/image_sync.h"
#include "host/google_analytics_manager.h"
#include "host/host_call.h"
#include "host/social/friend_page.h"
#include "host/social/social_manager.h"
#include "model/game_config.h"
#include "play/friend_node.h"
#include "progress/lives_clock.h"
#include "widgets/custom_one_touch_image_view.h"
#include "widgets/custom_one_touch_list_view.h"

namespace {

const char* const kCheckOff = "Invite/click_off.png";
const char* const kCheckOn = "Invite/click_on.png";
const char* const kListFont = "fonts/arial.ttf";
const char* const kSelectAll = "Select all";
const char* const kUnselectAll = "Unselect all";
constexpr float kTwoThirds = 2.0f / 3.0f;
constexpr float kRowHeight = 120;
constexpr float kRowMargin = 5;
// Distance from one row's top to the next, 125 units. updateRows, placeRow and the spacer's height
// in onPage all count in it, so they must keep using the same value.
constexpr float kRowPitch = kRowHeight + kRowMargin;
constexpr int kSpareRows = 3;  // rows made beyond those that fill the list, for the ones half in view
constexpr int kFadeTag = 0x46414445;
const char* const kNoFriends = "Friends could not be loaded";
const char* const kNoMoreFriends = "More friends could not be loaded";

// Scales a button to 0.9 while pressed and back on release or cancel; onTap
// runs for a completed tap.
void pressable(CustomOneTouchImageView* button, std::function<void()> onTap, float restScale) {
    button->setTouchEnabled(true);
    button->addTouchEventListener(
        [button, onTap = std::move(onTap), restScale](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            using Type = engine::ui::Widget::TouchEventType;
            if (type == Type::BEGAN) {
                // Stopping the running scale first keeps a quick release from leaving two ScaleTo
                // actions pulling at the button. Both targets are absolute, so a button resting at
                // 2/3 shrinks to 0.6 and returns to 2/3 however often it is tapped.
                button->stopAllActions();
                button->runAction(engine::ScaleTo::create(0.15f, 0.9f * restScale));
            } else if (type == Type::ENDED || type == Type::CANCELED) {
                button->stopAllActions();
                button->runAction(engine::ScaleTo::create(0.15f, restScale));
                if (type == Type::ENDED && onTap) onTap();
            }
        });
}

// Holds one reference on a node for as long as it lives.
std::shared_ptr<engine::Ref> holdRef(engine::Ref* ref) {
    // The retain here is paired with the release in the deleter, so the node's reference ends with
    // the last shared_ptr copy. Weak pointers made from it expire at that same moment, which
    // loadFriends uses to recognise a late answer.
    ref->retain();
    return std::shared_ptr<engine::Ref>(ref, [](engine::Ref* r) { r->release(); });
}

}  // namespace

InviteFriendsNode* InviteFriendsNode::create(std::function<void()> onClosed) {
    auto* panel = new InviteFriendsNode();
    // Stored before init, so the destructor runs onClosed even when init fails and the caller gets
    // null.
    panel->onClosed = std::move(onClosed);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

InviteFriendsNode::~InviteFriendsNode() {
    // Dropping the token first gives back its reference on the list and makes a pending host
    // answer see an expired link. The releases below match the retain of each row in updateRows
    // and the new of the list in init.
    hostPageToken.reset();
    for (FriendNode* row : rows) row->release();
    rows.clear();
    if (listView) listView->release();
    kelvogamestore::ImageSync::getInstance()->clear();
    if (onClosed) onClosed();
    SocialManager::refresh();
}

bool InviteFriendsNode::init() {
    if (!CustomOneTouchLayout::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size screen = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    setContentSize(screen);
    setTouchEnabled(true);
    setSwallowTouches(true);
    setAnchorPoint({0.5f, 0.5f});
    setPosition({origin.x + screen.width / 2, origin.y + screen.height / 2});
    setCascadeOpacityEnabled(true);

    // White at partial opacity, placed at z -2 so that it stays behind the board, which has the
    // default order.
    if (auto* dim =
            engine::LayerColor::create(engine::Color4B(255, 255, 255, 150), screen.width, screen.height))
        addChild(dim, -2);

    auto* board = engine::Scale9Sprite::create("Invite/background.png", engine::Rect(100, 171, 100, 70));
    if (!board) board = engine::Scale9Sprite::create();
    const float boardHeight = std::min(screen.height - 350, 1200.0f);
    float boardWidth = board->getContentSize().width;
    // Without the picture the board is an empty sprite that may have no width, and the list and
    // buttons are all placed from this width, so a share of the screen stands in.
    if (boardWidth <= 0) boardWidth = screen.width * 0.8f;
    board->setContentSize({boardWidth, boardHeight});
    board->setPosition({screen.width / 2, screen.height / 2});
    // Children are laid out in the board's own units and the scale then makes it 200 units shorter
    // than the screen. On a screen 1920 high the board is min(1570, 1200) = 1200 units, scaled by
    // 1720 / 1200, so it is drawn 1720 high.
    board->setScale((screen.height - 200) / boardHeight);
    board->setCascadeOpacityEnabled(true);
    addChild(board);

    // Made with new and not autoreleased, so the panel keeps this first reference besides the one
    // the board takes as parent. The destructor gives it back.
    listView = new CustomOneTouchListView();
    listView->init();
    listView->setContentSize({boardWidth - 200, boardHeight - 400});
    listView->setAnchorPoint({0.5f, 0.5f});
    listView->setPosition({boardWidth / 2, boardHeight / 2 + 50});
    listView->setItemsMargin(kRowMargin);
    listView->setBounceEnabled(true);
    // Rows fade with the panel.
    listView->setCascadeOpacityEnabled(true);
    listView->getInnerContainer()->setCascadeOpacityEnabled(true);
    board->addChild(listView);
    // The list sees just this one item. It starts with no height and onPage stretches it to give
    // the list its scroll range, while the rows are added to the inner container directly and
    // placed by hand.
    spacer = engine::ui::Layout::create();
    spacer->setContentSize({boardWidth - 200, 0});
    listView->pushBackCustomItem(spacer);
    const engine::Vec2 listPos = listView->getPosition();
    const engine::Size listSize = listView->getContentSize();

    // Top edge of the invite button, from which the select-all switch is placed. A picture 120
    // high is drawn 80 high and gives 120; without the picture the value stays 40 and the switch
    // moves down.
    float inviteTop = 40;
    if (auto* invite = CustomOneTouchImageView::create("Invite/button_invite.png")) {
        invite->setScale(kTwoThirds);
        const float h = invite->getContentSize().height * kTwoThirds;
        invite->setPosition({boardWidth / 2, h / 2 + 40});
        pressable(
            invite, [this] { onInvite(); }, kTwoThirds);
        board->addChild(invite);
        inviteTop = 40 + h;
    }

    selectAllCheck = CustomOneTouchImageView::create(kCheckOff);
    if (selectAllCheck) {
        selectAllCheck->setScale(kTwoThirds);
        const engine::Size s = selectAllCheck->getContentSize() * kTwoThirds;
        const float left = listPos.x - listSize.width / 2 + 10;
        selectAllCheck->setPosition({left + s.width / 2, inviteTop + 10 + s.height / 2});
        selectAllCheck->setTouchEnabled(true);
        selectAllCheck->addTouchEventListener([this](engine::Ref*, engine::ui::Widget::TouchEventType type) {
            if (type == engine::ui::Widget::TouchEventType::ENDED) onSelectAllTouch();
        });
        board->addChild(selectAllCheck);
        selectAllLabel = engine::Label::createWithTTF(kSelectAll, kListFont, 30);
        if (selectAllLabel) {
            selectAllLabel->setTextColor(engine::Color4B(0, 0, 0, 255));
            selectAllLabel->setAnchorPoint({0, 0.5f});
            selectAllLabel->setPosition({left + s.width + 10, selectAllCheck->getPosition().y});
            board->addChild(selectAllLabel);
        }
    }

    if (auto* closeButton = CustomOneTouchImageView::create("Invite/close.png")) {
        closeButton->setScale(kTwoThirds);
        closeButton->setPosition({boardWidth - 50, boardHeight});
        pressable(
            closeButton, [this] { close(); }, kTwoThirds);
        board->addChild(closeButton);
    }

    loadingSpinner = engine::Sprite::create("Invite/loading.png");
    if (loadingSpinner) {
        loadingSpinner->setPosition(listPos);
        loadingSpinner->runAction(engine::RepeatForever::create(engine::RotateBy::create(1.0f, 360)));
        board->addChild(loadingSpinner);
    }

    statusLabel = engine::Label::createWithTTF("", kListFont, 26);
    if (statusLabel) {
        statusLabel->setTextColor(engine::Color4B(90, 40, 20, 255));
        statusLabel->setAnchorPoint({0.5f, 0.5f});
        statusLabel->setPosition({listPos.x, listPos.y - listSize.height / 2 - 22});
        board->addChild(statusLabel);
    }

    // Runs as the list scrolls. Passing the friend count as fadeFrom puts every index below it, so
    // rows reused by scrolling appear at once; only onPage makes rows fade in.
    schedule([this](float) { updateRows(friends.size()); }, "friendRows");
    // Comes last because onPage writes to the list, the spacer and the labels built above.
    loadFriends();
    return true;
}

void InviteFriendsNode::onEnter() {
    CustomOneTouchLayout::onEnter();
    // Above whatever its parent shows (a game-over panel's veil and board),
    // so the list is seen and touched first.
    if (engine::Node* parent = getParent()) {
        // Starts from the panel's own order, so it is only ever raised. With siblings at 60 and 61
        // it becomes 62.
        int top = getLocalZOrder();
        for (engine::Node* sibling : parent->getChildren()) {
            if (sibling != this) top = std::max(top, sibling->getLocalZOrder() + 1);
        }
        if (top != getLocalZOrder()) setLocalZOrder(top);
    }
}

void InviteFriendsNode::showStatus(const char* text) {
    if (statusLabel) statusLabel->setString(text);
}

FriendNode* InviteFriendsNode::rowOf(std::size_t index) const {
    for (FriendNode* row : rows) {
        // The second test keeps the unused mark SIZE_MAX from matching a row that shows nobody.
        if (row->getListIndex() == index && index < friends.size()) return row;
    }
    return nullptr;
}

void InviteFriendsNode::placeRow(FriendNode* row, std::size_t index) {
    // Where the list would lay out item `index` of rows kRowMargin apart.
    const float viewWidth = listView->getContentSize().width;
    const float innerHeight = listView->getInnerContainerSize().height;
    const engine::Size s = row->getContentSize() * row->getScale();
    const engine::Vec2 anchor = row->getAnchorPoint();
    // Heights count up from the container's bottom while friends count down from its top. With 10
    // friends the container is 1245 high if it just fits the spacer, so index 2 has its top at
    // 1245 - 250 = 995.
    const float top = innerHeight - float(index) * kRowPitch;
    row->setPosition(
        {viewWidth / 2 - s.width / 2 + s.width * anchor.x, top - s.height + s.height * anchor.y});
}

void InviteFriendsNode::updateRows(std::size_t fadeFrom) {
    const std::size_t count = friends.size();
    const float viewHeight = listView->getContentSize().height;
    // Rows that fill the view plus the spare ones, but no more than there are friends. A view 800
    // high gives ceil(6.4) + 3 = 10 rows.
    const std::size_t wanted =
        std::min(count, std::size_t(std::max(0.0f, std::ceil(viewHeight / kRowPitch))) + kSpareRows);
    const float offset = std::max(0.0f, listView->getScrollOffset());
    // One row above the view is kept as well: at offset 1000 eight rows have scrolled past, so the
    // range starts at index 7.
    const std::size_t above = std::size_t(std::max(0.0f, std::floor(offset / kRowPitch) - 1));
    // Holds the range inside the list at its end: with 12 friends and 10 rows it starts at 2 at
    // the latest. wanted is never above count, so the unsigned subtraction cannot wrap.
    const std::size_t first = std::min(above, count - wanted);

    const engine::Size listSize = listView->getContentSize();
    const float panelHeight = getContentSize().height;
    while (rows.size() < wanted) {
        FriendNode* row = FriendNode::create({listSize.width, kRowHeight}, "", "", "");
        if (!row) return;
        row->retain();
        // SIZE_MAX lies outside any range in view, so the new row lands among the free ones below
        // and is given a friend in this same call.
        row->setListIndex(SIZE_MAX);
        row->setCascadeOpacityEnabled(true);
        row->onSelect = [this, row](bool selected) {
            // The index is read when the choice is made, not when the row is created, because the
            // row may show another friend by then.
            if (row->getListIndex() < friends.size()) friends[row->getListIndex()].selected = selected;
            onItemTouchCallback(selected);
        };
        // Hides a row whose centre is outside the panel's height. The row starts hidden, and this
        // check is what first shows it.
        row->schedule(
            [row, panelHeight](float) {
                const engine::Size s = row->getContentSize();
                const float y = row->convertToWorldSpace({s.width / 2, s.height / 2}).y;
                row->setVisible(y > 0 && y < panelHeight);
            },
            "friendRowVisible");
        row->setVisible(false);
        listView->getInnerContainer()->addChild(row);
        rows.push_back(row);
    }

    // Rows whose friend is still in view stay; the others take the friends
    // that came into view.
    const float innerHeight = listView->getInnerContainerSize().height;
    // Positions are measured from the container's top, so when a page changes its height even the
    // rows that keep their friend must be placed again.
    const bool relayout = innerHeight != rowsLaidOutFor;
    rowsLaidOutFor = innerHeight;
    std::vector<bool> shown(wanted, false);
    std::vector<FriendNode*> free;
    for (FriendNode* row : rows) {
        const std::size_t index = row->getListIndex();
        if (index >= first && index < first + wanted) {
            shown[index - first] = true;
            if (relayout) placeRow(row, index);
        } else {
            free.push_back(row);
        }
    }
    float delay = 0;
    for (std::size_t k = 0; k < wanted && !free.empty(); ++k) {
        if (shown[k]) continue;
        const std::size_t index = first + k;
        FriendNode* row = free.back();
        free.pop_back();
        const Friend& f = friends[index];
        row->setListIndex(index);
        row->show(f.id, f.name, f.picture, f.selected);
        placeRow(row, index);
        // A reused row may still be fading in for its previous friend, and that action would go on
        // changing the opacity set below.
        row->stopActionByTag(kFadeTag);
        if (index >= fadeFrom) {
            row->setOpacity(0);
            auto* fade =
                engine::Sequence::create(engine::DelayTime::create(delay), engine::FadeIn::create(0.25f));
            fade->setTag(kFadeTag);
            row->runAction(fade);
            // Each further new row waits 0.15 s longer: three of them start at 0, 0.15 and 0.3 s.
            delay += 0.15f;
        } else {
            row->setOpacity(255);
        }
    }
    // Rows left over (more rows than friends in view) show nobody.
    for (FriendNode* row : free) {
        row->setListIndex(SIZE_MAX);
        row->setPosition({0, innerHeight + kRowPitch * 2});
    }
}

void InviteFriendsNode::close() {
    // A second tap during the fade would otherwise add another cover and another fade.
    if (closing) return;
    closing = true;
    // Nothing under the panel may be touched while it fades out.
    auto* cover = CustomOneTouchLayout::create();
    if (cover) {
        cover->setContentSize(getContentSize());
        cover->setTouchEnabled(true);
        cover->setSwallowTouches(true);
        addChild(cover, 100);
    }
    // The fade reaches the board and the rows through the cascading opacity set in init.
    // RemoveSelf comes after it, so the panel stays a child until the fade has ended.
    runAction(engine::Sequence::create(engine::FadeOut::create(0.25f), engine::RemoveSelf::create()));
}

std::string InviteFriendsNode::nextAddress() {
    std::string next = SocialManager::getNextPage();
    if (!next.empty() && fetchedPages.count(next)) {
        // The service handed out a page it already gave: paging is over.
        SocialManager::refresh();
        return std::string();
    }
    return next;
}

void InviteFriendsNode::loadFriends() {
    // Lets one request run at a time: only state 0 may start one, and onPage's delayed call sets
    // it back to 0 before loading again.
    if (loadState != 0) return;
    loadState = 1;
    const std::string next = nextAddress();
    if (!next.empty()) {
        // Recorded before the request goes out, so nextAddress recognises this address if the
        // service offers it again.
        fetchedPages.insert(next);
        // The list view is the request's liveness token (the request holds it).
        SocialManager::crossPlatformGetFriends(
            listView, next,
            [list = listView, this](const std::vector<std::string>& items) {
                // A count of 1 means that only the request still holds the list, so the panel has
                // been destroyed. This test must come before any use of the panel.
                if (list->getReferenceCount() <= 1) return;
                onPage(items);
            },
            [list = listView, this] {
                if (list->getReferenceCount() <= 1) return;
                onPageFailed();
            });
        return;
    }
    // With no next address the friends are asked for through getFriends. The panel has the only
    // strong token and the callback a weak one.
    hostPageToken = holdRef(listView);
    std::weak_ptr<engine::Ref> token = hostPageToken;
    SocialManager::getFriends([token, this](const std::vector<std::string>& items) {
        if (token.expired()) return;  // the panel is gone
        // Ends the hold on the list, and also makes a repeated answer to the same request find an
        // expired token and be ignored.
        hostPageToken.reset();
        onPage(items);
    });
}

void InviteFriendsNode::onPage(const std::vector<std::string>& items) {
    const std::vector<std::string> triples = social::wholeTriples(items);
    const std::size_t before = friends.size();
    // Each friend takes three strings: id, name and picture. Six strings give friends at i = 0 and
    // 3, and a list already holding 998 friends takes only two more.
    for (std::size_t i = 0; i + 2 < triples.size() && friends.size() < MAX_FRIENDS; i += 3) {
        Friend f;
        f.id = triples[i];
        f.name = triples[i + 1];
        f.picture = triples[i + 2];
        f.invitable = social::isInvitableId(f.id);
        // Friends who arrive while everyone is selected join the selection, so the switch stays
        // true across pages.
        f.selected = allSelected && f.invitable;
        friends.push_back(std::move(f));
    }
    const bool full = friends.size() >= MAX_FRIENDS;
    if (friends.size() != before) {
        const std::size_t n = friends.size();
        // The last row has no margin below it, so 10 friends need 10 * 125 - 5 = 1245. The list is
        // refreshed before updateRows, which places rows by the container's height.
        spacer->setContentSize({spacer->getContentSize().width, float(n) * kRowPitch - kRowMargin});
        listView->refreshView();
        updateRows(before);
    }
    if (!triples.empty()) showSelectAll();
    loadState = 2;
    if (loadingSpinner) loadingSpinner->setVisible(false);
    listView->refreshView();

    if (full) {
        // No more rows than that: paging stops here and the list says so.
        static const std::string kFull = "Showing the first " + std::to_string(MAX_FRIENDS) + " friends";
        showStatus(kFull.c_str());
        return;
    }
    if (!nextAddress().empty()) {
        runAction(engine::Sequence::create(engine::DelayTime::create(NEXT_PAGE_DELAY),
                                           engine::CallFunc::create([this] {
                                               // loadFriends returns at once in any state but 0, so
                                               // the state must be reset before the call.
                                               loadState = 0;
                                               loadFriends();
                                           })));
    }
}

void InviteFriendsNode::onPageFailed() {
    // The rows that came stay; the line says that no more came.
    if (loadingSpinner) loadingSpinner->setVisible(false);
    showStatus(friends.empty() ? kNoFriends : kNoMoreFriends);
}

void InviteFriendsNode::showSelectAll() {
    // The text names what the next tap will do, while the check box shows the present state.
    if (selectAllLabel) selectAllLabel->setString(allSelected ? kUnselectAll : kSelectAll);
    if (selectAllCheck) selectAllCheck->loadTexture(allSelected ? kCheckOn : kCheckOff);
}

void InviteFriendsNode::onItemTouchCallback(bool) {
    // Worked out from all friends, with or without a row. Those who cannot be invited are passed
    // over, so two selected friends and one not invitable count as all selected; with nobody
    // invitable the result is false.
    bool any = false, all = true;
    for (const Friend& f : friends) {
        if (!f.invitable) continue;
        any = true;
        all = all && f.selected;
    }
    allSelected = any && all;
    showSelectAll();
}

void InviteFriendsNode::toggleFriend(std::size_t index) {
    if (index >= friends.size() || !friends[index].invitable) return;
    // A visible friend is toggled through its row, so that the row's own check box follows.
    // Without a row only the stored choice changes, and show passes it on when a row takes this
    // friend.
    if (FriendNode* row = rowOf(index)) {
        row->onSelectFriendTouch();
        return;
    }
    friends[index].selected = !friends[index].selected;
    onItemTouchCallback(friends[index].selected);
}

void InviteFriendsNode::onSelectAllTouch() {
    // With nobody to invite, the switch keeps its state instead of claiming a selection that does
    // not exist.
    if (std::none_of(friends.begin(), friends.end(), [](const Friend& f) { return f.invitable; })) return;
    allSelected = !allSelected;
    for (Friend& f : friends) f.selected = f.invitable && allSelected;
    // Rows do not read the vector by themselves, so those already made are told of the change.
    for (FriendNode* row : rows) row->setChoice(allSelected);
    showSelectAll();
}

void InviteFriendsNode::onInvite() {
    // Blocks are cut by position in the list, not by the number selected. 120 friends give the
    // ranges 0-49, 50-99 and 100-119, and each range with a selected friend sends its own
    // invitation.
    for (std::size_t start = 0; start < friends.size(); start += INVITE_BLOCK) {
        const std::size_t end = std::min(friends.size(), start + INVITE_BLOCK);
        std::vector<std::string> ids;
        for (std::size_t i = start; i < end; ++i) {
            if (friends[i].selected) ids.push_back(friends[i].id);
        }
        if (ids.empty()) continue;
        int sent = 0, dropped = 0;
        const std::string list = social::formatIdList(ids, &sent, &dropped);
        if (dropped > 0 && host::isHostDebug())
            std::fprintf(stderr,
                         "glimmora: %d friend id(s) that cannot be invited left out of an invitation\n",
                         dropped);
        if (sent == 0) continue;
        // sent is captured by value for each block, so every answer is checked against the number
        // of ids in its own invitation.
        SocialManager::invite(
            [sent](const ValueMap& result) {
                // The panel may be gone by now; the reward does not need it.
                InviteFriendsNode::rewardInvitation(result, sent);
            },
            list, sent);
    }
}

void InviteFriendsNode::onInviteCallback(const ValueMap& result, int idsSent) {
    rewardInvitation(result, idsSent);
}

void InviteFriendsNode::rewardInvitation(const ValueMap& result, int idsSent) {
    auto total = result.find("total");
    // The answer must contain both keys. Only the presence of "success" is tested, not its value.
    if (result.find("success") == result.end() || total == result.end()) return;
    const std::int64_t answered = total->second.asInt(0);
    // Clamped while still 64 bits wide, so a huge total cannot wrap when it becomes an int. With 3
    // ids sent, an answer of 5 counts as 3 and -1 as 0. The inner max keeps the upper bound from
    // falling below the lower one, which std::clamp requires.
    const int n = int(std::clamp<std::int64_t>(answered, 0, std::max(0, idsSent)));
    if (GameConfig::CURRENT_LIFE <= GameConfig::MAX_LIFE) LivesClock::addInvitedLives(n);
    // Sent with the clamped count whether or not the check above let any lives be added.
    GoogleAnalyticsManager::sendEvent(AnalyticsEvent::USER_CATEGORY, AnalyticsEvent::USER_ACTION_PLAY,
                                      AnalyticsEvent::USER_LABEL_INVITE, n);
}
