// The invitation panel end to end: the desktop host's friends service
// talking to the local friends server on loopback, the panel's rows,
// selection and invitations, and hosts that misbehave.

#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/layer_color.h"
#include "engine/core/scene.h"
#include "engine/render/image.h"
#include "engine/render/sprite.h"
#include "engine/render/texture2d.h"
#include "engine/text/label.h"
#include "host/desktop/desktop_services.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"
#include "host/host_backend.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"
#include "host/net_fixture.h"
#include "host/social/social_manager.h"
#include "model/game_config.h"
#include "play/friend_node.h"
#include "play/invite_friends_node.h"
#include "widgets/custom_one_touch_list_view.h"

namespace {

using Strings = std::vector<std::string>;

// Opens the panel in a running scene and steps frames until friends, pictures, invitations or the
// close callback arrive. The host behind it is either the desktop services talking to a local
// server or a scripted host that answers twice. Lives are a global in GameConfig that rewards
// change, so they are saved before a test and restored after it. Tests with a server install the
// host before opening the panel, because the panel loads its friends through whichever host is
// installed.
class InviteFriendsTest : public nettest::NetFixture {
protected:
    void SetUp() override {
        NetFixture::SetUp();
        attachRenderer(720, 1280, 1000, 1800);
        scene_ = runScene();
        savedLives_ = GameConfig::CURRENT_LIFE;
        std::filesystem::create_directories("screenshots");
    }
    // The panel goes first and two frames run while its host is still installed, so its cleanup
    // can still reach it. The backend is then uninstalled before the services are destroyed.
    void TearDown() override {
        scene_->removeAllChildren();
        frames(2);
        host::setHostBackend(nullptr);
        services_.reset();
        SocialManager::refresh();
        GameConfig::CURRENT_LIFE = savedLives_;
        NetFixture::TearDown();
    }
    // The returned services are kept in services_ so that they last until TearDown. The data
    // folder is the test's own directory, which keeps files of different tests apart.
    void useFriendsServer() {
        host::desktop::DesktopHostOptions options;
        options.dataDir = dir_.string();
        options.friendsUrl = server_->root();
        services_ = host::desktop::installDesktopHost(options);
    }
    InviteFriendsNode* open() {
        InviteFriendsNode* panel = InviteFriendsNode::create([this] { ++closed_; });
        scene_->addChild(panel);
        return panel;
    }
    void shot(const std::string& name) {
        // A frame is run first so that the picture shows the changes made just before the call.
        frame();
        director()->saveScreenshot("screenshots/" + name + ".png");
    }
    static std::string label(InviteFriendsNode* p) { return p->getSelectAllLabel()->getString(); }

