// The game's service calls against the desktop host: ads as state, the local
// leaderboard in its SQLite file, analytics as JSON lines.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/platform/user_store.h"
#include "engine/system/message_box.h"
#include "host/ads_manager.h"
#include "host/analytics_event.h"
#include "host/desktop/desktop_services.h"
#include "host/game_sharing.h"
#include "host/google_analytics_manager.h"
#include "host/host_call.h"

namespace {

namespace fs = std::filesystem;
using host::desktop::DesktopHostOptions;
using host::desktop::DesktopServices;

// Drives the game's ads, sharing and analytics calls through an installed desktop host, then
// checks the host's state, its score database and its analytics file. Each test gets a fresh
// temporary directory and a clock moved by hand, so stored times can be compared exactly. The
// static calls go to the installed backend, while services_ lets a test look inside that same
// host. The host must be removed before its directory is deleted; restarting it mid-test on the
// same directory shows what survives on disk.
constexpr std::int64_t kStart = 1766455800;  // 2025-12-23 02:10 UTC

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the X's in place, so this must be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/glimmora-host-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        engine::setHeadless(true);
        // The switch lives in a singleton store that outlives a test. The ads test leaves it
        // false, so it is set back here.
        engine::UserStore::getInstance().setBoolForKey("ads_visible", true);
        GameSharing::initGameSharing();
        install();
    }
    void TearDown() override {
        uninstall();
        fs::remove_all(dir_);
    }

    void install(bool leaderboard = true) {
        DesktopHostOptions options;
        options.dataDir = dir_;
        options.leaderboardEnabled = leaderboard;
        // Reads now_ at each call, so a test moves the host's time simply by changing the field.
        options.clock = [this] { return now_; };
        services_ = host::desktop::installDesktopHost(options);
    }
    // The global backend is cleared before the last fixture reference goes, so static calls stop
    // reaching the host before services_ lets go of it.
    void uninstall() {
        host::setHostBackend(nullptr);
        services_.reset();
    }
    // dir_ and now_ are kept, so the new host finds the files the former one left, while state
    // held in memory is gone. References taken from services_ earlier must not be used afterwards.
    void restart(bool leaderboard = true) {
        uninstall();
        install(leaderboard);
    }

    // A missing file gives an empty list. Splitting at newlines means that an unescaped newline
    // inside a record would show up as an extra line.
    std::vector<std::string> analyticsLines() const {
        std::ifstream in(dir_ + "/analytics.jsonl");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    std::string dir_;
    std::int64_t now_ = kStart;
    std::shared_ptr<DesktopServices> services_;
};

TEST_F(DesktopHostTest, AdsAreKeptAsStateAndFollowTheSwitch) {
    auto& ads = services_->ads();
    AdsManager::showAds(true);
    EXPECT_TRUE(ads.bannerVisible());
    AdsManager::showFullAds();
    AdsManager::showFullAds();
    EXPECT_EQ(ads.interstitialsShown(), 2);
    AdsManager::showAds(false);
    EXPECT_FALSE(ads.bannerVisible());

    // The banner is put up again first, so that the later call has something to hide: with the
    // switch off, even showAds(true) must take it down.
    AdsManager::showAds(true);
    engine::UserStore::getInstance().setBoolForKey("ads_visible", false);
    AdsManager::showAds(true);
    EXPECT_FALSE(ads.bannerVisible()) << "a false switch hides the banner";
    // Full-screen ads obey the same switch, so the count stays at 2.
    AdsManager::showFullAds();
    EXPECT_EQ(ads.interstitialsShown(), 2);
}

TEST_F(DesktopHostTest, ScoresAndAchievementsAreRecordedWithTheirTime) {
    EXPECT_TRUE(GameSharing::IsGPGAvailable());
    GameSharing::SubmitScore(800, 0);
    // The 800 is stamped 02:10; both later scores and the achievement are stamped 02:11.
    now_ += 60;
    GameSharing::SubmitScore(1200, 0);
    // The second argument picks the board. This score must not appear among the two of board 0.
    GameSharing::SubmitScore(5, 1);
    GameSharing::UnlockAchivement(4);

    auto& store = services_->leaderboard().store();
    const auto top = store.topScores(0, 10);
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0].score, 1200);
    EXPECT_EQ(top[0].submittedAt, kStart + 60);
    EXPECT_EQ(top[1].score, 800);
    EXPECT_EQ(store.topScores(1, 10).size(), 1u);
    const auto achievements = store.achievements();
    ASSERT_EQ(achievements.size(), 1u);
    EXPECT_EQ(achievements[0].id, 4);
    EXPECT_EQ(achievements[0].progress, 100);

    testing::internal::CaptureStderr();
    GameSharing::ShowLeaderboards(0);
    GameSharing::ShowAchievementsUI();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[message] Leaderboard: 1. 1200  2025-12-23 02:11 UTC\n2. 800  2025-12-23 02:10 UTC\n"
              "[message] Achievements: Achievement 4: 100%  2025-12-23 02:11 UTC\n");
}

