/*
 * Runs a particle emitter as a node: loads its description and texture, advances the simulation on
 * each update and turns the live particles into textured quads. Loading fills emitter_, blend_ and
 * texture_ and sets loaded_ last; until then update and resetSystem do nothing, so a failed load
 * leaves a node without particles. Afterwards update feeds an origin to emitter_, and draw only
 * reads the particles found there.
 */
#include "engine/particle/particle_system.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/main_thread_queue.h"
#include "engine/files/file_utils.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// Keeps the slash so that a file name can be appended directly: "fx/fire.plist" gives "fx/", while
// a path without a slash gives an empty string and leaves the bare name.
std::string folderOf(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Clamps before scaling because a value above 1 would not fit the byte; 0.5 becomes 127.5 and
// rounds to 128.
std::uint8_t channel(float v) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

}  // namespace

ParticleSystem::ParticleSystem() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

// The result of initWithFile is ignored, so a bad file still yields a node; callers tell the
// difference with isLoaded().
ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    p->init();
    p->initWithFile(plistFile);
    p->autorelease();
    return p;
}

ParticleSystem* ParticleSystem::createWithConfig(const EmitterConfig& config, Texture2D* texture) {
    auto* p = new ParticleSystem();
    p->init();
    p->emitter_.setConfig(config);
    p->blend_ =
        BlendFunc{static_cast<std::uint32_t>(config.blendSrc), static_cast<std::uint32_t>(config.blendDst)};
    p->setTexture(texture);
    p->loaded_ = true;
    p->autorelease();
    return p;
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    FileUtils& files = FileUtils::getInstance();
    std::string full = files.fullPathForFilename(plistFile);
    std::vector<std::uint8_t> bytes;
    if (!files.getDataFromFile(full, bytes)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: particle file cannot be read", full.c_str());
        return false;
    }
    // Parsed into a local so that a bad file leaves emitter_ and blend_ untouched.
    EmitterConfig config;
    std::string error;
    if (!parseEmitterConfig(reinterpret_cast<const char*>(bytes.data()), bytes.size(), config, error)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: bad particle file: %s", full.c_str(), error.c_str());
        return false;
    }
    emitter_.setConfig(config);
    blend_ =
        BlendFunc{static_cast<std::uint32_t>(config.blendSrc), static_cast<std::uint32_t>(config.blendDst)};

    Texture2D* texture = nullptr;
    if (!config.textureFileName.empty()) {
        // A texture file that exists but cannot be decoded is reported by the
        // cache; only the other failures are reported here, so each is one line.
        std::string why;
        std::string besidePlist = folderOf(plistFile) + config.textureFileName;
        TextureCache* cache = TextureCache::getInstance();
        if (files.isFileExist(besidePlist))
            texture = cache->addImage(besidePlist);
        else if (files.isFileExist(config.textureFileName))
            texture = cache->addImage(config.textureFileName);
        else
            why = "no such file";
        // Also reached when a file was found but gave no texture, so the embedded image backs up a
        // broken file as well as a missing one.
        if (!texture && !config.embeddedImage.empty()) {
            // The suffix keeps this key apart from the list's own path, and lets later nodes made
            // from the same list find the cached texture without decoding again.
            std::string key = full + "#embedded";
            texture = cache->getTextureForKey(key);
            if (!texture) {
                auto* image = new Image();
                if (image->initWithImageData(config.embeddedImage.data(), config.embeddedImage.size()))
                    texture = cache->addImage(image, key);
                else
                    why = "embedded image: " + image->getError();
                image->release();
            }
        }
        if (!texture && !why.empty())
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: particle texture '%s' cannot be loaded: %s",
                         full.c_str(), config.textureFileName.c_str(), why.c_str());
    }
    setTexture(texture);
    loaded_ = true;
    return true;
}

void ParticleSystem::setTexture(Texture2D* texture) { assignRetained(texture_, texture); }

void ParticleSystem::resetSystem() {
    if (loaded_) emitter_.resetSystem();
}

void ParticleSystem::stopSystem() { emitter_.stopSystem(); }

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

void ParticleSystem::update(float dt) {
    if (!loaded_) return;
    // For FREE the emitter gets the node's world position, which each particle keeps from its
    // birth and draw later maps back. RELATIVE passes zero, as its particles simply follow the
    // node.
    Vec2 origin = positionType_ == PositionType::FREE ? convertToWorldSpace(Vec2::ZERO) : Vec2::ZERO;
    emitter_.update(dt, origin.x, origin.y);
    if (autoRemove_ && emitter_.isFinished() && !removing_ && getParent()) {
        removing_ = true;
        // Removal waits for the queue because dropping the last reference here could destroy the
        // node during its own update. The extra reference keeps it alive until the task runs;
        // nothing may touch the node after release().
        retain();
        MainThreadQueue::getInstance().post([this] {
            removeFromParent();
            release();
        });
    }
}

void ParticleSystem::draw(Renderer& renderer, const Transform& world) {
    const auto& particles = emitter_.particles();
    if (particles.empty()) return;
    std::size_t n = particles.size();
    // Sized for every particle, but q counts only the quads written. With 10 particles of which 3
    // have no size, there is room for 40 vertices and 28 are drawn.
    vertices_.resize(n * 4);
    indices_.resize(n * 6);
    const bool free = positionType_ == PositionType::FREE;
    const Transform toNode = free ? world.inverse() : Transform::IDENTITY;
    const Color3B tint = visitColor();
    const float opacity = visitOpacity() / 255.0f;
    std::size_t q = 0;
    for (const Particle& p : particles) {
        if (p.size <= 0) continue;
        Vec2 centre(p.x, p.y);
        // Cancels the node's movement since birth. Born at world x 100 with offset 5, and the node
        // now unrotated and unscaled at 130, the centre is -30 + 5 = -25, which world puts back at
        // 105.
        if (free) centre += toNode.apply(Vec2(p.startX, p.startY));
        float half = p.size / 2;
        // Rotation is clockwise on screen, like node rotation.
        float c = std::cos(-p.rotation * kDegToRad), s = std::sin(-p.rotation * kDegToRad);
        const Vec2 corners[4] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}};
        // Corners start at the bottom left with y up, while v grows downwards, so the bottom
        // corners take v = 1.
        const Vec2 uvs[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
        Color4B col(channel(p.r * tint.r / 255.0f), channel(p.g * tint.g / 255.0f),
                    channel(p.b * tint.b / 255.0f), channel(p.a * opacity));
        for (int k = 0; k < 4; ++k) {
            Vec2 local(centre.x + corners[k].x * c - corners[k].y * s,
                       centre.y + corners[k].x * s + corners[k].y * c);
            vertices_[q * 4 + k] = Vertex{world.apply(local), col, uvs[k]};
        }
        // Two triangles share the diagonal from corner 0 to corner 2; the third quad has base 8
        // and indices 8, 9, 10, 8, 10, 11.
        int base = static_cast<int>(q * 4);
        int* idx = &indices_[q * 6];
        idx[0] = base, idx[1] = base + 1, idx[2] = base + 2, idx[3] = base, idx[4] = base + 2,
        idx[5] = base + 3;
        ++q;
    }
    if (q == 0) return;
    renderer.drawTriangles(texture_, vertices_.data(), static_cast<int>(q * 4), indices_.data(),
                           static_cast<int>(q * 6), blend_);
}

}  // namespace engine
