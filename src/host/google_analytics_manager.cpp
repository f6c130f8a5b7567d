/*
 * Passes analytics events and screen names to static methods of the host's analytics bridge, with
 * no result returned to the caller.
 */
#include "host/google_analytics_manager.h"

#include <cstdint>

#include "host/host_call.h"
#include "host/host_classes.h"

void GoogleAnalyticsManager::sendEvent(const std::string& category, const std::string& action,
                                       const std::string& label, int value) {
    // The J in the signature stands for a 64-bit long, so value must be passed as int64_t and not
    // as int.
    host::callStaticVoid(host::kGoogleAnalyticsBridge, "sendEventJNI",
                         "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                         {category, action, label, static_cast<std::int64_t>(value)});
}

void GoogleAnalyticsManager::sendScreenName(const std::string& name) {
    host::callStaticVoid(host::kGoogleAnalyticsBridge, "sendScreenNameJNI", "(Ljava/lang/String;)V", {name});
}
