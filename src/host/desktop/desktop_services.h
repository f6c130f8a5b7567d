#pragma once
// The desktop host: a DesktopHost with every local service registered.
//
//   auto services = host::desktop::installDesktopHost(options);  // at start-up
//   ...                                                           // game runs
//   host::setHostBackend(nullptr); services.reset();              // at exit
//
// Lifetime: the services live as long as the returned object (the installed
// backend holds it too); the friends service joins its thread on destruction.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "host/desktop/ads_service.h"
#include "host/desktop/analytics_log.h"
#include "host/desktop/desktop_host.h"
#include "host/desktop/friends_service.h"
#include "host/desktop/leaderboard_service.h"

namespace host::desktop {

struct DesktopHostOptions {
    // Where "services.sqlite" and "analytics.jsonl" go; empty: the engine's
    // writable directory.
    std::string dataDir;
    // --friends-url: the friends service root; empty or not http(s): none.
    std::string friendsUrl;
    bool leaderboardEnabled = true;
    // Wall clock in seconds since the Unix epoch; empty: the system clock.
    std::function<std::int64_t()> clock;
};

inline constexpr const char* kServicesFileName = "services.sqlite";
inline constexpr const char* kAnalyticsFileName = "analytics.jsonl";

class DesktopServices : public DesktopHost {
public:
    explicit DesktopServices(const DesktopHostOptions& options);

    AdsService& ads() { return ads_; }
    LeaderboardService& leaderboard() { return leaderboard_; }
    AnalyticsLog& analytics() { return analytics_; }
    FriendsService& friends() { return friends_; }

private:
    AdsService ads_;
    LeaderboardService leaderboard_;
    AnalyticsLog analytics_;
    FriendsService friends_;
};

// Builds the services and installs them as the host backend.
std::shared_ptr<DesktopServices> installDesktopHost(const DesktopHostOptions& options);

}  // namespace host::desktop
