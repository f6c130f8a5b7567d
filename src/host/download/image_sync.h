#pragma once
// The decoder worker of picture downloads: downloaded answers wait in
// `pending` (newest served first); the worker decodes them, writes the cache
// file and posts the completion to the main thread, which makes the texture
// and calls the requester back.
//
// Threads: put(), clear(), addCache() and every completion run on the main
// thread; the worker only decodes, tests and writes files. `pending` is the
// only shared state, under queueMutex; no callback, release or texture work
// ever runs under that lock. The singleton lives until the process ends; its
// worker is stopped and joined by stopWorker() before the statics it reads
// (the files' root, the main-thread queue) go.

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/ref.h"

namespace engine {
class Image;
}

namespace kelvogamestore {

class ImageResponseData;

class ImageSync : public engine::Ref {
public:
    static const std::string LOCAL_DIRECTORY;  // "downloaded_img/", under the writable directory

    static ImageSync* getInstance();

    // Hands a downloaded answer to the worker (retains it); starts the worker
    // on first use.
    void put(ImageResponseData* data);
    // Appends path to cachedPaths (no duplicate test).
    void addCache(const std::string& path);
    // Answers every waiting download as failed (false, "", null) for callers
    // still alive, exactly once, and drops every downloaded texture from the
    // texture cache. Answers the worker already took complete normally.
    void clear();

    std::size_t pendingCount();
    // While paused the worker takes nothing from the queue (tests use it to
    // hold answers in `pending`).
    void setWorkerPaused(bool paused);
    // Main thread: stops the worker and waits for it. Answers still waiting
    // are dropped unanswered (their requesters are going too); completions
    // already posted stay on the main-thread queue. A later put() starts a
    // new worker.
    void stopWorker();
    const std::vector<std::string>& getCachedPaths() const { return cachedPaths; }

private:
    ImageSync() = default;
    void loadImage();  // the worker loop
    // Main thread: texture and callback for one decoded (or failed) answer.
    void complete(bool ok, ImageResponseData* entry, engine::Image* image, const std::string& path);

    std::vector<std::string> cachedPaths;
    std::vector<ImageResponseData*> pending;
    std::mutex queueMutex;
    std::condition_variable wakeUp;
    std::thread worker;  // started by the first put(), joined by stopWorker()
    bool running = true;
    bool paused = false;
};

}  // namespace kelvogamestore
