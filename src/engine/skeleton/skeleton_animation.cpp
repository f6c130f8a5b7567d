/*
 * Plays a skeletal animation as a scene node: it loads the data and page textures, advances the
 * tracks and draws the slots as textured quads. Parsed data sits in a cache shared by nodes, while
 * the pose, the tracks and the list of retained textures belong to the node. skeleton_ and state_
 * are made together near the end of a successful load, and the methods that need them test for
 * null, so a failed load leaves a node that does nothing. An update moves the tracks on and poses
 * the skeleton; draw then reads that pose.
 */
#include "engine/skeleton/skeleton_animation.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/files/file_utils.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

std::map<std::string, std::shared_ptr<const SkeletonData>>& dataCache() {
    static std::map<std::string, std::shared_ptr<const SkeletonData>> cache;
    return cache;
}

std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Clamps before scaling because a product of colours may leave 0..1 and would not fit the 8 bits;
// 0.5 gives 128.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

std::shared_ptr<const SkeletonData> loadData(const std::string& jsonFile, const std::string& atlasFile,
                                             float scale) {
    FileUtils& files = FileUtils::getInstance();
    std::string atlasPath = files.fullPathForFilename(atlasFile);
    std::string jsonPath = files.fullPathForFilename(jsonFile);
    std::vector<std::uint8_t> atlasBytes, jsonBytes;
    if (!files.getDataFromFile(atlasPath, atlasBytes)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: atlas file cannot be read", atlasPath.c_str());
        return nullptr;
    }
    Atlas atlas;
    std::string error;
    // The atlas comes first because the skeleton parser resolves its attachments against it and
    // takes it over by move.
    if (!parseAtlas(reinterpret_cast<const char*>(atlasBytes.data()), atlasBytes.size(), atlas, error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: bad atlas: %s", atlasPath.c_str(), error.c_str());
        return nullptr;
    }
    if (!files.getDataFromFile(jsonPath, jsonBytes)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: skeleton file cannot be read", jsonPath.c_str());
        return nullptr;
    }
    auto data = parseSkeletonJson(reinterpret_cast<const char*>(jsonBytes.data()), jsonBytes.size(),
                                  std::move(atlas), scale, error);
    if (!data) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: bad skeleton: %s", jsonPath.c_str(), error.c_str());
        return nullptr;
    }
    return data;
}

}  // namespace

SkeletonAnimation::SkeletonAnimation() = default;

SkeletonAnimation::~SkeletonAnimation() {
    for (Texture2D* t : pages_)
        if (t) t->release();
}

// The result of initWithFiles is not passed on: the caller gets a node either way and can ask
// isLoaded.
SkeletonAnimation* SkeletonAnimation::createWithJsonFile(const std::string& jsonFile,
                                                         const std::string& atlasFile, float scale) {
    auto* n = new SkeletonAnimation();
    n->init();
    n->initWithFiles(jsonFile, atlasFile, scale);
    n->autorelease();
    return n;
}

// Nodes already made keep their own reference to the data, so the pointers they hold into it stay
// valid.
void SkeletonAnimation::clearDataCache() { dataCache().clear(); }

bool SkeletonAnimation::initWithFiles(const std::string& jsonFile, const std::string& atlasFile,
                                      float scale) {
    // The scale is part of the key because lengths are stored already multiplied by it; a key
    // looks like a.json|a.atlas|0.500000.
    std::string key = jsonFile + "|" + atlasFile + "|" + std::to_string(scale);
    auto it = dataCache().find(key);
    if (it != dataCache().end()) {
        data_ = it->second;
    } else {
        data_ = loadData(jsonFile, atlasFile, scale);
        // Failed loads are not cached, so the next call tries the files again.
        if (!data_) return false;
        dataCache()[key] = data_;
    }
    std::string folder = folderOf(atlasFile);
    for (const AtlasPage& page : data_->atlas.pages) {
        // A page that cannot be loaded is reported by the cache; its regions draw nothing.
        Texture2D* t = TextureCache::getInstance()->addImage(folder + page.name);
        if (t) t->retain();
        // Null entries are stored too, so that an index into pages_ matches AtlasRegion::page.
        pages_.push_back(t);
    }
    skeleton_ = std::make_unique<Skeleton>(data_);
    state_ = std::make_unique<AnimationState>(data_);
    setContentSize(Size(data_->width, data_->height));
    return true;
}

TrackEntry* SkeletonAnimation::setAnimation(int track, const std::string& name, bool loop) {
    if (!state_) return nullptr;
    auto e = state_->setAnimation(track, name, loop);
    if (!e) return nullptr;
    // Poses at once, so a draw before the next update already shows the new animation.
    state_->apply(*skeleton_);
    return e.get();
}

TrackEntry* SkeletonAnimation::addAnimation(int track, const std::string& name, bool loop, float delay) {
    if (!state_) return nullptr;
    return state_->addAnimation(track, name, loop, delay).get();
}

TrackEntry* SkeletonAnimation::getCurrent(int track) const {
    if (!state_) return nullptr;
    return const_cast<TrackEntry*>(state_->getCurrent(track).get());
}

