#pragma once
// Banner and interstitial ads through the host. Both honour the persisted
// "ads_visible" switch (default true). Main thread.

class AdsManager {
public:
    // Asks the host to show (show && ads_visible) or hide the banner; the
    // host is called also when that is false, so a false switch hides it.
    static void showAds(bool show);
    // One interstitial, only while ads_visible is true.
    static void showFullAds();
};
