#pragma once
// The description of a particle emitter, as read from a property list in the
// common emitter format (the keys written by particle designer tools).
// Angles in degrees, times in seconds, lengths in points, colours 0..1.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class PlistValue;

struct EmitterColor {
    float r = 0, g = 0, b = 0, a = 0;
};

struct EmitterConfig {
    enum class Mode { Gravity = 0, Radius = 1 };
    Mode mode = Mode::Gravity;

    float duration = -1;  // seconds of emission; -1 = for ever
    int maxParticles = 0;
    float emissionRate = 0;  // particles per second (maxParticles / lifespan)
    float life = 0, lifeVar = 0;
    float angle = 0, angleVar = 0;
    float startSize = 0, startSizeVar = 0;
    float endSize = -1, endSizeVar = 0;  // -1 = keep the start size
    float startSpin = 0, startSpinVar = 0;
    float endSpin = 0, endSpinVar = 0;
    EmitterColor startColor, startColorVar, endColor, endColorVar;
    float sourceX = 0, sourceY = 0;
    float posVarX = 0, posVarY = 0;

    // Gravity mode
    float gravityX = 0, gravityY = 0;
    float speed = 0, speedVar = 0;
    float radialAccel = 0, radialAccelVar = 0;
    float tangentialAccel = 0, tangentialAccelVar = 0;
    bool rotationIsDir = false;

    // Radius mode
    float startRadius = 0, startRadiusVar = 0;
    float endRadius = 0, endRadiusVar = 0;
    float rotatePerSecond = 0, rotatePerSecondVar = 0;

    // Blend factors as the GL enumerations the format stores (770, 771, 1...).
    int blendSrc = 770, blendDst = 771;

    std::string textureFileName;              // relative to the property list's folder
    std::vector<std::uint8_t> embeddedImage;  // decoded image file bytes (PNG etc.) when embedded
};

// Fills config from the top dictionary of an emitter property list. Returns
// false with a short fault description when the description cannot work
// (not a dictionary, no particles, bad embedded data).
bool readEmitterConfig(const PlistValue& dict, EmitterConfig& config, std::string& error);

// Parses an emitter description from the bytes of a property list file.
bool parseEmitterConfig(const char* text, std::size_t size, EmitterConfig& config, std::string& error);

}  // namespace engine
