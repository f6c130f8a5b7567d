#pragma once
// The director: the running scene, the frame step and the engine services
// (scheduler, action manager, event dispatcher, texture cache, renderer).
//
// One frame step, step(dt):
//   main-thread queue → frame pollers (HTTP) → scheduler (updates and keyed
//   schedules) → actions → drawing (when a renderer is attached) →
//   autorelease pool drain.
// Drawing is change-tracked: the scene's draw calls are recorded, and the
// frame is drawn and presented only when they differ from the frame last
// shown (a node moved, an action or particle ran, a label changed, a texture
// arrived) or a redraw was asked for (window exposed, resized).
// Input is delivered by the caller before the step (dispatchSdlEvent, or the
// event dispatcher directly in tests). Time is only what step() is given.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace engine {

class ActionManager;
class EventDispatcher;
struct FrameProfile;
class Renderer;
class Scene;
class Scheduler;
class TextureCache;

enum class ResolutionPolicy {
    FIXED_HEIGHT,  // the whole design height is visible; the visible width follows the aspect ratio
    FIXED_WIDTH,   // the whole design width is visible; the visible height follows the aspect ratio
};

class Director {
public:
    static Director* getInstance();

    // Scenes. runWithScene starts the first one; replaceScene swaps at once:
    // the old scene exits now and is released at the end of the frame (its
    // destructor runs then, unless someone else still holds it).
    void runWithScene(Scene* scene);
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_; }
    // Asks the program to end: the desktop loop stops after this frame.
    void end();
    bool isEnded() const { return ended_; }

    // View. Frame size: output pixels. Design size 1000 × 1800 fixed height
    // unless set otherwise. Visible size: the design space that fits the frame.
    // A new frame size resizes a renderer that draws into its own surface,
    // applies the policy again and lays the running scene out for the new
    // visible size at once (Node::onVisibleSizeChanged).
    void setFrameSize(int widthPx, int heightPx);
    Size getFrameSize() const { return frameSize_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return designSize_; }
    Size getVisibleSize() const { return visibleSize_; }
    Vec2 getVisibleOrigin() const { return visibleOrigin_; }
    Size getWinSize() const { return visibleSize_; }
    // Output pixels per design unit.
    float getContentScale() const { return scale_; }
    // Design space ↔ output pixels (pixels have y pointing down).
    Vec2 convertToGL(const Vec2& pixel) const;
    Vec2 convertToUI(const Vec2& designPoint) const;

    // Frame loop. The interval is what the desktop loop aims for (seconds).
    void setAnimationInterval(double seconds) { interval_ = seconds; }
    double getAnimationInterval() const { return interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void step(float dt);
    unsigned long getTotalFrames() const { return frames_; }
    // Frames drawn and presented (steps whose picture changed).
    unsigned long getPresentedFrames() const { return presented_; }
    bool lastStepPresented() const { return lastPresented_; }
    // The next step draws and presents even if nothing changed (window exposed).
    void setNeedsRedraw();
    float getDeltaTime() const { return lastDt_; }
    // While set, each step writes where its time went into profile (the
    // caller's; null: no profiling).
    void setFrameProfile(FrameProfile* profile) { profile_ = profile; }
    // Seconds until a step may change what is shown, after this step: 0 when
    // the next one may (actions running, posted work waiting, a redraw asked
    // for, an update, schedule or poller due every frame), infinity when
    // nothing is known to come (only input or posted work would change the
    // picture). The window loop sleeps until then and wakes at input.
    float nextChangeDue() const;

    // Runs every frame after the main-thread queue (the HTTP client polls
    // here). due, when given, says how long the poller may go without
    // running (infinity: while it has nothing to do); without it the poller
    // is due every frame.
    void addFramePoller(const std::string& key, std::function<void()> fn, std::function<float()> due = {});
    void removeFramePoller(const std::string& key);

    // Services; they live as long as the director.
    Scheduler* getScheduler() const { return scheduler_.get(); }
    ActionManager* getActionManager() const { return actions_.get(); }
    EventDispatcher* getEventDispatcher() const { return events_.get(); }
    TextureCache* getTextureCache() const;

    // The renderer the frame step draws with (none: update only). Attaching
    // one sets the frame size from its output. Dropping it frees its GPU
    // copies of textures (textures stay valid, without GPU storage).
    void setRenderer(std::unique_ptr<Renderer> renderer);
    Renderer* getRenderer() const { return renderer_.get(); }
    void setClearColor(const Color4B& c) { clear_ = c; }
    // Saves the last drawn frame as a PNG. False without a renderer.
    bool saveScreenshot(const std::string& path) const;

    // Drops the scene, every schedule, action and listener, the textures and
    // the renderer, and drains the pool: a fresh director for the next test.
    void reset();

private:
    Director();
    ~Director();
    void updateViewport();

    Scene* running_ = nullptr;
    bool sceneGone_ = false;  // a scene was replaced: its pictures go when it does
    // The second heap trim after a scene change, in seconds of stepped time
    // (a window loop asleep between changes wakes for it).
    static constexpr float kTrimDelay = 2.0f;
    float trimIn_ = -1;  // seconds to the trim; negative: none due
    bool ended_ = false;
    bool animating_ = true;
    double interval_ = 1.0 / 60;
    unsigned long frames_ = 0;
    unsigned long presented_ = 0;
    bool lastPresented_ = false;
    float lastDt_ = 0;
    FrameProfile* profile_ = nullptr;
    Size frameSize_{480, 640};
    Size designSize_{1000, 1800};
    ResolutionPolicy policy_ = ResolutionPolicy::FIXED_HEIGHT;
    Size visibleSize_;
    Vec2 visibleOrigin_;
    float scale_ = 1;
    Color4B clear_{0, 0, 0, 255};
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<ActionManager> actions_;
    std::unique_ptr<EventDispatcher> events_;
    std::unique_ptr<Renderer> renderer_;
    struct Poller {
        std::string key;
        std::function<void()> fn;
        std::function<float()> due;
    };
    std::vector<Poller> pollers_;
};

}  // namespace engine
