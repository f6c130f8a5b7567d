#pragma once
// A fresh director with a headless renderer, a temporary writable directory
// and the local friends server on loopback; frames are stepped with a fixed
// dt while the network is given a few milliseconds between them.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/net/http_client.h"
#include "engine/render/renderer.h"
#include "friends_server.h"
#include "support/process_reset.h"

namespace nettest {

class NetFixture : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::resetProcess();
        namespace fs = std::filesystem;
        dir_ = fs::temp_directory_path() / ("glimmora-net-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        oldWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir_.string());
        server_ = std::make_unique<friends_server::FriendsServer>(serverOptions());
        ASSERT_TRUE(server_->start());
    }
    void TearDown() override {
        testsupport::resetProcess();
        if (server_) server_->stop();
        engine::FileUtils::getInstance().setWritablePath(oldWritable_);
        std::filesystem::remove_all(dir_);
    }
    virtual friends_server::Options serverOptions() { return {}; }

    engine::Director* director() { return engine::Director::getInstance(); }
    void attachRenderer(int w, int h, float designW, float designH) {
        director()->setRenderer(engine::Renderer::createOffscreen(w, h));
        director()->setDesignResolutionSize(designW, designH, engine::ResolutionPolicy::FIXED_HEIGHT);
    }
    engine::Scene* runScene() {
        engine::Scene* s = engine::Scene::create();
        director()->runWithScene(s);
        return s;
    }
    void frame(float dt = 1.0f / 60) {
        director()->step(dt);
        engine::HttpClient::getInstance()->wait(2);
    }
    // Steps frames until done() holds. Answers come from the server and the
    // decoder threads, so between frames the test gives them a moment; the
    // deadline only guards against a hang.
    bool framesUntil(const std::function<bool()>& done, int maxSeconds = 60, float dt = 1.0f / 60) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(maxSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            frame(dt);
            if (engine::HttpClient::getInstance()->pendingCount() == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }
    void frames(int n, float dt = 1.0f / 60) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    std::filesystem::path cacheDir() const { return dir_ / "downloaded_img"; }
    int cachedFiles() const {
        int n = 0;
        std::error_code ec;
        for (auto it = std::filesystem::directory_iterator(cacheDir(), ec);
             !ec && it != std::filesystem::directory_iterator(); ++it)
            ++n;
        return n;
    }

    std::filesystem::path dir_;
    std::string oldWritable_;
    std::unique_ptr<friends_server::FriendsServer> server_;
};

}  // namespace nettest