    engine::Scene* scene_ = nullptr;
    std::shared_ptr<host::desktop::DesktopServices> services_;
    int closed_ = 0;
    int savedLives_ = 0;
};

TEST_F(InviteFriendsTest, PagesThroughEveryFriendThenInvitesInBlocksOfFifty) {
    useFriendsServer();
    GameConfig::CURRENT_LIFE = 0;
    InviteFriendsNode* panel = open();
    frames(1);
    shot("invite_rows_arriving");
    ASSERT_TRUE(framesUntil([&] { return panel->getFriendCount() == 120 && panel->getLoadState() == 2; }));
    frames(200);  // past the next-page delay: the service has nothing more
    EXPECT_EQ(panel->getFriendCount(), 120u);
    EXPECT_EQ(server_->requestCount("/social/friends"), 3);
    for (std::size_t i = 0; i < 120; ++i) EXPECT_EQ(panel->getFriend(i).id, server_->friendList()[i].first);
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    // Rows only for the friends in view; their pictures arrive through the
    // cache, one download each, at the top and after scrolling to the end.
    EXPECT_LT(panel->getRows().size(), 20u);
    auto picturesInView = [&] {
        for (FriendNode* row : panel->getRows()) {
            if (row->getListIndex() < panel->getFriendCount() && !row->hasPicture()) return false;
        }
        return true;
    };
    ASSERT_TRUE(framesUntil(picturesInView));
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);
    shot("invite_full");
    panel->getListView()->jumpToBottom();  // the far end of the list
    frames(2);
    ASSERT_NE(panel->rowOf(119), nullptr);
    EXPECT_EQ(panel->rowOf(0), nullptr);
    EXPECT_EQ(panel->rowOf(119)->getFriendId(), "f120");
    ASSERT_TRUE(framesUntil(picturesInView));
    EXPECT_EQ(server_->requestCount("/avatars/f120.png"), 1);
    // Back at the top, the rows given back to the first friends show their
    // pictures again (those on screen: a spare row below it waits until it
    // is seen), from the cache folder, not the network.
    panel->getListView()->jumpToTop();
    frames(2);
    ASSERT_NE(panel->rowOf(0), nullptr);
    ASSERT_TRUE(framesUntil([&] {
        for (FriendNode* row : panel->getRows()) {
            if (row->getListIndex() >= panel->getFriendCount() || !row->isVisible()) continue;
            const engine::Texture2D* t = row->getAvatar()->getTexture();
            if (!row->hasPicture() || !t || !t->hasGpuCopy()) return false;
        }
        return true;
    }));
    EXPECT_EQ(panel->rowOf(0)->getFriendId(), "f1");
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);

    EXPECT_EQ(label(panel), "Select all");
    panel->onSelectAllTouch();
    EXPECT_EQ(label(panel), "Unselect all");
    panel->toggleFriend(4);
    EXPECT_EQ(label(panel), "Select all");
    EXPECT_FALSE(panel->isAllSelected());
    EXPECT_FALSE(panel->rowOf(4)->isSelected());
    panel->toggleFriend(4);
    EXPECT_EQ(label(panel), "Unselect all");
    shot("invite_selected");

    panel->onInvite();
    ASSERT_TRUE(framesUntil([&] { return server_->invitations().size() == 3; }));
    const auto sent = server_->invitations();
    EXPECT_EQ(sent[0].size() + sent[1].size() + sent[2].size(), 120u);
    std::vector<std::size_t> sizes{sent[0].size(), sent[1].size(), sent[2].size()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 50, 50}));
    ASSERT_TRUE(framesUntil([&] { return GameConfig::CURRENT_LIFE == GameConfig::MAX_LIFE; }));
    frames(10);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, GameConfig::MAX_LIFE);  // capped

    panel->close();
    ASSERT_TRUE(framesUntil([&] { return closed_ == 1; }));
    EXPECT_TRUE(kelvogamestore::ImageSync::getInstance()->getCachedPaths().empty());
}

TEST_F(InviteFriendsTest, AnInvitationPaysOneLifePerInvitedFriendOnce) {
    useFriendsServer();
    GameConfig::CURRENT_LIFE = 1;
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getFriendCount() >= 50; }));
    for (int i : {0, 7, 9}) panel->toggleFriend(std::size_t(i));
    panel->onInvite();
    ASSERT_TRUE(framesUntil([&] { return GameConfig::CURRENT_LIFE != 1; }));
    frames(20);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 4);
    ASSERT_EQ(server_->invitations().size(), 1u);
    EXPECT_EQ(server_->invitations()[0], (Strings{"f1", "f8", "f10"}));
}

TEST_F(InviteFriendsTest, RewardReadsTotalStrictlyAndClampsIt) {
    struct Case {
        int lives;
        ValueMap answer;
        int sent;
        int after;
    };
    // With a maximum of 5, 4 lives plus 3 end at 5. A total of 99 for 2 sent pays 2, so 1 becomes
    // 3. A negative total, trailing text as in "2x", or a missing success or total pays nothing. A
    // count already above the maximum, 7, is left alone rather than cut down.
    const Case cases[] = {
        {4, {{"success", "1"}, {"total", "3"}}, 3, 5},
        {1, {{"success", "1"}, {"total", "3"}}, 3, 4},
        {1, {{"success", "1"}, {"total", "99"}}, 2, 3},
        {1, {{"success", "1"}, {"total", "-4"}}, 3, 1},
        {1, {{"success", "1"}, {"total", "2x"}}, 3, 1},
        {1, {{"total", "3"}}, 3, 1},
        {1, {{"success", "1"}}, 3, 1},
        {7, {{"success", "1"}, {"total", "3"}}, 3, 7},
    };
    for (const Case& c : cases) {
        GameConfig::CURRENT_LIFE = c.lives;
        InviteFriendsNode::rewardInvitation(c.answer, c.sent);
        EXPECT_EQ(GameConfig::CURRENT_LIFE, c.after) << c.lives << " " << c.sent;
    }
}

