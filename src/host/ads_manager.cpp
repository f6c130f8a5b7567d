#include "host/ads_manager.h"

#include "engine/platform/user_store.h"
#include "host/host_call.h"
#include "host/host_classes.h"

namespace {
constexpr const char* kAdsVisibleKey = "ads_visible";

bool adsVisible() { return engine::UserStore::getInstance().getBoolForKey(kAdsVisibleKey, true); }
}  // namespace

void AdsManager::showAds(bool show) {
    host::callStaticVoid(host::kAdmobBridge, "showBannerJNI", "(Z)V", {show && adsVisible()});
}

void AdsManager::showFullAds() {
    if (!adsVisible()) return;
    host::callStaticVoid(host::kAdmobBridge, "showFullAdsJNI", "()V");
}
