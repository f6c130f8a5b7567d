// The invitation panel end to end: the desktop host's friends service
// talking to the local friends server on loopback, the panel's rows,
// selection and invitations, and hosts that misbehave.

#include "host/social/invite_friends_node.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/scene.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "host/desktop/desktop_services.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"
#include "host/host_backend.h"
#include "host/host_classes.h"
#include "host/java_cpp_bridge.h"
#include "host/net_fixture.h"
#include "host/social/friend_node.h"
#include "host/social/social_manager.h"
#include "model/game_config.h"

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

// Follows 120 friends through three page requests, picture loading, selection and invitation.
// Lives start at 0, so reaching the maximum can only come from the rewards.
TEST_F(InviteFriendsTest, PagesThroughEveryFriendThenInvitesInBlocksOfFifty) {
    useFriendsServer();
    GameConfig::CURRENT_LIFE = 0;
    InviteFriendsNode* panel = open();
    frames(1);
    shot("invite_rows_arriving");
    ASSERT_TRUE(framesUntil([&] { return panel->getFriends().size() == 120 && panel->getLoadState() == 2; }));
    frames(200);  // past the next-page delay: the service has nothing more
    EXPECT_EQ(panel->getFriends().size(), 120u);
    EXPECT_EQ(server_->requestCount("/social/friends"), 3);
    // Rows must stand in the order of the server's list, not merely be complete.
    for (std::size_t i = 0; i < 120; ++i) EXPECT_EQ(panel->getFriends()[i]->getFriendId(), server_->friendList()[i].first);
    EXPECT_FALSE(panel->getLoadingSpinner()->isVisible());
    // The pictures arrive through the cache, one download each.
    ASSERT_TRUE(framesUntil([&] {
        int shown = 0;
        for (FriendNode* row : panel->getFriends()) shown += row->hasPicture() ? 1 : 0;
        return shown == 120;
    }));
    EXPECT_EQ(server_->requestCount("/avatars/f1.png"), 1);
    shot("invite_full");

    EXPECT_EQ(label(panel), "Select all");
    panel->onSelectAllTouch();
    EXPECT_EQ(label(panel), "Unselect all");
    // Unselecting one row out of 120 is enough to turn the label back to "Select all", and
    // selecting it again restores "Unselect all".
    panel->getFriends()[4]->onSelectFriendTouch();
    EXPECT_EQ(label(panel), "Select all");
    EXPECT_FALSE(panel->isAllSelected());
    panel->getFriends()[4]->onSelectFriendTouch();
    EXPECT_EQ(label(panel), "Unselect all");
    shot("invite_selected");

    panel->onInvite();
    ASSERT_TRUE(framesUntil([&] { return server_->invitations().size() == 3; }));
    const auto sent = server_->invitations();
    EXPECT_EQ(sent[0].size() + sent[1].size() + sent[2].size(), 120u);
    // The three invitations may reach the server in any order, so the sizes are sorted before
    // comparing: 120 friends make 50 + 50 + 20.
    std::vector<std::size_t> sizes{sent[0].size(), sent[1].size(), sent[2].size()};
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, (std::vector<std::size_t>{20, 50, 50}));
    ASSERT_TRUE(framesUntil([&] { return GameConfig::CURRENT_LIFE == GameConfig::MAX_LIFE; }));
    frames(10);
    EXPECT_EQ(GameConfig::CURRENT_LIFE, GameConfig::MAX_LIFE);  // capped

    panel->close();
    ASSERT_TRUE(framesUntil([&] { return closed_ == 1; }));
    // Closing the panel also empties the list of cached picture paths.
    EXPECT_TRUE(kelvogamestore::ImageSync::getInstance()->getCachedPaths().empty());
}

