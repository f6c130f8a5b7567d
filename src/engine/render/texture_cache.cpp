/*
 * Maps keys to textures and loads missing ones from files, either at once or through one worker
 * thread. The worker only decodes: its result goes back through the main thread queue, where the
 * texture is made, stored and handed to the callbacks waiting for that path. The maps of textures,
 * waiters and refusals are therefore used without a lock, while mutex_ guards the job list and the
 * stop flag that both threads use. A file that fails is remembered with its size and time, so
 * repeated requests cost a file check instead of another decode.
 */
#include "engine/render/texture_cache.h"

#include <SDL.h>

#include <memory>

#include "engine/base/main_thread.h"
#include "engine/base/main_thread_queue.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/picture_scale.h"
#include "engine/render/texture2d.h"

namespace engine {

TextureCache* TextureCache::getInstance() {
    static TextureCache* instance = new TextureCache();  // lives for the whole process
    return instance;
}

TextureCache::~TextureCache() {
    stopWorker();
    removeAllTextures();
}

Texture2D* TextureCache::addImage(const std::string& path) {
    if (path.empty()) return nullptr;
    if (Texture2D* t = getTextureForKey(path)) return t;
    // Testing for an empty map first spares the path lookup and file check as long as nothing has
    // failed.
    if (!refused_.empty() && stillRefused(FileUtils::getInstance().fullPathForFilename(path))) return nullptr;
    Image* img = new Image();
    Texture2D* tex = nullptr;
    if (img->initWithImageFile(path)) {
        PictureScale::reduce(*img);
        tex = addImage(img, path, true);
    } else
        reportFailure(FileUtils::getInstance().fullPathForFilename(path), img->getError());
    // Must follow addImage, because giving a texture its pixels forgets the source file.
    if (tex) tex->setSourceFile(path);  // a GPU-resident texture may then drop its CPU copy
    img->release();
    return tex;
}

// Uses the error_code overloads, so a missing file gives a default state instead of throwing. Two
// such states compare equal, which keeps a missing file refused until it appears.
TextureCache::FileState TextureCache::stateOf(const std::string& fullPath) {
    std::error_code ec;
    FileState st;
    st.size = std::filesystem::file_size(fullPath, ec);
    if (ec) return FileState{};
    st.time = std::filesystem::last_write_time(fullPath, ec);
    if (ec) return FileState{};
    st.exists = true;
    return st;
}

bool TextureCache::stillRefused(const std::string& fullPath) const {
    auto it = refused_.find(fullPath);
    return it != refused_.end() && it->second == stateOf(fullPath);
}

void TextureCache::reportFailure(const std::string& fullPath, const std::string& cause) {
    // Recorded before the early return below: a file that was changed and fails again gets its new
    // state stored, though it is not logged twice.
    refused_[fullPath] = stateOf(fullPath);
    if (!reported_.insert(fullPath).second) return;
    SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: picture cannot be loaded: %s", fullPath.c_str(),
                 cause.c_str());
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key) {
    return addImage(image, key, false);
}

Texture2D* TextureCache::addImage(Image* image, const std::string& key, bool adopt) {
    assertMainThread("TextureCache::addImage");
    if (!image || image->isEmpty()) return nullptr;
    // With adopt set, the image keeps its pixels here; the caller still releases it either way.
    if (Texture2D* t = getTextureForKey(key)) return t;
    auto* tex = new Texture2D();
    if (!(adopt ? tex->adoptImage(image) : tex->initWithImage(image))) {
        tex->release();
        return nullptr;
    }
    textures_[key] = tex;  // the cache keeps the creation reference
    return tex;
}

void TextureCache::addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback) {
    if (Texture2D* t = getTextureForKey(path)) {
        // Keeps the texture alive until the queued step has run, even if the cache drops it in
        // between.
        t->retain();
        MainThreadQueue::getInstance().post([t, callback] {
            if (callback) callback(t);
            t->release();
        });
        return;
    }
    const std::string fullPath = FileUtils::getInstance().fullPathForFilename(path);
    if (!refused_.empty() && stillRefused(fullPath)) {
        // Posted rather than called here, so the callback does not run inside the caller's own
        // addImageAsync call.
        MainThreadQueue::getInstance().post([callback] {
            if (callback) callback(nullptr);
        });
        return;
    }
    // The first request for a path queues the decode and later ones only join the list: three
    // requests made before it finishes give one job and three callbacks.
    auto& waiters = waiting_[path];
    waiters.push_back(std::move(callback));
    if (waiters.size() > 1) return;  // a decode of this path is already under way
#ifdef __EMSCRIPTEN__
    // No threads in the browser: each decode is a job of a later frame step.
    MainThreadQueue::getInstance().post([this, job = AsyncJob{path, fullPath, nullptr}] { decodeJob(job); });
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({path, fullPath, nullptr});
        // The thread starts with the first job, and again after stopWorker has joined it, which is
        // why stopping_ is reset first.
        if (!worker_.joinable()) {
            stopping_ = false;
            worker_ = std::thread([this] { workerLoop(); });
        }
    }
    wake_.notify_one();
}

