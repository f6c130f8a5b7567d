#pragma once
// A node that runs and draws one particle emitter loaded from a property
// list (see emitter_config.h). The texture is the file the description
// names (relative to the property list's folder, then to the content root),
// or the image embedded in the description when that file is missing.
// A file that cannot be read or parsed is reported in one line and gives an
// empty node that never emits.
// Particles already emitted stay where they were born when the node moves
// (free positioning) unless the position type is RELATIVE.

#include <string>

#include "engine/core/node.h"
#include "engine/particle/particle_emitter.h"
#include "engine/render/blend_func.h"
#include "engine/render/renderer.h"

namespace engine {

class Texture2D;

class ParticleSystem : public Node {
public:
    enum class PositionType { FREE, RELATIVE };

    static ParticleSystem* create(const std::string& plistFile);
    static ParticleSystem* createWithConfig(const EmitterConfig& config, Texture2D* texture);
    ~ParticleSystem() override;

    void resetSystem();
    void stopSystem();
    bool isActive() const { return emitter_.isActive(); }
    bool isLoaded() const { return loaded_; }
    std::size_t getParticleCount() const { return emitter_.particleCount(); }
    void setAngle(float degrees) { emitter_.setAngle(degrees); }
    float getAngle() const { return emitter_.getAngle(); }
    // Removes the node from its parent once it has stopped and is empty.
    void setAutoRemoveOnFinish(bool on) { autoRemove_ = on; }
    void setPositionType(PositionType t) { positionType_ = t; }
    void setTexture(Texture2D* texture);
    Texture2D* getTexture() const { return texture_; }
    void setBlendFunc(const BlendFunc& b) { blend_ = b; }
    const BlendFunc& getBlendFunc() const { return blend_; }
    const ParticleEmitter& getEmitter() const { return emitter_; }

    void onEnter() override;
    void update(float dt) override;
    void draw(Renderer& renderer, const Transform& world) override;

protected:
    ParticleSystem();
    bool initWithFile(const std::string& plistFile);

private:
    ParticleEmitter emitter_;
    Texture2D* texture_ = nullptr;
    BlendFunc blend_;
    bool loaded_ = false;
    bool autoRemove_ = false;
    bool removing_ = false;
    PositionType positionType_ = PositionType::FREE;
    std::vector<Vertex> vertices_;  // scratch, reused every frame
    std::vector<int> indices_;
};

}  // namespace engine
