#include "engine/core/director.h"

#include <algorithm>
#include <limits>

#include "engine/actions/action_manager.h"
#include "engine/base/autorelease_pool.h"
#include "engine/base/main_thread.h"
#include "engine/base/main_thread_queue.h"
#include "engine/core/frame_profile.h"
#include "engine/core/scene.h"
#include "engine/core/scheduler.h"
#include "engine/input/event_dispatcher.h"
#include "engine/render/picture_scale.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/system/heap_policy.h"

namespace engine {

Director* Director::getInstance() {
    // Never destroyed: nodes released during static destruction still reach it.
    // The thread that makes it is the main thread.
    static Director* instance = (recordMainThread(), new Director());
    return instance;
}

Director::Director()
    : scheduler_(std::make_unique<Scheduler>()),
      actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()) {
    updateViewport();
}

Director::~Director() = default;

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    scene->retain();
    running_ = scene;
    trimIn_ = kTrimDelay;  // what building it left free goes back then
    scene->onEnter();
    if (renderer_) renderer_->prepareNextFrame();
}

void Director::replaceScene(Scene* scene) {
    if (!scene || scene == running_) return;
    if (!running_) {
        runWithScene(scene);
        return;
    }
    Scene* old = running_;
    scene->retain();
    running_ = scene;
    if (renderer_) renderer_->prepareNextFrame();
    old->onExit();
    old->cleanup();
    // Our reference goes to the pool: the old scene dies when the frame ends,
    // so code of the old scene still on the stack stays valid until then.
    old->autorelease();
    sceneGone_ = true;
    scene->onEnter();
}

void Director::end() { ended_ = true; }

void Director::setFrameSize(int widthPx, int heightPx) {
    // At least one pixel each way, which keeps the scale above zero for the divisions that use it.
    widthPx = std::max(1, widthPx);
    heightPx = std::max(1, heightPx);
    if (renderer_ && renderer_->keepsFrame() && renderer_->resizeOutput(widthPx, heightPx)) {
        // The size is read back so that the frame size matches what the renderer actually holds.
        widthPx = renderer_->getOutputWidth();
        heightPx = renderer_->getOutputHeight();
    }
    // Kept for the comparison below: the scene is laid out again only if the visible size really
    // changed. At fixed height, going from 480 x 640 to 960 x 1280 changes the scale alone.
    const Size oldVisible = visibleSize_;
    frameSize_ = Size(float(widthPx), float(heightPx));
    updateViewport();
    if (renderer_) renderer_->invalidate();
    if (running_ && !(visibleSize_ == oldVisible)) running_->onVisibleSizeChanged(oldVisible, visibleSize_);
}

void Director::setNeedsRedraw() {
    if (renderer_) renderer_->invalidate();
}

void Director::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) return;
    designSize_ = Size(width, height);
    policy_ = policy;
    updateViewport();
}

void Director::updateViewport() {
    if (policy_ == ResolutionPolicy::FIXED_HEIGHT) {
        scale_ = frameSize_.height / designSize_.height;
        visibleSize_ = Size(frameSize_.width / scale_, designSize_.height);
    } else {
        scale_ = frameSize_.width / designSize_.width;
        visibleSize_ = Size(designSize_.width, frameSize_.height / scale_);
    }
    visibleOrigin_ = Vec2::ZERO;
    if (renderer_) renderer_->setViewport(scale_, Vec2::ZERO);
    PictureScale::setDrawScale(scale_);  // large pictures are held at about this size
}

Vec2 Director::convertToGL(const Vec2& pixel) const {
    // Flips y as well as scaling: in a 640 pixel high frame at the default scale, pixel row 0
    // becomes y = 1800 and row 640 becomes 0.
    return {pixel.x / scale_, (frameSize_.height - pixel.y) / scale_};
}

Vec2 Director::convertToUI(const Vec2& p) const { return {p.x * scale_, frameSize_.height - p.y * scale_}; }

