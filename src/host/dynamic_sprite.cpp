/*
 * Saves texture memory by freeing the GPU copy of a sprite's texture once it has been off screen
 * long enough, and reloads the pixels when the sprite returns. update() drives this: it counts the
 * off-screen time, releases the copy, or pushes a DynamicSyncParam to DynamicSyncHelper. The
 * helper's worker decodes the file, and a main-thread job loads the image into the same Texture2D,
 * so its other holders need no new pointer. The queue and its flags are guarded by queueMutex,
 * while sprites and GPU work belong to the main thread.
 */
#include "host/dynamic_sprite.h"

#include <algorithm>
#include <cmath>
#include <thread>
#include <unordered_set>

#include "engine/base/main_thread_queue.h"
#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

bool DynamicSprite::skipNextRelease = false;

namespace {

// Every live DynamicSprite (main thread), to see whether a texture is still
// shown by another one before its pixels are freed.
std::unordered_set<const DynamicSprite*>& liveSprites() {
    static std::unordered_set<const DynamicSprite*> sprites;
    return sprites;
}

// Exact comparison is enough here: a tiny difference only costs one more visibility check.
bool sameTransform(const engine::Transform& x, const engine::Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

}  // namespace

// --- DynamicSyncParam ---

DynamicSprite::DynamicSyncParam* DynamicSprite::DynamicSyncParam::create(const std::string& path,
                                                                         engine::Texture2D* texture) {
    auto* entry = new DynamicSyncParam();
    entry->path = path;
    // Resolved now so that the worker can open the file without a FileUtils lookup.
    entry->fullPath = engine::FileUtils::getInstance().fullPathForFilename(path);
    entry->texture = texture;
    // This reference is the 1 that process() compares the count with.
    if (texture) texture->retain();
    entry->autorelease();
    return entry;
}

DynamicSprite::DynamicSyncParam::~DynamicSyncParam() {
    if (texture) texture->release();
}

// --- DynamicSyncHelper ---

DynamicSprite::DynamicSyncHelper* DynamicSprite::DynamicSyncHelper::getInstance() {
    static DynamicSyncHelper* instance = new DynamicSyncHelper();
    return instance;
}

void DynamicSprite::DynamicSyncHelper::push(DynamicSyncParam* entry) {
    if (!entry) return;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        for (DynamicSyncParam* queued : queue) {
            // A duplicate is dropped before it is retained, so the autorelease pool frees it.
            // Taken entries are still queued, so a reload in progress also blocks a second one for
            // its path.
            if (queued->path == entry->path) return;
        }
        entry->retain();
        queue.push_back(entry);
        ++accepted;
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: each reload is a job of a later frame step.
    engine::MainThreadQueue::getInstance().post([this] { process(); });
#else
    // Only the main thread starts or joins the worker, so no lock is needed here.
    if (!worker.joinable()) worker = std::thread([this] { process(); });
#endif
    wakeUp.notify_one();
}

std::size_t DynamicSprite::DynamicSyncHelper::queuedCount() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return queue.size();
}

std::size_t DynamicSprite::DynamicSyncHelper::acceptedPushes() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return accepted;
}

void DynamicSprite::DynamicSyncHelper::setWorkerPaused(bool value) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        paused = value;
    }
#ifdef __EMSCRIPTEN__
    // Jobs that ran during the pause returned without taking an entry, so resuming posts one for
    // each queued entry; surplus jobs find nothing and return.
    for (std::size_t i = value ? 0 : queuedCount(); i > 0; --i)
        engine::MainThreadQueue::getInstance().post([this] { process(); });
#endif
    wakeUp.notify_all();
}

