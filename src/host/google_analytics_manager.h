#pragma once
// Analytics events and screen views through the host. Main thread.

#include <string>

class GoogleAnalyticsManager {
public:
    // The value is widened to 64 bits for the host.
    static void sendEvent(const std::string& category, const std::string& action, const std::string& label,
                          int value);
    static void sendScreenName(const std::string& name);
};
