/*
 * Answers the two ad calls by recording them in atomics; the handlers capture this, so the object
 * must live as long as the host may call them.
 */
#include "host/desktop/ads_service.h"

#include "host/desktop/desktop_host.h"
#include "host/host_classes.h"

namespace host::desktop {

void AdsService::registerWith(DesktopHost& host) {
    host.define(kAdmobBridge, "showBannerJNI", "(Z)V", [this](const std::vector<HostValue>& args) {
        banner_.store(std::get<bool>(args.at(0)));
        return HostValue{};
    });
    host.define(kAdmobBridge, "showFullAdsJNI", "()V", [this](const std::vector<HostValue>&) {
        interstitials_.fetch_add(1);
        return HostValue{};
    });
}

}  // namespace host::desktop