void SkeletonAnimation::clearTrack(int track) {
    if (state_) state_->clearTrack(track);
}

void SkeletonAnimation::clearTracks() {
    if (state_) state_->clearTracks();
}

bool SkeletonAnimation::setSkin(const std::string& skinName) {
    return skeleton_ && skeleton_->setSkin(skinName);
}

void SkeletonAnimation::setToSetupPose() {
    if (skeleton_) {
        skeleton_->setToSetupPose();
        // draw reads the world transforms, which the set-up call leaves untouched.
        skeleton_->updateWorldTransform();
    }
}

void SkeletonAnimation::setTimeScale(float scale) {
    if (state_) state_->setTimeScale(scale);
}

float SkeletonAnimation::getTimeScale() const { return state_ ? state_->getTimeScale() : 1.0f; }

static AnimationState::Listener adapt(SkeletonAnimation::Listener l) {
    // An empty listener must stay empty: wrapped in the lambda it would look callable and throw
    // std::bad_function_call when fired.
    if (!l) return nullptr;
    return [l = std::move(l)](const TrackEntry& e) { l(const_cast<TrackEntry*>(&e)); };
}

void SkeletonAnimation::setStartListener(Listener l) {
    if (state_) state_->setStartListener(adapt(std::move(l)));
}
void SkeletonAnimation::setCompleteListener(Listener l) {
    if (state_) state_->setCompleteListener(adapt(std::move(l)));
}
void SkeletonAnimation::setEndListener(Listener l) {
    if (state_) state_->setEndListener(adapt(std::move(l)));
}

void SkeletonAnimation::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void SkeletonAnimation::update(float dt) {
    if (!state_) return;
    retain();  // a listener may remove this node
    state_->update(dt);
    state_->apply(*skeleton_);
    // Must stay last: it may free this node if a listener dropped the other references.
    release();
}

void SkeletonAnimation::draw(Renderer& renderer, const Transform& world) {
    if (!skeleton_) return;
    const Color3B tint = visitColor();
    const float opacity = visitOpacity() / 255.0f;
    Texture2D* batchTexture = nullptr;
    BlendFunc batchBlend;
    vertices_.clear();
    indices_.clear();
    // Sends the collected quads as one call. Slots are drawn in slot order, so a batch can only
    // join neighbours that share texture and blend mode: textures A, A, B, A take three calls.
    auto flush = [&] {
        if (!vertices_.empty())
            renderer.drawTriangles(batchTexture, vertices_.data(), static_cast<int>(vertices_.size()),
                                   indices_.data(), static_cast<int>(indices_.size()), batchBlend);
        vertices_.clear();
        indices_.clear();
    };
    const SkeletonData& data = skeleton_->data();
    for (std::size_t i = 0; i < skeleton_->slots().size(); ++i) {
        const Slot& slot = skeleton_->slots()[i];
        const RegionAttachment* a = slot.attachment;
        if (!a || !a->region) continue;
        int pageIndex = a->region->page;
        if (pageIndex < 0 || pageIndex >= static_cast<int>(pages_.size()) || !pages_[pageIndex]) continue;
        Texture2D* tex = pages_[pageIndex];
        BlendFunc blend = data.slots[i].additive ? BlendFunc::ADDITIVE : BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // batchTexture starts null, so the first slot to get this far enters here, with nothing to
        // flush yet.
        if (tex != batchTexture || !(blend == batchBlend)) {
            flush();
            batchTexture = tex;
            batchBlend = blend;
        }
        const Bone& bone = skeleton_->bones()[data.slots[i].bone];
        float pw = static_cast<float>(tex->getPixelsWide()), ph = static_cast<float>(tex->getPixelsHigh());
        if (pw <= 0 || ph <= 0) continue;
        // Slot and attachment colours are 0..1 and the tint is 0..255: 1 * 0.5 * 128 / 255 is
        // about 0.251, which channel turns into 64.
        Color4B col(channel(slot.color.r * a->color.r * tint.r / 255.0f),
                    channel(slot.color.g * a->color.g * tint.g / 255.0f),
                    channel(slot.color.b * a->color.b * tint.b / 255.0f),
                    channel(slot.color.a * a->color.a * opacity));
        // Taken after a possible flush, since indices count from the start of the current batch.
        // Its second quad has base 4 and the indices 4, 5, 6, 4, 6, 7.
        int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            float x = a->offset[k * 2], y = a->offset[k * 2 + 1];
            Vec2 local(bone.a * x + bone.b * y + bone.worldX, bone.c * x + bone.d * y + bone.worldY);
            // Page pixels are divided by the loaded texture's own size, not the size the atlas
            // states: 256 of 1024 gives 0.25.
            vertices_.push_back(Vertex{world.apply(local), col,
                                       Vec2(a->texCoords[k * 2] / pw, a->texCoords[k * 2 + 1] / ph)});
        }
        for (int idx : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + idx);
    }
    // The last batch has no later change of texture or blend mode to send it.
    flush();
}

}  // namespace engine
