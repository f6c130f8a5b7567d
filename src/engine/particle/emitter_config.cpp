/*
 * Turns a property list describing a particle emitter into an EmitterConfig. parseEmitterConfig()
 * parses the text and hands the tree to readEmitterConfig(), which reads the numbers through
 * num(), integer() and color(), so that missing or extreme values become usable ones. An embedded
 * image passes through up to two steps, base64 decoding and inflating, and ends up as plain bytes
 * in the config. The first failure stops the work with false and a text in error.
 */
#include "engine/particle/emitter_config.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/particle/property_list.h"

namespace engine {

namespace {

constexpr int kMaxParticlesLimit = 100000;            // a description asking for more is clamped
constexpr std::size_t kMaxInflatedBytes = 16u << 20;  // embedded images larger than this are refused

// Numbers beyond a float's (or an int's) range are clamped to it: the file
// is outside input, and an out-of-range conversion is undefined.
float num(const PlistValue& d, const char* key, float fallback = 0.0f) {
    double v = d[key].asNumber(fallback);
    // Infinity and NaN count as missing, so the result is finite as long as the fallback is.
    if (!std::isfinite(v)) return fallback;
    constexpr double kMax = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMax, kMax));
}

int integer(const PlistValue& d, const char* key, int fallback) {
    double v = d[key].asNumber(fallback);
    if (!std::isfinite(v)) return fallback;
    constexpr double kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    // The cast drops the fraction, so 2.9 becomes 2.
    return static_cast<int>(std::clamp(v, kMin, kMax));
}

// Builds four keys from the prefix: "startColor" reads "startColorRed" through "startColorAlpha".
// An absent channel is 0.
EmitterColor color(const PlistValue& d, const std::string& prefix) {
    return {num(d, (prefix + "Red").c_str()), num(d, (prefix + "Green").c_str()),
            num(d, (prefix + "Blue").c_str()), num(d, (prefix + "Alpha").c_str())};
}

bool isCompressed(const std::vector<std::uint8_t>& b) {
    if (b.size() >= 2 && b[0] == 0x1f && b[1] == 0x8b) return true;                // gzip
    // The first two bytes, read as one big-endian number, must divide by 31: 0x78 0x9c gives
    // 30876, which is 31 * 996. A PNG starts with 0x89, whose low half is 9, so it is not taken
    // for zlib data.
    return b.size() >= 2 && (b[0] & 0x0f) == 8 && ((b[0] << 8) | b[1]) % 31 == 0;  // zlib header
}

// Inflates gzip or zlib data; false when it is corrupt or too large.
bool inflateBytes(const std::vector<std::uint8_t>& in, std::vector<std::uint8_t>& out) {
    z_stream zs{};
    // 15 is the largest window; adding 32 makes zlib detect a gzip or zlib header by itself,
    // matching both forms isCompressed() accepts.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    out.clear();
    std::uint8_t chunk[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = chunk;
        zs.avail_out = sizeof chunk;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        out.insert(out.end(), chunk, chunk + (sizeof chunk - zs.avail_out));
        // Checked after each chunk, so memory use passes the limit by at most 16384 bytes.
        // Changing rc makes the function return false even if the stream had just ended.
        if (out.size() > kMaxInflatedBytes) {
            rc = Z_MEM_ERROR;
            break;
        }
        // rc is still Z_OK here, so the result is false. A full chunk with no input left goes
        // round again, since zlib may hold more output.
        if (rc == Z_OK && zs.avail_in == 0 && zs.avail_out != 0) break;  // truncated input
    }
    inflateEnd(&zs);
    return rc == Z_STREAM_END;
}

}  // namespace

