#pragma once
// The simulation of one emitter: emission, motion, colour, size and spin of
// its particles over their lives. Pure data; the particle node draws it.
// Positions are in the emitter's own space (y up); each particle remembers
// where the emitter stood when it was born so that particles already in
// flight stay behind when the emitter moves.

#include <vector>

#include "engine/particle/emitter_config.h"

namespace engine {

struct Particle {
    float x = 0, y = 0;            // relative to the emitter's origin at birth
    float startX = 0, startY = 0;  // emitter position (in its parent) at birth
    float r = 0, g = 0, b = 0, a = 0;
    float dr = 0, dg = 0, db = 0, da = 0;  // per second
    float size = 0, dSize = 0;
    float rotation = 0, dRotation = 0;  // degrees, degrees per second
    float timeToLive = 0;
    // Gravity mode
    float dirX = 0, dirY = 0;
    float radialAccel = 0, tangentialAccel = 0;
    // Radius mode
    float angle = 0, degreesPerSecond = 0;
    float radius = 0, deltaRadius = 0;
};

class ParticleEmitter {
public:
    ParticleEmitter() = default;
    explicit ParticleEmitter(const EmitterConfig& config) { setConfig(config); }

    void setConfig(const EmitterConfig& config);
    const EmitterConfig& config() const { return config_; }

    // Advances by dt seconds: ages and moves live particles, emits new ones.
    // (emitterX, emitterY) is the emitter's current position in its parent.
    void update(float dt, float emitterX = 0, float emitterY = 0);

    // Starts emitting again from the beginning, dropping live particles.
    void resetSystem();
    // Stops emitting; live particles finish their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    // True once it is stopped (or its duration ran out) and no particle is left.
    bool isFinished() const { return !active_ && particles_.empty(); }

    void setAngle(float degrees) { config_.angle = degrees; }
    float getAngle() const { return config_.angle; }

    const std::vector<Particle>& particles() const { return particles_; }
    std::size_t particleCount() const { return particles_.size(); }
    // Particles emitted since the last reset.
    long totalEmitted() const { return totalEmitted_; }

private:
    void emit(float emitterX, float emitterY);

    EmitterConfig config_;
    std::vector<Particle> particles_;
    bool active_ = true;
    float elapsed_ = 0;
    float emitCounter_ = 0;
    long totalEmitted_ = 0;
};

}  // namespace engine