TEST_F(InviteFriendsTest, AnInvitationPaysOneLifePerInvitedFriendOnce) {
    useFriendsServer();
    GameConfig::CURRENT_LIFE = 1;
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getFriends().size() >= 50; }));
    // Rows count from 0 and ids from 1, so rows 0, 7 and 9 are f1, f8 and f10. Three invitations
    // on top of 1 life give 4.
    for (int i : {0, 7, 9}) panel->getFriends()[std::size_t(i)]->onSelectFriendTouch();
    panel->onInvite();
    ASSERT_TRUE(framesUntil([&] { return GameConfig::CURRENT_LIFE != 1; }));
    // Leaves time for a second payment to show before the exact value is checked.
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
    // Registers handlers for the four calls the panel makes. Those that answer later receive a
    // callback handle as their first argument and post to it twice before returning, so the second
    // post meets a handle that was already used.
    TwiceAnsweringHost() {
        const char* cls = host::kFacebookBridge;
        define(cls, "refreshFriendJNI", "()V", [](const std::vector<host::HostValue>&) { return host::HostValue{}; });
        define(cls, "getNextPageJNI", "()Ljava/lang/String;",
               [](const std::vector<host::HostValue>&) { return host::HostValue{std::string()}; });
        define(cls, "getFriendsJNI", "(J)V", [](const std::vector<host::HostValue>& args) {
            const auto handle = std::get<std::int64_t>(args.at(0));
            // Read in threes this gives the ids 1, b'c] and 3, with the final "4" left over as an
            // incomplete group.
            const Strings friends{"1", "Ann", "", "b'c]", "Bob", "", "3", "Cy", "", "4"};
            JavaCppBridge::postVectorCallback(handle, friends);
            JavaCppBridge::postVectorCallback(handle, friends);
            return host::HostValue{};
        });
        // The handler may capture this because it is stored in the host it points to.
        define(cls, "inviteFriendsJNI", "(JLjava/lang/String;I)V", [this](const std::vector<host::HostValue>& args) {
            const auto handle = std::get<std::int64_t>(args.at(0));
            lists.push_back(std::get<std::string>(args.at(1)));
            counts.push_back(std::get<std::int32_t>(args.at(2)));
            // Reports as many successes as were asked for, so the reward follows the count the
            // panel sent.
            ValueMap answer{{"success", "1"}, {"total", std::to_string(counts.back())}};
            JavaCppBridge::postMapCallback(handle, answer);
            JavaCppBridge::postMapCallback(handle, answer);
            return host::HostValue{};
        });
    }
    // Grows in step with counts, one entry in both per invitation call.
    Strings lists;
    std::vector<int> counts;
};

// Three rows are selected but one id is unfit for the quoted list, so two are sent and the count
// says 2. One reward of 2 on top of 1 life gives 3; paying for the repeated answer as well would
// give 5.
TEST_F(InviteFriendsTest, HostAnswersAreTakenOnceAndIdsCannotReshapeTheList) {
    auto hostBackend = std::make_shared<TwiceAnsweringHost>();
    host::setHostBackend(hostBackend);
    GameConfig::CURRENT_LIFE = 1;
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return panel->getLoadState() == 2; }));
    frames(10);
    ASSERT_EQ(panel->getFriends().size(), 3u);  // whole triples, one answer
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
    // Stopped after the address was handed to the services, so the panel asks a port where nobody
    // answers.
    server_->stop();
    InviteFriendsNode* panel = open();
    ASSERT_TRUE(framesUntil([&] { return engine::HttpClient::getInstance()->pendingCount() == 0; }));
    frames(30);
    // The state stays at 1 instead of reaching the 2 of a finished list, and the spinner stays
    // visible with it.
    EXPECT_EQ(panel->getLoadState(), 1);
    EXPECT_TRUE(panel->getFriends().empty());
    EXPECT_TRUE(panel->getLoadingSpinner()->isVisible());
    panel->onSelectAllTouch();  // nothing to select: no effect
    EXPECT_EQ(label(panel), "Select all");
    shot("invite_failed");
    panel->close();
    ASSERT_TRUE(framesUntil([&] { return closed_ == 1; }));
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
