/*
 * Serves friend pages, invitations and avatar pictures over HTTP, with pictures drawn and
 * PNG-encoded here when no file supplies them. The constructor fills the friend list and registers
 * the routes, start() binds and listens on a separate thread, and stop() wakes stalled requests
 * before joining it. Handlers run on pool threads, so the counters, invitations and avatar cache
 * are guarded by one mutex, which is not recursive: the methods that lock it must be called
 * without it held. The friend list needs no lock because it does not change after construction.
 */
#include "friends_server.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <zlib.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>

#include "engine/base/json_parse.h"

namespace friends_server {
namespace {

// Writes the high byte first, the order PNG uses for its integers: 96 becomes 00 00 00 60 in hex.
void put32(std::string& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out += char((v >> shift) & 0xff);
}

// A PNG chunk is length, type, data, checksum. The length counts the data alone, while the CRC
// covers type and data, so those two are joined in body first. type must point to at least four
// characters.
void chunk(std::string& out, const char* type, const std::string& data) {
    put32(out, std::uint32_t(data.size()));
    std::string body(type, 4);
    body += data;
    out += body;
    put32(out, std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(body.data()), uInt(body.size()))));
}

// A w × h RGBA picture as PNG bytes.
std::string encodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    // PNG expects a filter byte ahead of each row, so a row takes w * 4 + 1 bytes: 385 for a width
    // of 96.
    std::string raw;
    raw.reserve(std::size_t(h) * (w * 4 + 1));
    for (int y = 0; y < h; ++y) {
        raw += char(0);  // no filter
        raw.append(reinterpret_cast<const char*>(&rgba[std::size_t(y) * w * 4]), std::size_t(w) * 4);
    }
    // size goes in as the room available and comes back as the bytes used, so the string is first
    // made for the worst case and then cut; the unused tail would otherwise end up inside IDAT.
    uLongf size = compressBound(uLong(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              uLong(raw.size()), 6);
    packed.resize(size);

    std::string png("\x89PNG\r\n\x1a\n", 8);
    std::string header;
    put32(header, std::uint32_t(w));
    put32(header, std::uint32_t(h));
    header += char(8);  // bits per channel
    header += char(6);  // RGBA
    header += std::string(3, '\0');
    chunk(png, "IHDR", header);
    chunk(png, "IDAT", packed);
    chunk(png, "IEND", std::string());
    return png;
}

// A round face in a colour of the id's own.
std::string generatedAvatar(const std::string& id) {
    const int side = 96;
    std::uint32_t hash = 2166136261u;
    for (char c : id) hash = (hash ^ std::uint8_t(c)) * 16777619u;
    const std::uint8_t r = std::uint8_t(90 + hash % 150), g = std::uint8_t(90 + (hash >> 8) % 150),
                       b = std::uint8_t(90 + (hash >> 16) % 150);
    std::vector<std::uint8_t> px(std::size_t(side) * side * 4, 0);
    const float c = side / 2.0f, radius = side / 2.0f - 2;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float dx = x + 0.5f - c, dy = y + 0.5f - c;
            const float d2 = dx * dx + dy * dy;
            std::uint8_t* p = &px[(std::size_t(y) * side + x) * 4];
            if (d2 > radius * radius) continue;
            const bool eye = ((dx + 14) * (dx + 14) + (dy + 10) * (dy + 10) < 36) ||
                             ((dx - 14) * (dx - 14) + (dy + 10) * (dy + 10) < 36);
            const bool smile = dy > 6 && std::fabs(dx) < 22 && d2 > 17 * 17 && d2 < 23 * 23;
            // Light falls from the top left: the factor is 0.825 at the centre and stays between
            // about 0.71 and 0.94 within the circle, so the products fit a byte.
            const float shade = 1.0f - 0.35f * (dx + dy + side) / (2.0f * side);
            p[0] = eye || smile ? 40 : std::uint8_t(r * shade);
            p[1] = eye || smile ? 30 : std::uint8_t(g * shade);
            p[2] = eye || smile ? 50 : std::uint8_t(b * shade);
            p[3] = 255;
        }
    }
    return encodePng(side, side, px);
}

// The file's bytes, or "" when it cannot be read or is larger than limit.
std::string readFile(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::string();
    // One byte more than the limit is requested, so a file of exactly limit bytes can be told from
    // a longer one.
    std::string bytes(limit + 1, '\0');
    in.read(bytes.data(), std::streamsize(bytes.size()));
    const std::size_t got = std::size_t(in.gcount());
    if (got > limit) return std::string();
    bytes.resize(got);
    return bytes;
}

bool plainId(const std::string& id) {
    if (id.empty() || id.size() > 64) return false;
    for (char c : id) {
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
    }
    return true;
}

}  // namespace

