// The leaderboard's own view: a viewer the game installs is shown instead
// of the message box, and only while the leaderboard is available.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/system/message_box.h"
#include "host/desktop/desktop_services.h"
#include "host/game_sharing.h"
#include "host/host_call.h"
#include "platform/temp_dir.h"

namespace {

// Makes the same kind of call twice against a desktop host, once with the leaderboard enabled and
// once with it disabled. The first call has a viewer that records the number it is given, the
// second comes after the viewer is removed. Captured stderr tells whether the message box was
// used, since in headless mode its text is read from there.
TEST(LeaderboardViewer, ReplacesTheMessageBoxWhileTheLeaderboardIsAvailable) {
    engine::setHeadless(true);
    GameSharing::initGameSharing();
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled);
        TempDir dir;
        host::desktop::DesktopHostOptions options;
        options.dataDir = dir.path();
        options.leaderboardEnabled = enabled;
        options.clock = [] { return std::int64_t(1766455800); };
        auto services = host::desktop::installDesktopHost(options);
        std::vector<int> shown;
        services->leaderboard().setViewer([&shown](int leaderboard) { shown.push_back(leaderboard); });

        testing::internal::CaptureStderr();
        GameSharing::ShowLeaderboards(2);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "no message box";
        EXPECT_EQ(shown, enabled ? std::vector<int>{2} : std::vector<int>{});

        // An empty function removes the viewer. With the leaderboard enabled the next call must
        // then print the box; with it disabled the box text must stay absent.
        services->leaderboard().setViewer({});
        testing::internal::CaptureStderr();
        GameSharing::ShowLeaderboards(0);
        const std::string box = testing::internal::GetCapturedStderr();
        EXPECT_EQ(box.find("[message] Leaderboard") != std::string::npos, enabled) << box;
        // The backend is process-wide, so it is unset before this pass's services go out of scope.
        host::setHostBackend(nullptr);
    }
}

}  // namespace
