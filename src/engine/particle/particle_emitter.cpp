/*
 * Simulates the particles of one emitter with simple per-frame steps. Each update ages and moves
 * the live particles, closes the gaps left by dead ones, then emits new ones from time saved up in
 * a counter. Emission draws a random variation for each property and turns start and end values
 * into rates of change per second, so later updates only add. A configuration must be set before
 * anything is emitted, since the default emission rate is zero.
 */
#include "engine/particle/particle_emitter.h"

#include <algorithm>
#include <cmath>

#include "base/random.h"

namespace engine {

namespace {

constexpr float kDegToRad = 3.14159265358979f / 180.0f;

// A value in [-1, 1) from the shared source.
float spread() { return static_cast<float>(glimmora::randReal(-1.0, 1.0)); }

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void ParticleEmitter::setConfig(const EmitterConfig& config) {
    config_ = config;
    particles_.clear();
    // Room for the full count is taken up front, so emission, which stops at that count, does not
    // reallocate the list.
    particles_.reserve(static_cast<std::size_t>(std::max(0, config_.maxParticles)));
    resetSystem();
}

void ParticleEmitter::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    totalEmitted_ = 0;
    particles_.clear();
}

// Only a reset makes the emitter active again. Clearing the counter drops the time saved towards
// the next particle.
void ParticleEmitter::stopSystem() {
    active_ = false;
    elapsed_ = config_.duration;
    emitCounter_ = 0;
}

void ParticleEmitter::emit(float emitterX, float emitterY) {
    const EmitterConfig& c = config_;
    Particle p;
    p.timeToLive = std::max(0.0f, c.life + c.lifeVar * spread());
    p.x = c.sourceX + c.posVarX * spread();
    p.y = c.sourceY + c.posVarY * spread();
    p.startX = emitterX;
    p.startY = emitterY;

    float sr = clamp01(c.startColor.r + c.startColorVar.r * spread());
    float sg = clamp01(c.startColor.g + c.startColorVar.g * spread());
    float sb = clamp01(c.startColor.b + c.startColorVar.b * spread());
    float sa = clamp01(c.startColor.a + c.startColorVar.a * spread());
    float er = clamp01(c.endColor.r + c.endColorVar.r * spread());
    float eg = clamp01(c.endColor.g + c.endColorVar.g * spread());
    float eb = clamp01(c.endColor.b + c.endColorVar.b * spread());
    float ea = clamp01(c.endColor.a + c.endColorVar.a * spread());
    // Stands in for a zero lifetime in the divisions below; such a particle is still dropped at
    // the next update with a positive step.
    float life = p.timeToLive > 0 ? p.timeToLive : 1.0f;
    p.r = sr, p.g = sg, p.b = sb, p.a = sa;
    // Rates per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.dr = (er - sr) / life, p.dg = (eg - sg) / life, p.db = (eb - sb) / life, p.da = (ea - sa) / life;

    float startSize = std::max(0.0f, c.startSize + c.startSizeVar * spread());
    p.size = startSize;
    // A negative end size leaves the size rate at zero, so the particle keeps its start size.
    if (c.endSize >= 0) {
        float endSize = std::max(0.0f, c.endSize + c.endSizeVar * spread());
        p.dSize = (endSize - startSize) / life;
    }
    float startSpin = c.startSpin + c.startSpinVar * spread();
    float endSpin = c.endSpin + c.endSpinVar * spread();
    p.rotation = startSpin;
    p.dRotation = (endSpin - startSpin) / life;

    float a = (c.angle + c.angleVar * spread()) * kDegToRad;
    if (c.mode == EmitterConfig::Mode::Gravity) {
        float speed = c.speed + c.speedVar * spread();
        p.dirX = std::cos(a) * speed;
        p.dirY = std::sin(a) * speed;
        p.radialAccel = c.radialAccel + c.radialAccelVar * spread();
        p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVar * spread();
        // The angle of motion runs counter-clockwise and rotation clockwise, hence the minus:
        // straight up, (0, 1), gives -90 degrees.
        if (c.rotationIsDir) p.rotation = -std::atan2(p.dirY, p.dirX) / kDegToRad;
    } else {
        float startRadius = c.startRadius + c.startRadiusVar * spread();
        float endRadius = c.endRadius + c.endRadiusVar * spread();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // Holds radians per second, because update() adds it directly to the angle, which is in
        // radians too.
        p.degreesPerSecond = (c.rotatePerSecond + c.rotatePerSecondVar * spread()) * kDegToRad;
    }
    particles_.push_back(p);
    ++totalEmitted_;
}

void ParticleEmitter::update(float dt, float emitterX, float emitterY) {
    // A NaN step would spread into every position and lifetime, and a negative one would make
    // particles younger.
    if (dt < 0 || !std::isfinite(dt)) return;
    const EmitterConfig& c = config_;

    // Age and move the live ones first, so that a particle born this frame
    // starts from its initial state.
    std::size_t kept = 0;
    // Survivors slide down over dead ones and keep their order. If the second of three dies, the
    // third moves to index 1 and the list shrinks to two.
    for (std::size_t i = 0; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) continue;
        if (c.mode == EmitterConfig::Mode::Gravity) {
            float px = p.x - c.sourceX, py = p.y - c.sourceY;
            float len = std::sqrt(px * px + py * py);
            float rx = 0, ry = 0;
            // A particle exactly on the source has no outward direction, so it gets gravity alone.
            if (len > 0) rx = px / len, ry = py / len;
            // The outward direction turned a quarter counter-clockwise: right of the source, (1,
            // 0) gives (0, 1), so positive tangential acceleration pushes up.
            float tx = -ry, ty = rx;
            float ax = c.gravityX + rx * p.radialAccel + tx * p.tangentialAccel;
            float ay = c.gravityY + ry * p.radialAccel + ty * p.tangentialAccel;
            // Velocity changes before position, so the new speed already counts in this step.
            p.dirX += ax * dt;
            p.dirY += ay * dt;
            p.x += p.dirX * dt;
            p.y += p.dirY * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is recomputed from angle and radius, replacing the random one given at
            // birth. The minus signs put angle 0 to the left of the source.
            p.x = c.sourceX - std::cos(p.angle) * p.radius;
            p.y = c.sourceY - std::sin(p.angle) * p.radius;
        }
        p.r += p.dr * dt, p.g += p.dg * dt, p.b += p.db * dt, p.a += p.da * dt;
        p.size = std::max(0.0f, p.size + p.dSize * dt);
        p.rotation += p.dRotation * dt;
        if (kept != i) particles_[kept] = p;
        ++kept;
    }
    particles_.resize(kept);

    if (active_ && c.emissionRate > 0) {
        float rate = 1.0f / c.emissionRate;
        // No time is saved while the list is full, so a long full spell causes no burst
        // afterwards.
        if (particles_.size() < static_cast<std::size_t>(c.maxParticles)) emitCounter_ += dt;
        // At 20 per second the interval is 0.05, so a counter of 0.12 emits two and carries 0.02
        // over.
        while (particles_.size() < static_cast<std::size_t>(c.maxParticles) && emitCounter_ >= rate) {
            emit(emitterX, emitterY);
            emitCounter_ -= rate;
        }
        elapsed_ += dt;
        // A negative duration never runs out. The check follows emission, so the last frame still
        // emits.
        if (c.duration >= 0 && elapsed_ >= c.duration - 1e-5f) stopSystem();  // summed frame times round down
    }
}

}  // namespace engine