TEST_F(DesktopHostTest, LocalLeaderboardSurvivesARestartAndShowsTheTopTen) {
    // Twelve scores, one second apart: two more than the screen shows.
    for (int score = 100; score <= 1200; score += 100) {
        GameSharing::SubmitScore(score, 0);
        ++now_;
    }
    restart();
    // A limit of 100 is well above twelve, so this counts what is stored and not what a top ten
    // would cut off.
    const auto top = services_->leaderboard().store().topScores(0, 100);
    ASSERT_EQ(top.size(), 12u);
    EXPECT_EQ(top.front().score, 1200);

    testing::internal::CaptureStderr();
    GameSharing::ShowLeaderboards(0);
    const std::string shown = testing::internal::GetCapturedStderr();
    // rfind with position 0 can match only at the start of the text, which makes this a
    // starts-with check.
    EXPECT_EQ(shown.rfind("[message] Leaderboard: 1. 1200", 0), 0u) << shown;
    // Rank 10 is 1200 - 9 * 100 = 300. The trailing space keeps a longer number such as 3000 from
    // matching.
    EXPECT_NE(shown.find("\n10. 300 "), std::string::npos) << shown;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), '\n'), 10) << "only the top ten: " << shown;
}

TEST_F(DesktopHostTest, UnavailableLeaderboardDropsScoresAndReportsScreens) {
    struct Case {
        const char* name;
        std::function<void()> makeUnavailable;
    };
    const Case cases[] = {
        {"switched off", [this] { restart(false); }},
        {"file cannot be opened",
         [this] {
             // The host goes first, so that its files are no longer in use when the directory is
             // deleted.
             uninstall();
             fs::remove_all(dir_);
             fs::create_directories(dir_ + "/services.sqlite");  // a directory where the file should be
             install();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.makeUnavailable();
        EXPECT_FALSE(GameSharing::IsGPGAvailable());
        int errors = 0;
        // The handler holds a reference to the local counter, so it has to be replaced before this
        // pass of the loop ends; ActivateStdErrorHandler() does that.
        GameSharing::SetErrorHandler([&errors] { ++errors; });
        GameSharing::SubmitScore(900, 0);
        GameSharing::ShowLeaderboards(0);
        GameSharing::UnlockAchivement(1);
        EXPECT_EQ(errors, 2);
        GameSharing::ActivateStdErrorHandler();
        testing::internal::CaptureStderr();
        GameSharing::ShowLeaderboards(0);
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[message] Error: A problem with Google Play Games was encountered.\n");
        // The store can still be queried while unavailable, and answers with an empty list.
        EXPECT_TRUE(services_->leaderboard().store().topScores(0, 10).empty());
    }
    restart();
    EXPECT_TRUE(services_->leaderboard().store().topScores(0, 10).empty()) << "nothing was stored meanwhile";
}

TEST_F(DesktopHostTest, AnalyticsAreAppendedAsJsonLines) {
    GoogleAnalyticsManager::sendScreenName(AnalyticsEvent::SCREEN_MENU);
    now_ += 5;
    GoogleAnalyticsManager::sendEvent(AnalyticsEvent::USER_CATEGORY, AnalyticsEvent::USER_ACTION_PLAY,
                                      AnalyticsEvent::USER_LABEL_NEW_GAME, 1);
    // A quote and a newline have to be escaped to keep the record on one line, and the byte FF can
    // never occur in valid UTF-8.
    GoogleAnalyticsManager::sendEvent("quote \" and\nnewline", "bad \xFF byte", "", -3);

    const auto lines = analyticsLines();
    ASSERT_EQ(lines.size(), 3u);
    rapidjson::Document doc;
    ASSERT_FALSE(doc.Parse(lines[0].c_str()).HasParseError());
    EXPECT_STREQ(doc["type"].GetString(), "screen");
    EXPECT_STREQ(doc["name"].GetString(), "SCREEN_MENU");
    EXPECT_EQ(doc["time"].GetInt64(), kStart);

    ASSERT_FALSE(doc.Parse(lines[1].c_str()).HasParseError());
    EXPECT_STREQ(doc["type"].GetString(), "event");
    EXPECT_STREQ(doc["category"].GetString(), "USER_CATEGORY");
    EXPECT_STREQ(doc["action"].GetString(), "USER_ACTION_PLAY");
    EXPECT_STREQ(doc["label"].GetString(), "USER_LABEL_NEW_GAME");
    EXPECT_EQ(doc["value"].GetInt64(), 1);
    EXPECT_EQ(doc["time"].GetInt64(), kStart + 5);

    ASSERT_FALSE(doc.Parse(lines[2].c_str()).HasParseError());
    EXPECT_STREQ(doc["category"].GetString(), "quote \" and\nnewline");
    // EF BF BD is U+FFFD, the replacement character, put in place of the invalid byte so that the
    // line stays readable JSON.
    EXPECT_STREQ(doc["action"].GetString(), "bad \xEF\xBF\xBD byte");
    EXPECT_EQ(doc["value"].GetInt64(), -3);

    restart();
    GoogleAnalyticsManager::sendScreenName(AnalyticsEvent::SCREEN_PLAY);
    EXPECT_EQ(analyticsLines().size(), 4u) << "lines are appended across runs";
}

}  // namespace