void Director::step(float dt) {
    assertMainThread("Director::step");
    lastDt_ = dt;
    FrameProfile* const profile = profile_;
    std::uint64_t mark = 0;
    // Time of the phase just ended into field (only while profiling).
    auto phase = [&](std::uint64_t FrameProfile::*field) {
        const std::uint64_t t = FrameProfile::now();
        profile->*field = t - mark;
        mark = t;
    };
    if (profile) {
        profile->clear();
        mark = FrameProfile::now();
    }
    MainThreadQueue::getInstance().drain();
    const auto pollers = pollers_;
    for (const auto& p : pollers) p.fn();
    if (profile) phase(&FrameProfile::queueNs);
    scheduler_->update(dt);
    if (profile) phase(&FrameProfile::updateNs);
    actions_->update(dt);
    if (profile) phase(&FrameProfile::actionsNs);
    lastPresented_ = false;
    if (renderer_) {
        renderer_->setProfile(profile);
        renderer_->beginRecording();
        if (running_) running_->visit(*renderer_, Transform::IDENTITY);
        if (profile) phase(&FrameProfile::recordNs);
        lastPresented_ = renderer_->finishRecording(clear_);
        if (profile) phase(&FrameProfile::rasterNs);
        renderer_->setProfile(nullptr);
        if (lastPresented_) ++presented_;
    }
    AutoreleasePool::drainCurrent();
    if (sceneGone_) {
        // The old scene has died with the pool: the pictures only it showed
        // are held by nobody but the cache now.
        sceneGone_ = false;
        TextureCache::getInstance()->removeUnusedTextures();
        // What they held goes back to the system now, and once more when the
        // new scene's later pictures (decoded on the worker) are in.
        trimHeap();
        trimIn_ = kTrimDelay;
    } else if (trimIn_ >= 0) {
        trimIn_ -= dt;
        if (trimIn_ <= 1e-4f) {  // 120 frames of 1/60 s leave a float's rounding
            trimIn_ = -1;
            trimHeap();
        }
    }
    if (profile) {
        phase(&FrameProfile::poolNs);
        profile->presented = lastPresented_;
    }
    ++frames_;
}

void Director::addFramePoller(const std::string& key, std::function<void()> fn, std::function<float()> due) {
    removeFramePoller(key);
    if (fn) pollers_.push_back({key, std::move(fn), std::move(due)});
}

void Director::removeFramePoller(const std::string& key) {
    std::erase_if(pollers_, [&](const auto& p) { return p.key == key; });
}

float Director::nextChangeDue() const {
    if (renderer_ && renderer_->redrawPending()) return 0;
    if (MainThreadQueue::getInstance().pending() > 0) return 0;
    if (actions_->hasActiveActions()) return 0;
    float next = std::numeric_limits<float>::infinity();
    for (const auto& p : pollers_) {
        if (!p.due) return 0;
        next = std::min(next, std::max(0.0f, p.due()));
    }
    if (trimIn_ >= 0) next = std::min(next, trimIn_);
    return std::min(next, scheduler_->nextDue());
}

TextureCache* Director::getTextureCache() const { return TextureCache::getInstance(); }

void Director::setRenderer(std::unique_ptr<Renderer> renderer) {
    // The old renderer stops being current before it is destroyed by the assignment below.
    if (renderer_) renderer_->setCurrent(false);
    renderer_ = std::move(renderer);
    if (renderer_) {
        renderer_->setCurrent(true);
        frameSize_ = Size(float(renderer_->getOutputWidth()), float(renderer_->getOutputHeight()));
    }
    updateViewport();
}

bool Director::saveScreenshot(const std::string& path) const {
    if (!renderer_) return false;
    if (!renderer_->keepsFrame()) {
        // A GPU window's buffer is undefined once presented: draw the frame
        // again and read it before it is shown (the next frame draws over it).
        renderer_->redrawLastFrame();
    }
    return renderer_->saveScreenshot(path);
}

void Director::reset() {
    events_->cancelAllTouches();
    if (running_) {
        Scene* s = running_;
        running_ = nullptr;
        s->onExit();
        s->cleanup();
        s->release();
    }
    MainThreadQueue::getInstance().drain();
    AutoreleasePool::drainCurrent();
    actions_->removeAllActions();
    scheduler_->unscheduleAll();
    scheduler_->setTimeScale(1);
    events_->removeAllEventListeners();
    TextureCache::getInstance()->removeAllTextures();
    AutoreleasePool::drainCurrent();
    pollers_.clear();
    ended_ = false;
    sceneGone_ = false;
    trimIn_ = -1;
    animating_ = true;
    frames_ = 0;
    presented_ = 0;
    lastPresented_ = false;
    lastDt_ = 0;
    interval_ = 1.0 / 60;
    clear_ = Color4B(0, 0, 0, 255);
    setRenderer(nullptr);
    frameSize_ = Size(480, 640);
    designSize_ = Size(1000, 1800);
    policy_ = ResolutionPolicy::FIXED_HEIGHT;
    updateViewport();
}

}  // namespace engine