void TextureCache::runOnWorker(std::function<void()> work) {
    if (!work) return;
#ifdef __EMSCRIPTEN__
    MainThreadQueue::getInstance().post(std::move(work));
    return;
#endif
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({{}, {}, std::move(work)});
        if (!worker_.joinable()) {
            stopping_ = false;
            worker_ = std::thread([this] { workerLoop(); });
        }
    }
    wake_.notify_one();
}

void TextureCache::workerLoop() {
    for (;;) {
        AsyncJob job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            // Stopping wins over jobs still queued.
            if (stopping_) return;
            // The job is moved out under the lock but run after it is released, so the main thread
            // can queue more during a long decode.
            job = std::move(jobs_.front());
            jobs_.erase(jobs_.begin());
        }
        if (job.work)
            job.work();
        else
            decodeJob(job);
    }
}

void TextureCache::decodeJob(const AsyncJob& job) {
    // Decoding only; the image's count is touched on the main thread after this.
    Image* decoded = new Image();
    const bool ok = decoded->initWithImageFile(job.fullPath);
    if (ok) PictureScale::reduce(*decoded);
    // Held by the posted step: a queue dropped unrun (the process stopping) still releases it.
    std::shared_ptr<Image> img(decoded, [](Image* i) { i->release(); });
    MainThreadQueue::getInstance().post([this, key = job.key, full = job.fullPath, img, ok] {
        // Looked up again because addImage may have cached the same key while the decode ran; that
        // texture is then used and this image discarded.
        Texture2D* tex = getTextureForKey(key);
        if (!tex && ok && (tex = addImage(img.get(), key, true))) tex->setSourceFile(key);
        if (!tex && !ok) reportFailure(full, img->getError());
        auto it = waiting_.find(key);
        // stopWorker may have cleared the waiters; the texture stays cached all the same.
        if (it == waiting_.end()) return;
        // Taken out of the map before the calls, so a callback asking for the same path starts a
        // new list instead of changing the one being walked.
        auto callbacks = std::move(it->second);
        waiting_.erase(it);
        // A callback may remove the texture from the cache; this reference keeps it valid for the
        // callbacks after it.
        if (tex) tex->retain();
        for (auto& cb : callbacks)
            if (cb) cb(tex);
        if (tex) tex->release();
    });
}

void TextureCache::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        jobs_.clear();
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    // The waiting callbacks are dropped without being called. An entry left behind would make a
    // later addImageAsync believe a decode was still under way.
    waiting_.clear();
}

Texture2D* TextureCache::getTextureForKey(const std::string& key) const {
    auto it = textures_.find(key);
    return it == textures_.end() ? nullptr : it->second;
}

std::string TextureCache::getKeyForTexture(const Texture2D* texture) const {
    for (const auto& [key, tex] : textures_)
        if (tex == texture) return key;
    return {};
}

void TextureCache::removeTextureForKey(const std::string& key) {
    assertMainThread("TextureCache::removeTextureForKey");
    auto it = textures_.find(key);
    if (it == textures_.end()) return;
    Texture2D* t = it->second;
    textures_.erase(it);
    t->release();
}

// Searches by pointer through the whole map; a texture that is not cached is not released.
void TextureCache::removeTexture(Texture2D* texture) {
    assertMainThread("TextureCache::removeTexture");
    for (auto it = textures_.begin(); it != textures_.end(); ++it) {
        if (it->second == texture) {
            textures_.erase(it);
            texture->release();
            return;
        }
    }
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // A count of 1 is the cache's own reference.
        if (it->second->getReferenceCount() == 1) {
            it->second->release();
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    // The map is emptied before the first release, so lookups made meanwhile find no dying
    // texture. Clearing the failure records lets refused files be tried, and reported, afresh.
    auto old = std::move(textures_);
    textures_.clear();
    reported_.clear();
    refused_.clear();
    for (auto& [key, tex] : old) tex->release();
}

}  // namespace engine
