#include "host/download/image_sync.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "engine/base/main_thread_queue.h"
#include "engine/core/node.h"
#include "engine/net/http_response.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "host/download/image_response_data.h"
#include "host/download/picture_size.h"

namespace kelvogamestore {
namespace {

namespace fs = std::filesystem;

bool fileExists(const std::string& path) {
    std::error_code ec;
    // The error_code overload returns false on a file system error instead of throwing on the
    // worker thread.
    return fs::is_regular_file(path, ec);
}

// Worker thread: the answer's body as a picture, or null. Only a successful
// answer whose header declares a PNG or JPEG of an acceptable size is
// decoded, and the picture is shrunk to the largest size an avatar is drawn at.
engine::Image* decodeBody(engine::HttpResponse* response) {
    if (!response || !response->isSucceed()) return nullptr;
    const std::vector<char>* body = response->getResponseData();
    if (!body || body->empty()) return nullptr;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(body->data());
    if (!acceptablePicture(bytes, body->size())) return nullptr;
    auto* image = new engine::Image();
    if (!image->initWithImageData(bytes, body->size())) {
        image->release();
        return nullptr;
    }
    shrinkToFit(*image, kAvatarSide);
    return image;
}

// Worker thread: writes under a temporary name in the same folder and renames,
// so no half-written picture is ever found under the final name.
void saveAtomically(const engine::Image& image, const std::string& path) {
    static std::atomic<unsigned> serial{0};
    // The serial keeps temporary names apart within the process: if the first save is for a.png it
    // goes to a.png.part0.png, and a second one to a.png.part1.png.
    const std::string temporary = path + ".part" + std::to_string(serial.fetch_add(1)) + ".png";
    if (!image.saveToFile(temporary)) {
        std::error_code ec;
        fs::remove(temporary, ec);
        return;
    }
    std::error_code ec;
    fs::rename(temporary, path, ec);
    // A failed save is not reported, because the decoded image still reaches complete() and
    // becomes a texture; just the local file is missing.
    if (ec) fs::remove(temporary, ec);
}

}  // namespace

const std::string ImageSync::LOCAL_DIRECTORY = "downloaded_img/";

ImageSync* ImageSync::getInstance() {
    static ImageSync* instance = new ImageSync();
    return instance;
}

void ImageSync::put(ImageResponseData* data) {
    if (!data) return;
    data->retain();
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        pending.push_back(data);
    }
#ifdef __EMSCRIPTEN__
    // No threads in the browser: each answer is decoded by a job of a later frame step.
    engine::MainThreadQueue::getInstance().post([this] { loadImage(); });
#else
    // Only the main thread starts or joins the worker, so no lock is needed here.
    if (!worker.joinable()) worker = std::thread([this] { loadImage(); });
#endif
    wakeUp.notify_one();
}

void ImageSync::addCache(const std::string& path) { cachedPaths.push_back(path); }

std::size_t ImageSync::pendingCount() {
    std::lock_guard<std::mutex> lock(queueMutex);
    return pending.size();
}

void ImageSync::setWorkerPaused(bool value) {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        paused = value;
    }
#ifdef __EMSCRIPTEN__
    for (std::size_t i = value ? 0 : pendingCount(); i > 0; --i)
        engine::MainThreadQueue::getInstance().post([this] { loadImage(); });
#endif
    wakeUp.notify_all();
}

void ImageSync::stopWorker() {
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        running = false;
    }
    wakeUp.notify_all();
    if (worker.joinable()) worker.join();
    std::vector<ImageResponseData*> dropped;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        dropped.swap(pending);
        running = true;
    }
    for (ImageResponseData* entry : dropped) entry->release();
}

void ImageSync::clear() {
    std::vector<ImageResponseData*> cancelled;
    {
        std::lock_guard<std::mutex> lock(queueMutex);
        // Swapping empties the queue in one step, so an answer put() by a callback below lands in
        // the new queue and is not cancelled with the old ones.
        cancelled.swap(pending);
    }
    // Answered outside the lock: a callback may request again.
    for (ImageResponseData* entry : cancelled) {
        if (entry->callerAlive() && entry->callback) entry->callback(false, std::string(), nullptr);
    }
    for (ImageResponseData* entry : cancelled) entry->release();

    engine::TextureCache* cache = engine::TextureCache::getInstance();
    std::vector<std::string> paths;
    paths.swap(cachedPaths);
    for (const std::string& path : paths) cache->removeTextureForKey(path);
}

void ImageSync::loadImage() {
    for (;;) {
        ImageResponseData* entry = nullptr;
        {
            std::unique_lock<std::mutex> lock(queueMutex);
#ifdef __EMSCRIPTEN__
            if (pending.empty() || paused || !running) return;  // one answer per job
#else
            wakeUp.wait(lock, [this] { return (!pending.empty() && !paused) || !running; });
            if (!running) return;
#endif
            entry = pending.back();  // newest first
            pending.pop_back();
        }
        engine::MainThreadQueue& mainThread = engine::MainThreadQueue::getInstance();
        if (!entry->callerAlive()) {
            mainThread.post([entry] { entry->release(); });
            continue;
        }
        const std::string path = entry->path;
        std::error_code ec;
        fs::create_directories(fs::path(path).parent_path(), ec);

        bool ok = false;
        engine::Image* image = nullptr;
        if (fileExists(path)) {
            ok = true;
        } else {
            image = decodeBody(entry->response);
            ok = image != nullptr;
            if (ok && !fileExists(path)) saveAtomically(*image, path);
        }
        mainThread.post([this, ok, entry, image, path] { complete(ok, entry, image, path); });
#ifdef __EMSCRIPTEN__
        return;
#endif
    }
}

void ImageSync::complete(bool ok, ImageResponseData* entry, engine::Image* image, const std::string& path) {
    engine::TextureCache* cache = engine::TextureCache::getInstance();
    engine::Texture2D* texture = cache->getTextureForKey(path);
    if (ok && image) {
        if (texture) {
            texture->initWithImage(image);
        } else {
            texture = cache->addImage(image, path);
        }
    }
    if (ok && std::find(cachedPaths.begin(), cachedPaths.end(), path) == cachedPaths.end())
        cachedPaths.push_back(path);

    if (ok && !texture) {
        // The file was written by an answer whose texture is gone already:
        // load it the usual way, off the main thread.
        entry->retain();
        cache->addImageAsync(path, [entry, path](engine::Texture2D* loaded) {
            if (entry->callerAlive() && entry->callback) entry->callback(loaded != nullptr, path, loaded);
            entry->release();
        });
    } else if (entry->callerAlive() && entry->callback) {
        entry->callback(ok, path, texture);
    }
    entry->release();
    if (image) image->release();
}

}  // namespace kelvogamestore