FriendsServer::FriendsServer(Options options) : options_(std::move(options)) {
    if (!options_.folder.empty()) {
        std::ifstream list(options_.folder + "/friends.txt");
        if (!list) error_ = "cannot read " + options_.folder + "/friends.txt (is --folder right?)";
        std::string line;
        while (std::getline(list, line)) {
            // Splits at the first tab, so later tabs stay in the name. Lines without a tab or with
            // an empty id are skipped, while an empty name is kept.
            const std::size_t tab = line.find('\t');
            if (tab == std::string::npos || tab == 0) continue;
            friends_.emplace_back(line.substr(0, tab), line.substr(tab + 1));
        }
    } else {
        for (int i = 1; i <= options_.friends; ++i)
            friends_.emplace_back("f" + std::to_string(i), "Friend " + std::to_string(i));
    }
    // A page size of 0 would make the next link point at the page it came from, and a client
    // following it would get no further.
    if (options_.pageSize < 1) options_.pageSize = 1;
    // One request per connection: stop() then never waits on an idle
    // keep-alive connection.
    server_.set_keep_alive_max_count(1);
    server_.set_payload_max_length(kMaxBodyBytes);
    // A new connection waits for its request as long as a kept-alive one.
    server_.set_keep_alive_timeout(kReadTimeoutSeconds);
    server_.set_read_timeout(kReadTimeoutSeconds, 0);
    server_.set_write_timeout(kReadTimeoutSeconds, 0);
    server_.new_task_queue = [] { return new httplib::ThreadPool(kServerThreads); };
    // Pages on other origins (the browser build on its own port) may read
    // every answer: the service carries no credentials or cookies.
    server_.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    server_.Options(R"(/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    });

    server_.Get("/social/friends", [this](const httplib::Request& req, httplib::Response& res) {
        count("/social/friends");
        int after = 0;
        // after is an index into the friend list. Text that is no number becomes 0, and negative
        // values are raised to 0 because pageBody() indexes with it directly.
        if (req.has_param("after")) after = std::atoi(req.get_param_value("after").c_str());
        res.set_content(pageBody(std::max(0, after)), "application/json");
    });
    server_.Post("/social/invitations", [this](const httplib::Request& req, httplib::Response& res) {
        count("/social/invitations");
        rapidjson::Document doc;
        if (!engine::parseOutsideJson(doc, req.body) || !doc.IsObject()) {
            res.status = 400;
            res.set_content("{\"error\":\"the body is not a JSON object\"}", "application/json");
            return;
        }
        std::vector<std::string> ids;
        // A missing ids array counts as an empty invitation, and entries that are not strings are
        // dropped: ["f1", 7] is stored as one id and answered with a total of 1.
        if (doc.HasMember("ids") && doc["ids"].IsArray()) {
            for (const auto& v : doc["ids"].GetArray()) {
                if (v.IsString()) ids.emplace_back(v.GetString());
            }
        }
        {
            std::lock_guard<std::mutex> lock(mutex_);
            invitations_.push_back(ids);
        }
        res.set_content("{\"success\":true,\"total\":" + std::to_string(ids.size()) + "}",
                        "application/json");
    });
    server_.Get("/stats", [this](const httplib::Request&, httplib::Response& res) {
        const int received = int(invitations().size());
        res.set_content("{\"invitations\":" + std::to_string(received) +
                            ",\"invitedFriends\":" + std::to_string(invitedFriends()) +
                            ",\"requests\":" + std::to_string(totalRequests()) + "}",
                        "application/json");
    });
    server_.Get(R"(/avatars/([A-Za-z0-9_-]+)\.png)",
                [this](const httplib::Request& req, httplib::Response& res) {
                    count(req.path);
                    const std::string id = req.matches[1];
                    res.set_content(avatarBytes(id), "image/png");
                });
    server_.Get(R"(/faults/(\w+)\.png)", [this](const httplib::Request& req, httplib::Response& res) {
        count(req.path);
        const std::string kind = req.matches[1];
        if (kind == "stall") {
            std::unique_lock<std::mutex> lock(mutex_);
            stopping_.wait_for(lock, std::chrono::seconds(30), [this] { return stopped_; });
            res.status = 503;
        } else if (kind == "reset") {
            const std::string picture = generatedAvatar("reset");
            // The announced length is four times the picture, but the first call sends half of it
            // and the second call fails, so the client gets an eighth of what it was promised. The
            // picture is captured by copy because the provider runs after this handler has
            // returned.
            res.set_content_provider(picture.size() * 4, "image/png",
                                     [picture](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;  // drop the connection mid-body
                                         sink.write(picture.data(), picture.size() / 2);
                                         return true;
                                     });
        } else if (kind == "500") {
            res.status = 500;
            res.set_content(generatedAvatar("500"), "image/png");
        } else if (kind == "giant" || kind == "wide") {
            // Real pictures, larger than any avatar: 2048 × 2048 and 600 × 300.
            const int w = kind == "giant" ? 2048 : 600, h = kind == "giant" ? 2048 : 300;
            std::vector<std::uint8_t> px(std::size_t(w) * h * 4, 200);
            res.set_content(encodePng(w, h, px), "image/png");
        } else if (kind == "huge") {
            res.set_content(std::string(9u << 20, 'x'), "image/png");
        } else {
            res.set_content("<html>not a picture</html>", "text/html");
        }
    });
}

FriendsServer::~FriendsServer() { stop(); }

bool FriendsServer::start() {
    if (!error_.empty()) return false;
    if (options_.port > 0) {
        if (!server_.bind_to_port(options_.host, options_.port)) return false;
        port_ = options_.port;
    } else {
        port_ = server_.bind_to_any_port(options_.host);
        if (port_ <= 0) return false;
    }
    // Binding came first, so port_ is final and a bind failure is known before the thread exists.
    // The wait below makes start() return only once the server is running.
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::yield();
    return true;
}

// Can be called again, as when the destructor runs after an explicit stop(), since a joined thread
// is no longer joinable. The flag and the wake-up must precede the join: a stalled handler would
// otherwise hold it up for the rest of its 30 seconds.
void FriendsServer::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopped_ = true;
    }
    stopping_.notify_all();
    server_.stop();
    if (thread_.joinable()) thread_.join();
}

