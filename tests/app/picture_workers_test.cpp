// The picture downloads' decoder and the off-screen sprites' reloader: their
// worker threads are stopped and joined, mid-work, by the program's exit
// sequence. Only a process that really ends shows whether a worker was left
// reading statics that are gone, so the exit case runs in a child process
// (under the ASan job a use after free there fails it).
#include "host/picture_workers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/net/http_response.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "host/download/image_response_data.h"
#include "host/download/image_sync.h"
#include "host/dynamic_sprite.h"

namespace {

namespace fs = std::filesystem;
using kelvogamestore::ImageResponseData;
using kelvogamestore::ImageSync;
using Reloader = DynamicSprite::DynamicSyncHelper;

constexpr int kJobs = 40;
constexpr int kSide = 128;

template <class Done>
bool waitFor(Done done, int seconds = 30) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// A director with an offscreen renderer, a writable folder of its own, kJobs
// picture files cached as textures and kJobs downloaded answers holding the
// same picture's bytes.
class PictureWorkers {
public:
    explicit PictureWorkers(const std::string& name) {
        engine::Director* d = engine::Director::getInstance();
        d->reset();
        d->setRenderer(engine::Renderer::createOffscreen(64, 64));
        dir_ = fs::temp_directory_path() / ("glimmora-workers-" + std::to_string(::getpid()) + "-" + name);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        oldWritable_ = engine::FileUtils::getInstance().getWritablePath();
        engine::FileUtils::getInstance().setWritablePath(dir_.string());

        std::vector<std::uint8_t> px(std::size_t(kSide) * kSide * 4);
        for (std::size_t i = 0; i < px.size(); ++i) px[i] = std::uint8_t(i * 7);
        auto* image = engine::Image::create();
        image->initWithRawData(px.data(), kSide, kSide);
        for (int i = 0; i < kJobs; ++i) {
            const std::string path = (dir_ / ("p" + std::to_string(i) + ".png")).string();
            image->saveToFile(path);
            engine::Texture2D* t = engine::TextureCache::getInstance()->addImage(path);
            t->retain();  // as a sprite showing it would: the reloader only reloads shown textures
            textures_.push_back(t);
            paths_.push_back(path);
        }
        std::ifstream f(paths_[0], std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
        owner_ = engine::Node::create();
        owner_->retain();
        engine::AutoreleasePool::drainCurrent();
    }
    ~PictureWorkers() {
        for (engine::Texture2D* t : textures_) t->release();
        owner_->release();
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance().setWritablePath(oldWritable_);
        fs::remove_all(dir_);
    }

    void queueReloads() {
        for (int i = 0; i < kJobs; ++i)
            Reloader::getInstance()->push(DynamicSprite::DynamicSyncParam::create(paths_[i], textures_[i]));
    }
    void queueDownloads(int* answers) {
        for (int i = 0; i < kJobs; ++i) {
            auto* response = new engine::HttpResponse(nullptr);
            response->setSucceed(true);
            response->setResponseCode(200);
            response->body() = bytes_;
            owner_->retain();  // the request's reference, taken over by the answer
            const std::string path = (dir_ / "downloaded_img" / ("d" + std::to_string(i) + ".png")).string();
            ImageSync::getInstance()->put(ImageResponseData::create(
                owner_, "http://127.0.0.1/d" + std::to_string(i), "png", response,
                [answers](bool, const std::string&, engine::Texture2D*) { ++*answers; }, path));
            response->release();
        }
        engine::AutoreleasePool::drainCurrent();
    }
    // Queues both kinds of job and waits until each worker has finished or
    // taken one (a reload stays queued until the main thread finishes it).
    bool startBoth(int* answers) {
        queueReloads();
        if (!waitFor([] { return engine::MainThreadQueue::getInstance().pending() > 0; })) return false;
        queueDownloads(answers);
        return waitFor([] { return ImageSync::getInstance()->pendingCount() < std::size_t(kJobs); });
    }
    const std::vector<engine::Texture2D*>& textures() const { return textures_; }
    engine::Node* owner() const { return owner_; }

private:
    fs::path dir_;
    std::string oldWritable_;
    std::vector<std::string> paths_;
    std::vector<engine::Texture2D*> textures_;
    std::vector<char> bytes_;
    engine::Node* owner_ = nullptr;
};

TEST(PictureWorkersTest, AProcessEndingWhileBothWorkersAreBusyEndsCleanly) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PictureWorkers fixture("exit");
            int answers = 0;
            fixture.startBoth(&answers);
            // A worker is not through its queue yet.
            const bool midWork = engine::MainThreadQueue::getInstance().pending() < std::size_t(kJobs) ||
                                 ImageSync::getInstance()->pendingCount() > 0;
            // The program's exit sequence, then the statics go.
            host::stopPictureWorkers();
            engine::TextureCache::getInstance()->stopWorker();
            std::exit(midWork ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(PictureWorkersTest, StoppingMidWorkReleasesEveryJobAndTheNextJobStartsAWorkerAgain) {
    PictureWorkers fixture("stop");
    std::vector<int> countsBefore;
    for (engine::Texture2D* t : fixture.textures()) countsBefore.push_back(t->getReferenceCount());
    const int ownerBefore = fixture.owner()->getReferenceCount();
    int answers = 0;
    ASSERT_TRUE(fixture.startBoth(&answers));

    host::stopPictureWorkers();
    engine::AutoreleasePool::drainCurrent();
    // Nothing waits and nothing is held: dropped jobs let go of their
    // textures and requesters, finished ones were completed on this thread.
    EXPECT_EQ(Reloader::getInstance()->queuedCount(), 0u);
    EXPECT_EQ(ImageSync::getInstance()->pendingCount(), 0u);
    EXPECT_EQ(engine::MainThreadQueue::getInstance().pending(), 0u);
    for (std::size_t i = 0; i < countsBefore.size(); ++i)
        EXPECT_EQ(fixture.textures()[i]->getReferenceCount(), countsBefore[i]) << "texture " << i;
    EXPECT_EQ(fixture.owner()->getReferenceCount(), ownerBefore);
    EXPECT_GT(answers, 0);  // what the worker had taken was answered

    // A new job after the stop is served by a new worker.
    const int answered = answers;
    fixture.queueDownloads(&answers);
    fixture.queueReloads();
    ASSERT_TRUE(waitFor([&] {
        engine::MainThreadQueue::getInstance().drain();
        return answers == answered + kJobs && Reloader::getInstance()->queuedCount() == 0;
    }));
    ImageSync::getInstance()->clear();
}

}  // namespace