// A root that is not a dictionary leaves c untouched. After that c is reset, so nothing survives
// from an earlier use, and a later failure leaves it partly filled.
bool readEmitterConfig(const PlistValue& d, EmitterConfig& c, std::string& error) {
    if (d.type() != PlistValue::Type::Dict) {
        error = "top element is not a dictionary";
        return false;
    }
    c = EmitterConfig{};
    c.mode = num(d, "emitterType") == 1.0f ? EmitterConfig::Mode::Radius : EmitterConfig::Mode::Gravity;
    c.duration = num(d, "duration", -1.0f);
    float maxParticles = num(d, "maxParticles");
    if (!(maxParticles >= 1.0f)) {
        error = "maxParticles missing or below 1";
        return false;
    }
    // Limited while still a float, because a huge value would not fit the int: 250000 becomes
    // 100000, and 1.9 becomes 1.
    c.maxParticles = static_cast<int>(std::min(maxParticles, static_cast<float>(kMaxParticlesLimit)));
    // Never negative, and the emission rate below divides by it only when it is above 0.
    c.life = std::max(0.0f, num(d, "particleLifespan"));
    c.lifeVar = num(d, "particleLifespanVariance");
    c.angle = num(d, "angle");
    c.angleVar = num(d, "angleVariance");
    c.startSize = num(d, "startParticleSize");
    c.startSizeVar = num(d, "startParticleSizeVariance");
    c.endSize = num(d, "finishParticleSize", -1.0f);
    c.endSizeVar = num(d, "finishParticleSizeVariance");
    c.startSpin = num(d, "rotationStart");
    c.startSpinVar = num(d, "rotationStartVariance");
    c.endSpin = num(d, "rotationEnd");
    c.endSpinVar = num(d, "rotationEndVariance");
    c.startColor = color(d, "startColor");
    c.startColorVar = color(d, "startColorVariance");
    c.endColor = color(d, "finishColor");
    c.endColorVar = color(d, "finishColorVariance");
    c.sourceX = num(d, "sourcePositionx");
    c.sourceY = num(d, "sourcePositiony");
    c.posVarX = num(d, "sourcePositionVariancex");
    c.posVarY = num(d, "sourcePositionVariancey");
    c.gravityX = num(d, "gravityx");
    c.gravityY = num(d, "gravityy");
    c.speed = num(d, "speed");
    c.speedVar = num(d, "speedVariance");
    c.radialAccel = num(d, "radialAcceleration");
    c.radialAccelVar = num(d, "radialAccelVariance");
    c.tangentialAccel = num(d, "tangentialAcceleration");
    c.tangentialAccelVar = num(d, "tangentialAccelVariance");
    c.rotationIsDir = num(d, "rotationIsDir") != 0.0f;
    c.startRadius = num(d, "maxRadius");
    c.startRadiusVar = num(d, "maxRadiusVariance");
    c.endRadius = num(d, "minRadius");
    c.endRadiusVar = num(d, "minRadiusVariance");
    c.rotatePerSecond = num(d, "rotatePerSecond");
    c.rotatePerSecondVar = num(d, "rotatePerSecondVariance");
    c.blendSrc = integer(d, "blendFuncSource", 770);
    c.blendDst = integer(d, "blendFuncDestination", 771);
    float rate = num(d, "emissionRate", 0.0f);
    // Without a positive rate, the particles are spread over one lifetime: 500 particles with a
    // life of 2 give 250. A life of 0 gives 500.
    c.emissionRate =
        rate > 0 ? rate : (c.life > 0 ? c.maxParticles / c.life : static_cast<float>(c.maxParticles));
    c.textureFileName = d["textureFileName"].asString();

    const PlistValue& image = d["textureImageData"];
    if (!image.isNull()) {
        std::vector<std::uint8_t> raw;
        if (image.type() == PlistValue::Type::Data)
            raw = image.asData();
        else if (!decodeBase64(image.asString(), raw)) {
            error = "textureImageData is not valid base64";
            return false;
        }
        // An image that decodes to nothing is no error; embeddedImage just stays empty.
        if (!raw.empty()) {
            if (isCompressed(raw)) {
                if (!inflateBytes(raw, c.embeddedImage)) {
                    error = "textureImageData does not inflate";
                    return false;
                }
            } else {
                c.embeddedImage = std::move(raw);
            }
        }
    }
    return true;
}

bool parseEmitterConfig(const char* text, std::size_t size, EmitterConfig& config, std::string& error) {
    PlistValue root;
    if (!parsePropertyList(text, size, root, error)) return false;
    return readEmitterConfig(root, config, error);
}

}  // namespace engine