std::string FriendsServer::base() const { return "http://" + options_.host + ":" + std::to_string(port_); }

void FriendsServer::count(const std::string& path) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++counts_[path];
}

int FriendsServer::requestCount(const std::string& path) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = counts_.find(path);
    return it == counts_.end() ? 0 : it->second;
}

int FriendsServer::totalRequests() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    for (const auto& [path, c] : counts_) n += c;
    return n;
}

std::vector<std::vector<std::string>> FriendsServer::invitations() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return invitations_;
}

int FriendsServer::invitedFriends() const {
    std::lock_guard<std::mutex> lock(mutex_);
    int n = 0;
    // Ids are not deduplicated: a friend invited twice counts as two.
    for (const auto& ids : invitations_) n += int(ids.size());
    return n;
}

std::string FriendsServer::pageBody(int after) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("data");
    w.StartArray();
    // With 120 friends and pages of 50, after = 50 gives rows 50 to 99 and a next link with 100;
    // after = 100 gives the last 20 and no link. An after just beyond the list yields an empty
    // page, also without a link.
    const int end = std::min<int>(int(friends_.size()), after + options_.pageSize);
    for (int i = after; i < end; ++i) {
        const auto& [id, name] = friends_[std::size_t(i)];
        w.StartObject();
        w.Key("id");
        w.String(id.c_str());
        w.Key("name");
        w.String(name.c_str());
        w.Key("picture");
        w.StartObject();
        w.Key("data");
        w.StartObject();
        w.Key("url");
        // An id that plainId() rejects gets the picture URL of "unknown", while the id field above
        // still carries the original text.
        w.String(avatarUrl(plainId(id) ? id : "unknown").c_str());
        w.EndObject();
        w.EndObject();
        w.EndObject();
    }
    w.EndArray();
    if (end < int(friends_.size())) {
        w.Key("paging");
        w.StartObject();
        w.Key("next");
        w.String((root() + "/friends?after=" + std::to_string(end)).c_str());
        w.EndObject();
    }
    w.EndObject();
    return buffer.GetString();
}

std::size_t FriendsServer::cachedAvatars() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return avatarCache_.size();
}

std::size_t FriendsServer::cachedAvatarBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return avatarBytes_;
}

std::string FriendsServer::avatarBytes(const std::string& id) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = avatarCache_.find(id);
        if (it != avatarCache_.end()) return it->second;
    }
    // Made outside the lock: other requests go on meanwhile.
    std::string bytes;
    if (!options_.folder.empty()) bytes = readFile(options_.folder + "/" + id + ".png", kMaxAvatarFileBytes);
    // An unreadable, empty or oversized file ends here too, so the route still answers with a
    // picture.
    if (bytes.empty()) bytes = generatedAvatar(id);
    std::lock_guard<std::mutex> lock(mutex_);
    // Another request may have stored the same id meanwhile. Storing it again would put the id
    // into avatarOrder_ twice and count its bytes twice.
    if (avatarCache_.count(id)) return bytes;
    // Drops entries by age of insertion, not by last use, until both limits hold. With four 4 MiB
    // pictures filling the 16 MiB, a fifth pushes out one. avatarOrder_ must list exactly the ids
    // in the cache, or the lookup of the oldest would fail.
    while (!avatarOrder_.empty() && (avatarCache_.size() >= kMaxCachedAvatars ||
                                     avatarBytes_ + bytes.size() > kMaxCachedAvatarBytes)) {
        auto oldest = avatarCache_.find(avatarOrder_.front());
        avatarBytes_ -= oldest->second.size();
        avatarCache_.erase(oldest);
        avatarOrder_.pop_front();
    }
    if (bytes.size() <= kMaxCachedAvatarBytes) {
        avatarCache_[id] = bytes;
        avatarOrder_.push_back(id);
        avatarBytes_ += bytes.size();
    }
    return bytes;
}

}  // namespace friends_server