void DynamicSprite::DynamicSyncHelper::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        running = false;
    }
    wakeUp.notify_all();
    if (worker.joinable()) worker.join();
    // Entries the worker took are finished by their posted completions;
    // the others are dropped here.
    std::vector<DynamicSyncParam*> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        for (DynamicSyncParam* entry : queue)
            if (!entry->taken) dropped.push_back(entry);
        queue.erase(std::remove_if(queue.begin(), queue.end(), [](DynamicSyncParam* e) { return !e->taken; }),
                    queue.end());
        // Set again only after the join, so the old worker is sure to see false and a later push()
        // can start a new one.
        running = true;
    }
    for (DynamicSyncParam* entry : dropped) entry->release();
}

// The entry leaves the queue before it is released, so neither push() nor the worker can reach a
// freed entry. Main thread only, since the release may destroy the texture.
void DynamicSprite::DynamicSyncHelper::finish(DynamicSyncParam* entry) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        queue.erase(std::remove(queue.begin(), queue.end(), entry), queue.end());
    }
    entry->release();
}

void DynamicSprite::DynamicSyncHelper::process() {
    engine::MainThreadQueue& mainThread = engine::MainThreadQueue::getInstance();
    for (;;) {
        DynamicSyncParam* entry = nullptr;
        {
            // Sleeps until an entry nobody has taken is waiting: taken entries
            // stay queued until the main thread finishes them, and must not
            // keep this loop spinning.
            std::unique_lock<std::mutex> lock(queueMutex);
            auto untaken = [this] {
                return std::find_if(queue.begin(), queue.end(),
                                    [](DynamicSyncParam* e) { return !e->taken; });
            };
#ifdef __EMSCRIPTEN__
            if (!running || paused || untaken() == queue.end()) return;  // one reload per job
#else
            wakeUp.wait(lock, [&] { return !running || (!paused && untaken() != queue.end()); });
            if (!running) return;
#endif
            // The lock has been held since the test above, so an untaken entry is certain to
            // exist; the search from the front picks the oldest.
            entry = *untaken();
            entry->taken = true;
        }
        // Nobody but the entry holds the texture, so decoding would be wasted. The entry still has
        // to be finished on the main thread.
        if (!entry->texture || entry->texture->getReferenceCount() == 1) {
            mainThread.post([this, entry] { finish(entry); });
            continue;
        }
        auto* image = new engine::Image();
        if (!image->initWithImageFile(entry->fullPath)) {
            image->release();
            image = nullptr;
        }
        mainThread.post([this, entry, image] {
            // The count is tested again because the other holders may have let go during decoding.
            // After a failed decode the texture stays without a copy, and update() can push the
            // path again.
            if (image && entry->texture->getReferenceCount() > 1) entry->texture->initWithImage(image);
            if (image) image->release();
            finish(entry);
        });
#ifdef __EMSCRIPTEN__
        return;
#endif
    }
}

// --- DynamicSprite ---

DynamicSprite* DynamicSprite::create(const std::string& path) {
    auto* sprite = new DynamicSprite();
    if (!sprite->init()) {
        delete sprite;
        return nullptr;
    }
    sprite->path = path;
    sprite->scheduleUpdate();
    liveSprites().insert(sprite);
    sprite->autorelease();
    return sprite;
}

DynamicSprite::~DynamicSprite() {
    liveSprites().erase(this);
    if (managesTexture() && !textureShownElsewhere()) getTexture()->releaseGpuCopy();
}

void DynamicSprite::setActive(bool active, const std::string& newPath) {
    lazyActive = active;
    path = newPath;
    // Both timers restart, so time gathered under the old path neither frees the new texture early
    // nor delays its reload.
    offScreenTime = 0;
    reloadWait = 0;
}

void DynamicSprite::letGo() {
    // Has to come before setActive(), which clears the flag and path that managesTexture() relies
    // on.
    if (managesTexture() && !textureShownElsewhere()) getTexture()->releaseGpuCopy();
    setActive(false, std::string());
}

bool DynamicSprite::managesTexture() const {
    if (!lazyActive || !getTexture()) return false;
    // A reload fills the texture from the file at path, so a texture cached under another key, or
    // not cached, must not be freed.
    return engine::TextureCache::getInstance()->getTextureForKey(path) == getTexture();
}

