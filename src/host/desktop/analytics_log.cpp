/*
 * Builds one JSON object per event or screen view and appends it to a file as a line. Host calls
 * reach the same append functions through the handlers set up in registerWith(), which unpack
 * their arguments by position. The file is opened and closed for each line, so only the path and
 * the clock are kept between calls.
 */
#include "host/desktop/analytics_log.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <cstdio>

#include "host/desktop/desktop_host.h"
#include "host/host_classes.h"
#include "host/utf.h"

namespace host::desktop {
namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

void writeText(Writer& writer, const char* key, const std::string& value) {
    // The writer does not check encoding by default, so broken UTF-8 would end up in the file as
    // it came.
    const std::string clean = sanitizeUtf8(value);
    writer.Key(key);
    writer.String(clean.data(), static_cast<rapidjson::SizeType>(clean.size()));
}

const std::string& stringArg(const std::vector<HostValue>& args, std::size_t i) {
    // Throws when the argument is missing or holds another type.
    return std::get<std::string>(args.at(i));
}

}  // namespace

// The body must use path_, as the parameter has been moved from by then.
AnalyticsLog::AnalyticsLog(std::string path, Clock clock) : path_(std::move(path)), clock_(std::move(clock)) {
    // The file is there from the start, so a player can see where events go.
    if (std::FILE* f = std::fopen(path_.c_str(), "a")) std::fclose(f);
}

bool AnalyticsLog::appendEvent(const std::string& category, const std::string& action,
                               const std::string& label, std::int64_t value) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.Int64(clock_());
    writer.Key("type");
    writer.String("event");
    writeText(writer, "category", category);
    writeText(writer, "action", action);
    writeText(writer, "label", label);
    writer.Key("value");
    writer.Int64(value);
    writer.EndObject();
    // The writer escapes line breaks inside strings, so the object stays on a single line.
    return appendLine(buffer.GetString());
}

bool AnalyticsLog::appendScreen(const std::string& name) {
    rapidjson::StringBuffer buffer;
    Writer writer(buffer);
    writer.StartObject();
    writer.Key("time");
    writer.Int64(clock_());
    writer.Key("type");
    writer.String("screen");
    writeText(writer, "name", name);
    writer.EndObject();
    return appendLine(buffer.GetString());
}

bool AnalyticsLog::appendLine(const std::string& line) {
    // Opened per line: a few events per game, and nothing stays open to lose.
    std::FILE* file = std::fopen(path_.c_str(), "a");
    if (!file) return false;
    const bool written = std::fputs(line.c_str(), file) >= 0 && std::fputc('\n', file) != EOF;
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, since buffered text may fail only when it is flushed here.
    return std::fclose(file) == 0 && written;
}

void AnalyticsLog::registerWith(DesktopHost& host) {
    host.define(kGoogleAnalyticsBridge, "sendEventJNI",
                "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;J)V",
                [this](const std::vector<HostValue>& args) {
                    // The result is dropped because the host method returns void, so the caller
                    // does not learn of a failed write.
                    appendEvent(stringArg(args, 0), stringArg(args, 1), stringArg(args, 2),
                                std::get<std::int64_t>(args.at(3)));
                    return HostValue{};
                });
    host.define(kGoogleAnalyticsBridge, "sendScreenNameJNI", "(Ljava/lang/String;)V",
                [this](const std::vector<HostValue>& args) {
                    appendScreen(stringArg(args, 0));
                    return HostValue{};
                });
}

}  // namespace host::desktop
