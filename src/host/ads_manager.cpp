/*
 * Forwards ad requests to static host methods, gated by a stored switch that is read again for
 * each request, so a change applies from the next one.
 */
#include "host/ads_manager.h"

#include "engine/platform/user_store.h"
#include "host/host_call.h"
#include "host/host_classes.h"
#include "model/name.h"

namespace {
bool adsVisible() { return engine::UserStore::getInstance().getBoolForKey(Name::ADS_VISIBLE, true); }
}  // namespace

void AdsManager::showAds(bool show) {
    host::callStaticVoid(host::kAdmobBridge, "showBannerJNI", "(Z)V", {show && adsVisible()});
}

void AdsManager::showFullAds() {
    if (!adsVisible()) return;
    host::callStaticVoid(host::kAdmobBridge, "showFullAdsJNI", "()V");
}