bool DynamicSprite::textureShownElsewhere() const {
    for (const DynamicSprite* other : liveSprites()) {
        // Sprites that share the texture but are off screen do not hold it back; each asks for a
        // reload itself when it returns.
        if (other != this && other->lazyActive && other->getTexture() == getTexture() && other->onScreen &&
            other->isRunning())
            return true;
    }
    return false;
}

bool DynamicSprite::customCheckVisibility(const engine::Transform& t, const engine::Size& size) const {
    engine::Director* director = engine::Director::getInstance();
    const engine::Size window = director->getVisibleSize();
    const engine::Vec2 origin = director->getVisibleOrigin();
    const float hw = size.width / 2, hh = size.height / 2;
    const engine::Vec2 centre = t.apply({hw, hh});
    // x' = a·x + c·y, y' = b·x + d·y
    const float ex = std::max(std::fabs(hw * t.a + hh * t.c), std::fabs(hw * t.a - hh * t.c));
    const float ey = std::max(std::fabs(hw * t.b + hh * t.d), std::fabs(hw * t.b - hh * t.d));
    const float cx = centre.x - origin.x, cy = centre.y - origin.y;
    // The margin is half a window beyond each edge, because the distance from the window's centre
    // is compared with the full size. With a 960 wide window and ex 50, cx may lie between -530
    // and 1490.
    return std::fabs(cx - window.width / 2) - ex < window.width &&
           std::fabs(cy - window.height / 2) - ey < window.height;
}

void DynamicSprite::draw(engine::Renderer& renderer, const engine::Transform& world) {
    if (!haveLastWorld || !sameTransform(world, lastWorld)) {
        insideBound = customCheckVisibility(world, getContentSize());
        lastWorld = world;
        haveLastWorld = true;
    }
    engine::Texture2D* texture = getTexture();
    // Without a GPU copy nothing is drawn until the reload has finished.
    if (texture && texture->hasGpuCopy() && insideBound) engine::Sprite::draw(renderer, world);
}

void DynamicSprite::update(float dt) {
    if (!lazyActive) return;
    engine::Texture2D* texture = getTexture();
    // Only the texture cached under path is managed; a sprite without one
    // (or showing a placeholder) is left alone.
    if (!texture || engine::TextureCache::getInstance()->getTextureForKey(path) != texture) return;
    if (reloadWait > 0) reloadWait = std::max(0.0f, reloadWait - dt);

    const bool hasCopy = texture->hasGpuCopy();
    const engine::Size box = getContentSize();
    const engine::Vec2 centre = convertToWorldSpace({box.width / 2, box.height / 2});
    const engine::Director* director = engine::Director::getInstance();
    const float bottom = director->getVisibleOrigin().y;
    const float top = bottom + director->getVisibleSize().height;
    // Only the height of the centre counts, not its horizontal position. With bottom 0 and top
    // 640, a centre at 640 is on screen and one at 641 is off.
    onScreen = !(centre.y < bottom || centre.y > top);

    if (!onScreen) {
        if (!hasCopy) return;
        offScreenTime += dt;
        if (offScreenTime >= RELEASE_AFTER) {
            // Reset whether or not the copy is freed, so a skipped or shared texture waits another
            // full RELEASE_AFTER.
            offScreenTime = 0;
            // The flag is shared by all sprites and spreads releases out: after one sprite frees
            // its copy, the next one due only clears the flag and starts its wait again.
            if (skipNextRelease) {
                skipNextRelease = false;
            } else if (!textureShownElsewhere()) {
                texture->releaseGpuCopy();
                skipNextRelease = true;
            }
        }
        return;
    }
    if (!hasCopy && reloadWait <= 0) {
        DynamicSyncHelper::getInstance()->push(DynamicSyncParam::create(path, texture));
        // Spaces out the attempts: while the copy is missing and the sprite stays on screen, a new
        // push follows after each RELOAD_RETRY, which also covers a failed decode.
        reloadWait = RELOAD_RETRY;
    }
    offScreenTime = 0;
}
