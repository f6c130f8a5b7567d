#pragma once
// Ads on the desktop: there is no ad network, so the requests are kept as
// state (banner shown or hidden, interstitials asked for) that the game may
// show as nothing or draw a placeholder from.

#include <atomic>

namespace host {
class DesktopHost;
}

namespace host::desktop {

class AdsService {
public:
    // Defines showBannerJNI and showFullAdsJNI on the AdmobBridge class.
    void registerWith(DesktopHost& host);

    bool bannerVisible() const { return banner_.load(); }
    int interstitialsShown() const { return interstitials_.load(); }

private:
    std::atomic<bool> banner_{false};
    std::atomic<int> interstitials_{0};
};

}  // namespace host::desktop
