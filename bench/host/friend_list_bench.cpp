// Scrolling the invitation panel's list: 200 friends whose pictures come from
// the local friends server through the download cache, drawn headless at
// 720 × 1280. Each iteration is one frame (update + draw) with the list
// moved; the counters give the frame time's median, 99th percentile and
// maximum, and how many pictures were freed and reloaded on the way.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/net/http_client.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "friends_server.h"
#include "host/desktop/desktop_services.h"
#include "host/dynamic_sprite.h"
#include "host/host_backend.h"
#include "play/friend_node.h"
#include "play/invite_friends_node.h"
#include "widgets/custom_one_touch_list_view.h"

namespace {

void BM_ScrollFriendList(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("glimmora-bench-friends-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::FileUtils::getInstance().setWritablePath(dir.string());
    friends_server::Options serverOptions;
    serverOptions.friends = 200;
    serverOptions.pageSize = 200;
    friends_server::FriendsServer server(serverOptions);
    if (!server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }

    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(engine::Renderer::createOffscreen(720, 1280));
    d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);

    host::desktop::DesktopHostOptions options;
    options.dataDir = dir.string();
    options.friendsUrl = server.root();
    auto services = host::desktop::installDesktopHost(options);
    InviteFriendsNode* panel = InviteFriendsNode::create(nullptr);
    scene->addChild(panel);
    CustomOneTouchListView* list = panel->getListView();
    const std::vector<FriendNode*>& rows = panel->getRows();
    // Every friend in, and the pictures in view shown, before timing starts.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto shown = [&] {
        return std::count_if(rows.begin(), rows.end(), [](FriendNode* r) { return r->hasPicture(); });
    };
    while ((panel->getFriendCount() < 200 || shown() < long(rows.size())) &&
           std::chrono::steady_clock::now() < deadline) {
        d->step(1.0f / 60);
        engine::HttpClient::getInstance()->wait(2);
    }

    std::vector<double> ms;
    ms.reserve(20000);
    const float range = list->getMaxScrollOffset();
    float offset = 0, speed = 40;  // design units a frame, back and forth
    for (auto _ : state) {
        offset += speed;
        if (offset > range || offset < 0) speed = -speed, offset = std::clamp(offset, 0.0f, range);
        list->setInnerContainerPosition({0, -range + offset});
        const auto t0 = std::chrono::steady_clock::now();
        d->step(1.0f / 60);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
        state.counters["max_ms"] = ms.back();
    }
    state.counters["pictures"] = double(shown());
    state.counters["reloads"] = double(DynamicSprite::DynamicSyncHelper::getInstance()->acceptedPushes());
    d->reset();
    host::setHostBackend(nullptr);
    services.reset();
    server.stop();
    fs::remove_all(dir);
}
BENCHMARK(BM_ScrollFriendList)->Iterations(10000)->Unit(benchmark::kMillisecond);

// A large friend list paged in from the server (state.range(0) friends,
// 1000 a page): how many frames and how long paging takes with the panel
// open, then the cost of a frame once every page is in (update + draw,
// scrolling), and the largest resident set on the way.
long residentKiB() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    char line[256];
    long kib = 0;
    while (std::fgets(line, sizeof line, f)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    }
    std::fclose(f);
    return kib;
}

void BM_LargeFriendList(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int friends = int(state.range(0));
    const fs::path dir = fs::temp_directory_path() / ("glimmora-bench-large-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    engine::FileUtils::getInstance().setWritablePath(dir.string());
    friends_server::Options serverOptions;
    serverOptions.friends = friends;
    serverOptions.pageSize = 1000;
    friends_server::FriendsServer server(serverOptions);
    if (!server.start()) {
        state.SkipWithError("no loopback port");
        return;
    }
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(engine::Renderer::createOffscreen(720, 1280));
    d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    host::desktop::DesktopHostOptions options;
    options.dataDir = dir.string();
    options.friendsUrl = server.root();
    auto services = host::desktop::installDesktopHost(options);
    InviteFriendsNode* panel = InviteFriendsNode::create(nullptr);
    scene->addChild(panel);
    CustomOneTouchListView* list = panel->getListView();

    // Paging: until the list holds every friend it takes (all of them, or
    // as many as it holds) and the last page is shown.
    const std::size_t expected = std::min<std::size_t>(std::size_t(friends), InviteFriendsNode::MAX_FRIENDS);
    const auto start = std::chrono::steady_clock::now();
    const auto deadline = start + std::chrono::seconds(300);
    int pagingFrames = 0;
    while (!(panel->getFriendCount() >= expected && panel->getLoadState() == 2) &&
           std::chrono::steady_clock::now() < deadline) {
        d->step(1.0f / 60);
        engine::HttpClient::getInstance()->wait(1);
        ++pagingFrames;
    }
    for (int i = 0; i < 200; ++i) d->step(1.0f / 60);  // the rows' fade-in is over
    const double pagingMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();

    std::vector<double> ms;
    float offset = 0, speed = 40;
    for (auto _ : state) {
        const float range = list->getMaxScrollOffset();
        offset += speed;
        if (offset > range || offset < 0) speed = -speed, offset = std::clamp(offset, 0.0f, range);
        list->setInnerContainerPosition({0, -range + offset});
        const auto t0 = std::chrono::steady_clock::now();
        d->step(1.0f / 60);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    if (!ms.empty()) {
        state.counters["p50_ms"] = ms[ms.size() / 2];
        state.counters["max_ms"] = ms.back();
    }
    state.counters["paging_frames"] = pagingFrames;
    state.counters["paging_ms"] = pagingMs;
    state.counters["peak_MiB"] = double(residentKiB()) / 1024;
    state.counters["friends"] = double(panel->getFriendCount());
    state.counters["rows"] = double(panel->getRows().size());
    d->reset();
    host::setHostBackend(nullptr);
    services.reset();
    server.stop();
    fs::remove_all(dir);
}
BENCHMARK(BM_LargeFriendList)->Arg(20000)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