// A host whose friend list comes in one host answer, delivered twice, with a
// stray item; its invitation answers arrive twice as well.
class TwiceAnsweringHost : public host::DesktopHost {
public:
    TwiceAnsweringHost() {
        const char* cls = host::kFacebookBridge;
        define(cls, "refreshFriendJNI", "()V",
               [](const std::vector<host::HostValue>&) { return host::HostValue{}; });
        define(cls, "getNextPageJNI", "()Ljava/lang/String;",
               [](const std::vector<host::HostValue>&) { return host::HostValue{std::string()}; });
        define(cls, "getFriendsJNI", "(J)V", [](const std::vector<host::HostValue>& args) {
            const auto handle = std::get<std::int64_t>(args.at(0));
            const Strings friends{"1", "Ann", "", "b'c]", "Bob", "", "3", "Cy", "", "4"};
            JavaCppBridge::postVectorCallback(handle, friends);
            JavaCppBridge::postVectorCallback(handle, friends);
            return host::HostValue{};
        });
        define(cls, "inviteFriendsJNI", "(JLjava/lang/String;I)V",
               [this](const std::vector<host::HostValue>& args) {
                   const auto handle = std::get<std::int64_t>(args.at(0));
                   lists.push_back(std::get<std::string>(args.at(1)));
                   counts.push_back(std::get<std::int32_t>(args.at(2)));
                   ValueMap answer{{"success", "1"}, {"total", std::to_string(counts.back())}};
                   JavaCppBridge::postMapCallback(handle, answer);
                   JavaCppBridge::postMapCallback(handle, answer);
                   return host::HostValue{};
               });
    }
    Strings lists;
    std::vector<int> counts;
};

TEST_F(InviteFriendsTest, HostAnswersAreTakenOnceAndIdsCannotReshapeTheList) {
    auto hostBackend = std::make_shared<TwiceAnsweringHost>();
    host::setHostBackend(hostBackend);
    GameConfig::CURRENT_LIFE = 1;
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getLoadState() == 2; }));
    frames(10);
    ASSERT_EQ(panel->getFriendCount(), 3u);  // whole triples, one answer
    panel->onSelectAllTouch();
    panel->onInvite();
    frames(10);
    ASSERT_EQ(hostBackend->lists.size(), 1u);
    EXPECT_EQ(hostBackend->lists[0], "['1','3']");  // the id with a quote and a bracket is left out
    EXPECT_EQ(hostBackend->counts[0], 2);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, 3);  // the repeated answer paid nothing
}

TEST_F(InviteFriendsTest, AFailedPageLeavesThePanelUsable) {
    useFriendsServer();
    server_->stop();
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
    frames(30);
    EXPECT_EQ(panel->getLoadState(), 1);
    EXPECT_EQ(panel->getFriendCount(), 0u);
    // The spinner ends and a line says why.
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    EXPECT_EQ(panel->getStatusLabel()->getString(), "Friends could not be loaded");
    panel->onSelectAllTouch();  // nothing to select: no effect
    EXPECT_EQ(label(panel), "Select all");
    shot("invite_failed");
    panel->close();
    ASSERT_TRUE(framesUntil([&] { return closed_ == 1; }));
}

// A friends service that answers friend pages as the test says (the
// address's "after" parameter, or 0), on loopback.
class HostilePages {
public:
    using Page = std::function<std::string(int after)>;
    explicit HostilePages(Page page) : page_(std::move(page)) {
        server_.Get("/social/friends", [this](const httplib::Request& req, httplib::Response& res) {
            ++pages_;
            const int after = req.has_param("after") ? std::atoi(req.get_param_value("after").c_str()) : 0;
            res.set_content(page_(after), "application/json");
        });
        server_.set_keep_alive_max_count(1);  // stop() then waits on no idle connection
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (port_ > 0 && !server_.is_running()) std::this_thread::yield();
    }
    ~HostilePages() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    std::string root() const { return "http://127.0.0.1:" + std::to_string(port_) + "/social"; }
    int pages() const { return pages_; }

private:
    Page page_;
    httplib::Server server_;
    std::thread thread_;
    int port_ = 0;
    std::atomic<int> pages_{0};
};

