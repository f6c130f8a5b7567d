#pragma once
// Pictures a scene will show later (a panel that opens at the end), decoded
// on the texture cache's worker while the scene runs, so no frame decodes
// them when they first appear. Each decoded texture is held until the
// prefetch goes; one that lands after that is not held. Main thread only.

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Texture2D;
}

class PicturePrefetch {
public:
    PicturePrefetch() = default;
    ~PicturePrefetch();  // releases what it holds
    PicturePrefetch(const PicturePrefetch&) = delete;
    PicturePrefetch& operator=(const PicturePrefetch&) = delete;

    // Queues the files (cache keys as given); each is held from the frame step
    // after its decode (the next one for a picture already cached). With a
    // drawn scale (output pixels per texel where the pictures will show),
    // their scaled copies are made on the cache's worker too, except for
    // those in turned: a turned picture is drawn from its own pixels.
    void fetch(const std::vector<std::string>& files, float drawnScale = 0,
               const std::vector<std::string>& turned = {});
    // Textures decoded and held so far.
    std::size_t heldCount() const;

private:
    struct Held {
        bool alive = true;
        std::vector<engine::Texture2D*> textures;  // retained
    };
    std::shared_ptr<Held> held_ = std::make_shared<Held>();
};
