/*
 * Assembles the desktop backend: it settles the data directory and the clock, builds the services
 * from them, and registers each one's methods on the object itself. Installing shares ownership
 * between the host layer and the caller.
 */
#include "host/desktop/desktop_services.h"

#include <chrono>

#include "engine/files/file_utils.h"

namespace host::desktop {
namespace {

std::string directoryOf(const DesktopHostOptions& options) {
    std::string dir =
        options.dataDir.empty() ? engine::FileUtils::getInstance().getWritablePath() : options.dataDir;
    // File names are appended directly, so "data" becomes "data/" and then "data/services.sqlite".
    // An empty path stays empty rather than turning into the root directory.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    // Must come before the services are built, since SQLite creates a missing file but not a
    // missing directory.
    engine::FileUtils::getInstance().createDirectory(dir);
    return dir;
}

std::function<std::int64_t()> clockOf(const DesktopHostOptions& options) {
    if (options.clock) return options.clock;
    return [] {
        return std::chrono::duration_cast<std::chrono::seconds>(
                   std::chrono::system_clock::now().time_since_epoch())
            .count();
    };
}

}  // namespace

DesktopServices::DesktopServices(const DesktopHostOptions& options)
    : leaderboard_(directoryOf(options) + kServicesFileName, options.leaderboardEnabled, clockOf(options)),
      analytics_(directoryOf(options) + kAnalyticsFileName, clockOf(options)),
      friends_(options.friendsUrl) {
    ads_.registerWith(*this);
    leaderboard_.registerWith(*this);
    analytics_.registerWith(*this);
    friends_.registerWith(*this);
}

std::shared_ptr<DesktopServices> installDesktopHost(const DesktopHostOptions& options) {
    auto services = std::make_shared<DesktopServices>(options);
    setHostBackend(services);
    return services;
}

}  // namespace host::desktop