class HostileInviteTest : public InviteFriendsTest {
protected:
    void useHostile(HostilePages& pages) {
        host::desktop::DesktopHostOptions options;
        options.dataDir = dir_.string();
        options.friendsUrl = pages.root();
        services_ = host::desktop::installDesktopHost(options);
    }
    // A page of friends from..from+count-1 ("idN", "Name N"), with a next
    // page when next is true.
    static std::string page(const HostilePages& pages, int from, int count, bool next) {
        std::string body = R"({"data":[)";
        for (int i = from; i < from + count; ++i) {
            if (i > from) body += ',';
            body += R"({"id":"id)" + std::to_string(i) + R"(","name":"Name )" + std::to_string(i) + R"("})";
        }
        body += "]";
        if (next)
            body += R"(,"paging":{"next":")" + pages.root() +
                    "/friends?after=" + std::to_string(from + count) + R"("})";
        return body + "}";
    }
};

TEST_F(HostileInviteTest, APageNestedFarTooDeepEndsTheSpinnerWithALine) {
    // 150,000 brackets (150 KB): a recursive parse runs off the stack.
    HostilePages pages(
        [](int) { return R"({"data":[{"id":"1","name":"A","x":)" + std::string(150000, '[') + "}]}"; });
    useHostile(pages);
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return !panel->getStatusLabel()->getString().empty(); }));
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    EXPECT_EQ(panel->getStatusLabel()->getString(), "Friends could not be loaded");
    EXPECT_EQ(panel->getFriendCount(), 0u);
}

TEST_F(HostileInviteTest, ANameThatCannotBeShownKeepsThePageAndEndsTheSpinner) {
    HostilePages pages([](int) {
        return std::string(
            R"({"data":[{"id":"1","name":"Ann"},{"id":"2","name":"B\ud800b"},{"id":"3","name":"Cy"}]})");
    });
    useHostile(pages);
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getLoadState() == 2; }));
    ASSERT_EQ(panel->getFriendCount(), 3u);
    EXPECT_EQ(panel->getFriend(1).name,
              "B\xEF\xBF\xBD"
              "b");
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    EXPECT_EQ(panel->getStatusLabel()->getString(), "");
}

TEST_F(HostileInviteTest, AnEndlessListStopsAtItsCapWithRowsOnlyForTheFriendsInView) {
    // Every page hands out 500 more and the address of yet another page.
    HostilePages* self = nullptr;
    HostilePages pages([&self](int after) { return page(*self, after, 500, true); });
    self = &pages;
    useHostile(pages);
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getFriendCount() == InviteFriendsNode::MAX_FRIENDS; }));
    frames(400);  // two next-page delays and more
    EXPECT_EQ(panel->getFriendCount(), InviteFriendsNode::MAX_FRIENDS);
    EXPECT_EQ(pages.pages(), 2);  // paging stopped at the cap
    EXPECT_EQ(panel->getStatusLabel()->getString(), "Showing the first 1000 friends");
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    // A frame costs the rows in view, not the friends: a handful of rows,
    // and scrolling through the whole list makes no more.
    const std::size_t rows = panel->getRows().size();
    EXPECT_LT(rows, 20u);
    CustomOneTouchListView* list = panel->getListView();
    const float range = list->getMaxScrollOffset();
    EXPECT_NEAR(range, 1000 * 125 - 5 - list->getContentSize().height, 1.0f);
    const auto live = engine::Ref::liveObjects();
    for (float offset = 0; offset <= range; offset += 997) {
        list->setInnerContainerPosition({0, -range + offset});
        frame();
        // The rows show the friends at this place of the list.
        const std::size_t top = std::size_t(offset / 125);
        ASSERT_NE(panel->rowOf(top), nullptr) << offset;
        EXPECT_EQ(panel->rowOf(top)->getFriendId(), "id" + std::to_string(top));
    }
    EXPECT_EQ(panel->getRows().size(), rows);
    EXPECT_LT(engine::Ref::liveObjects(), live + 200);  // pictures' requests at most, no new rows
    shot("invite_capped");

    // Selecting all reaches every friend, shown or not.
    panel->onSelectAllTouch();
    EXPECT_TRUE(panel->getFriend(0).selected && panel->getFriend(999).selected);
    panel->toggleFriend(999);
    EXPECT_EQ(label(panel), "Select all");
}

