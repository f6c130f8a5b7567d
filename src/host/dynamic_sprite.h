#pragma once
// A sprite whose picture gives back its texture memory while it is off
// screen: once switched on with setActive(true, path), the texture cached
// under `path` loses its pixel copies after two seconds off screen (every
// other expiry, across all sprites, is skipped) and is reloaded from the file
// `path` by a background worker as soon as the sprite is back on screen. It
// draws nothing when far outside the window.
//
// Main thread, except DynamicSyncHelper::process(), which only picks queued
// entries, reads a texture's reference count and decodes files. The helper
// singleton lives until the process ends; its worker is stopped and joined by
// DynamicSyncHelper::stopWorker() before the statics it reads go.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref.h"
#include "engine/core/geometry.h"
#include "engine/render/sprite.h"

namespace engine {
class Texture2D;
}

class DynamicSprite : public engine::Sprite {
public:
    // One queued reload of the file `path` into `texture` (retained).
    class DynamicSyncParam : public engine::Ref {
    public:
        // Autoreleased; main thread (it looks the file up, which the worker never does).
        static DynamicSyncParam* create(const std::string& path, engine::Texture2D* texture);
        ~DynamicSyncParam() override;

        std::string path;
        std::string fullPath;  // the file `path` names, found when the entry was made
        engine::Texture2D* texture = nullptr;
        bool taken = false;  // the worker picked it up; guarded by the helper's queueMutex

    private:
        DynamicSyncParam() = default;
    };

    class DynamicSyncHelper : public engine::Ref {
    public:
        static DynamicSyncHelper* getInstance();
        // Queues a reload unless one for the same path is queued already.
        void push(DynamicSyncParam* entry);
        std::size_t queuedCount();
        // Reloads queued since start (pushes not dropped as duplicates).
        std::size_t acceptedPushes();
        // While paused the worker takes nothing from the queue (tests hold entries there).
        void setWorkerPaused(bool paused);
        // Main thread: stops the worker and waits for it; reloads still
        // queued are dropped (their textures keep what they have). Reloads
        // already posted stay on the main-thread queue. A later push()
        // starts a new worker.
        void stopWorker();
        void process();  // the worker loop

    private:
        DynamicSyncHelper() = default;
        // Main thread: takes entry out of the queue and releases it.
        void finish(DynamicSyncParam* entry);

        std::vector<DynamicSyncParam*> queue;
        std::mutex queueMutex;
        std::condition_variable wakeUp;
        std::thread worker;  // started by the first push(), joined by stopWorker()
        bool running = true;
        bool paused = false;
        std::size_t accepted = 0;
    };

    // No texture, a zero rectangle, inactive; the per-frame update scheduled.
    static DynamicSprite* create(const std::string& path);
    ~DynamicSprite() override;

    void setActive(bool active, const std::string& path);
    // Before the sprite is given another picture: frees the managed
    // texture's pixels unless another sprite on screen shows it, and
    // switches lazy management off.
    void letGo();
    bool isActive() const { return lazyActive; }
    bool isInsideBound() const { return insideBound; }
    // Visible while the centre lies within half a window (plus the half
    // extent) beyond each edge of the window.
    bool customCheckVisibility(const engine::Transform& transform, const engine::Size& size) const;

    void draw(engine::Renderer& renderer, const engine::Transform& world) override;
    void update(float dt) override;

    // Shared by all sprites: the next expiry keeps its texture.
    static bool skipNextRelease;
    // Seconds a sprite waits before asking again for a reload that did not
    // restore its texture (a file that does not decode).
    static constexpr float RELOAD_RETRY = 2.0f;
    static constexpr float RELEASE_AFTER = 2.0f;

private:
    DynamicSprite() = default;
    bool managesTexture() const;
    // Another live, active sprite on screen shows the same texture.
    bool textureShownElsewhere() const;

    std::string path;
    bool lazyActive = false;
    float offScreenTime = 0;
    bool insideBound = true;
    bool onScreen = true;  // the last update's vertical test
    bool haveLastWorld = false;
    engine::Transform lastWorld;
    float reloadWait = 0;  // seconds until another reload may be queued
};
