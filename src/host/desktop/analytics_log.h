#pragma once
// Analytics on the desktop: events and screen views appended as JSON lines
// to a file in the writable directory. Nothing leaves the machine.
//
//   {"time":1766455800,"type":"event","category":"USER_CATEGORY","action":"USER_ACTION_PLAY","label":"USER_LABEL_NEW_GAME","value":1}
//   {"time":1766455801,"type":"screen","name":"SCREEN_PLAY"}

#include <cstdint>
#include <functional>
#include <string>

namespace host {
class DesktopHost;
}

namespace host::desktop {

class AnalyticsLog {
public:
    using Clock = std::function<std::int64_t()>;  // seconds since the Unix epoch

    // Creates the file (empty) when it can; appends to what is there.
    AnalyticsLog(std::string path, Clock clock);

    // Defines sendEventJNI and sendScreenNameJNI on GoogleAnalyticsBridge.
    void registerWith(DesktopHost& host);

    // False when the line could not be written (the event is dropped).
    bool appendEvent(const std::string& category, const std::string& action, const std::string& label,
                     std::int64_t value);
    bool appendScreen(const std::string& name);

    const std::string& path() const { return path_; }

private:
    bool appendLine(const std::string& line);

    std::string path_;
    Clock clock_;
};

}  // namespace host::desktop