TEST_F(HostileInviteTest, FriendsWhoseIdCannotBeInvitedCannotBeSelected) {
    HostilePages pages([](int) {
        return std::string(R"({"data":[{"id":"ok-1","name":"Ann"},{"id":"a b","name":"Spaced"},)"
                           R"({"id":"x.y","name":"Dotted"},{"id":"ok_2","name":"Bo"}]})");
    });
    useHostile(pages);
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getLoadState() == 2; }));
    ASSERT_EQ(panel->getFriendCount(), 4u);
    frames(2);
    ASSERT_NE(panel->rowOf(1), nullptr);
    EXPECT_FALSE(panel->rowOf(1)->isSelectable());
    panel->rowOf(1)->onSelectFriendTouch();
    panel->toggleFriend(2);
    EXPECT_FALSE(panel->getFriend(1).selected || panel->getFriend(2).selected);
    EXPECT_FALSE(panel->rowOf(1)->isSelected());
    // Selecting the two that can be invited is selecting all.
    panel->toggleFriend(0);
    panel->toggleFriend(3);
    EXPECT_TRUE(panel->isAllSelected());
    EXPECT_EQ(label(panel), "Unselect all");
    panel->onSelectAllTouch();
    panel->onSelectAllTouch();
    EXPECT_FALSE(panel->getFriend(1).selected);
    EXPECT_FALSE(panel->rowOf(2)->isSelected());
}

TEST_F(InviteFriendsTest, OpenedOverAPanelItIsDrawnAboveIt) {
    useFriendsServer();
    // A game-over panel: its veil and board at z 60 and 61.
    auto* layer = engine::Node::create();
    scene_->addChild(layer);
    const engine::Size screen = director()->getVisibleSize();
    layer->addChild(engine::LayerColor::create(engine::Color4B(0, 0, 0, 255), screen.width, screen.height),
                    60);
    layer->addChild(engine::Node::create(), 61);
    InviteFriendsNode* panel = InviteFriendsNode::create(nullptr);
    layer->addChild(panel);
    frames(1);
    EXPECT_GT(panel->getLocalZOrder(), 61);
    ASSERT_TRUE(framesUntil([&] { return panel->getFriendCount() > 0; }));
    frames(60);
    shot("invite_over_panel");
    // The black veil is under the panel: its list's rows are seen.
    engine::Image* picture = director()->getRenderer()->readPixels();
    ASSERT_NE(picture, nullptr);
    const std::uint8_t* px =
        picture->getData() +
        (std::size_t(picture->getHeight() / 2) * picture->getWidth() + picture->getWidth() / 2) * 4;
    EXPECT_GT(int(px[0]) + px[1] + px[2], 300);
}

TEST_F(InviteFriendsTest, RowsFadeOutWithThePanel) {
    useFriendsServer();
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getFriendCount() > 0; }));
    frames(150);  // the rows have faded in, one after another
    ASSERT_FALSE(panel->getRows().empty());
    FriendNode* row = panel->getRows().front();
    EXPECT_EQ(row->getDisplayedOpacity(), 255);
    panel->close();
    frames(8);  // about half the fade
    EXPECT_LT(panel->getDisplayedOpacity(), 200);
    for (FriendNode* r : panel->getRows()) EXPECT_LT(r->getDisplayedOpacity(), 200);
}

TEST_F(InviteFriendsTest, ClosingWhileAPageIsOnItsWayAddsNothingAndLeaksNothing) {
    useFriendsServer();
    // Waits until no request, decode or posted answer is left and the object
    // count has held still for a while: late answers only let go of things.
    auto settle = [&] {
        auto last = engine::Ref::liveObjects();
        int still = 0;
        return framesUntil([&] {
            const auto now = engine::Ref::liveObjects();
            const bool idle = engine::HttpClient::getInstance()->pendingCount() == 0 &&
                              kelvogamestore::ImageSync::getInstance()->pendingCount() == 0 &&
                              engine::MainThreadQueue::getInstance().pending() == 0;
            // Anything pending or a changed object count starts the count again, so 60 quiet
            // frames in a row are needed.
            still = idle && now == last ? still + 1 : 0;
            last = now;
            return still >= 60;
        });
    };
    auto cycle = [&] {
        InviteFriendsNode* panel = open();
        panel->close();
        // Read after close(), so the wait relies on the callback arriving in a later frame and not
        // from inside close().
        const int before = closed_;
        ASSERT_TRUE(framesUntil([&] { return closed_ == before + 1; }));
        ASSERT_TRUE(settle());
    };
    cycle();  // warms the caches (pictures, fonts, the downloader)
    cycle();
    // Measured after two warm-up rounds, so what the caches keep is already included. The final
    // count may be lower, since late releases can still shrink it, but two more rounds must not
    // raise it.
    const auto live = engine::Ref::liveObjects();
    cycle();
    cycle();
    EXPECT_LE(engine::Ref::liveObjects(), live);
    EXPECT_EQ(closed_, 4);
}

}  // namespace
