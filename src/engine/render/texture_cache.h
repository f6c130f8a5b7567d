#pragma once
// Textures by key (normally the file name as given). The cache retains what
// it holds; callers retain what they keep beyond the frame.
// Main thread only, except that decoding for addImageAsync runs on a worker.

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class Image;
class Texture2D;

class TextureCache {
public:
    static TextureCache* getInstance();

    // Loads and caches path (relative: under the content root); null if it
    // cannot be read or decoded, reported in one line (file and cause) the
    // first time. A cached key is returned without reading, and a refused
    // file is not read again while it stays as it was (same size and time).
    Texture2D* addImage(const std::string& path);
    // A texture from image under key; an existing key's texture is returned unchanged.
    Texture2D* addImage(Image* image, const std::string& key);
    // adopt: the caller gives the image up, and its pixels are taken instead
    // of copied (the image is left empty), so a large picture is never held twice.
    Texture2D* addImage(Image* image, const std::string& key, bool adopt);
    // Decodes on a worker; callback(texture or null) runs on the main thread
    // in a later frame step (at once, from the queue, when already cached).
    // A failure is reported as addImage reports it.
    void addImageAsync(const std::string& path, std::function<void(Texture2D*)> callback);
    Texture2D* getTextureForKey(const std::string& key) const;
    // The key of a cached texture, or "".
    std::string getKeyForTexture(const Texture2D* texture) const;
    void removeTextureForKey(const std::string& key);
    void removeTexture(Texture2D* texture);
    // Drops textures held by nobody but the cache.
    void removeUnusedTextures();
    void removeAllTextures();
    std::size_t getTextureCount() const { return textures_.size(); }

    // Runs work on the decoding worker after the decodes queued before it
    // (in the browser: as a job of a later frame step). Work touches
    // nothing of the main thread's; it may be dropped by stopWorker.
    void runOnWorker(std::function<void()> work);

    // Stops the worker (waits for the decode under way); queued loads are dropped.
    void stopWorker();

private:
    TextureCache() = default;
    ~TextureCache();
    struct AsyncJob {
        std::string key;
        std::string fullPath;
        std::function<void()> work;  // set: run instead of a decode
    };
    void workerLoop();
    // Decodes one job and posts its texture to the main thread.
    void decodeJob(const AsyncJob& job);
    // One line per path that cannot be loaded, the first time only; the
    // refusal is remembered with what the file was then.
    void reportFailure(const std::string& fullPath, const std::string& cause);
    struct FileState {
        bool exists = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time;
        bool operator==(const FileState&) const = default;
    };
    static FileState stateOf(const std::string& fullPath);
    // fullPath was refused and has not changed since.
    bool stillRefused(const std::string& fullPath) const;

    std::map<std::string, Texture2D*> textures_;
    std::set<std::string> reported_;  // full paths already reported as failing
    std::map<std::string, FileState> refused_;
    std::map<std::string, std::vector<std::function<void(Texture2D*)>>> waiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::vector<AsyncJob> jobs_;
    std::thread worker_;
    bool stopping_ = false;
};

}  // namespace engine
