// Emitter descriptions from property lists and the emitter simulation.

#include "engine/particle/particle_emitter.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <limits>
#include <string>

#include "base/random.h"
#include "engine/particle/emitter_config.h"
#include "engine/particle/property_list.h"

namespace {

using engine::EmitterConfig;
using engine::ParticleEmitter;

// Wraps key/value pairs in a property list, parses them into an emitter configuration and drives
// emitters built from it with fixed time steps. The parsing tests check the values read, the
// embedded image, the reasons given for refusals and the clamping of huge numbers. The simulation
// tests mostly start from the shared kBurst description, sometimes altering the parsed copy before
// constructing the emitter, then compare particle counts and paths with values worked out by hand.
std::string plist(const std::string& body) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" + body +
           "</dict></plist>";
}

// 10 particles, each living 1 s: one emitted every 0.1 s, for 2 s.
const std::string kBurst = plist(
    "<key>maxParticles</key><real>10</real>"
    "<key>duration</key><real>2</real>"
    "<key>particleLifespan</key><real>1</real>"
    "<key>angle</key><real>90</real>"
    "<key>speed</key><real>100</real>"
    "<key>gravityx</key><real>0</real><key>gravityy</key><real>-50</real>"
    "<key>startParticleSize</key><real>20</real><key>finishParticleSize</key><real>0</real>"
    "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.5</real>"
    "<key>startColorBlue</key><real>0</real><key>startColorAlpha</key><real>1</real>"
    "<key>finishColorRed</key><real>0</real><key>finishColorAlpha</key><real>0</real>"
    "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</integer>"
    "<key>textureFileName</key><string>spark.png</string>"
    "<key>emitterType</key><real>0</real>");

// A failed parse is recorded with its reason but does not stop the caller, which goes on with
// whatever the configuration holds.
EmitterConfig load(const std::string& text) {
    EmitterConfig c;
    std::string error;
    EXPECT_TRUE(engine::parseEmitterConfig(text.data(), text.size(), c, error)) << error;
    return c;
}

TEST(EmitterConfig, ReadsTheCommonKeys) {
    EmitterConfig c = load(kBurst);
    EXPECT_EQ(c.maxParticles, 10);
    EXPECT_FLOAT_EQ(c.duration, 2);
    EXPECT_FLOAT_EQ(c.emissionRate, 10);  // maxParticles / lifespan
    EXPECT_FLOAT_EQ(c.angle, 90);
    EXPECT_FLOAT_EQ(c.gravityY, -50);
    EXPECT_FLOAT_EQ(c.startColor.g, 0.5f);
    EXPECT_EQ(c.blendDst, 1);
    EXPECT_EQ(c.textureFileName, "spark.png");
    EXPECT_EQ(c.mode, EmitterConfig::Mode::Gravity);
    EXPECT_TRUE(c.embeddedImage.empty());
}

// Type 1 selects radius mode, where maxRadius becomes the start radius and minRadius the end
// radius, so these particles travel inwards from 100 to 10.
TEST(EmitterConfig, RadiusModeKeys) {
    EmitterConfig c =
        load(plist("<key>maxParticles</key><integer>5</integer><key>emitterType</key><integer>1</integer>"
                   "<key>maxRadius</key><real>100</real><key>minRadius</key><real>10</real>"
                   "<key>rotatePerSecond</key><real>45</real><key>particleLifespan</key><real>2</real>"));
    EXPECT_EQ(c.mode, EmitterConfig::Mode::Radius);
    EXPECT_FLOAT_EQ(c.startRadius, 100);
    EXPECT_FLOAT_EQ(c.endRadius, 10);
    EXPECT_FLOAT_EQ(c.rotatePerSecond, 45);
}

TEST(EmitterConfig, EmbeddedTextureIsUnpacked) {
    // The format stores the image gzip-compressed and base64-encoded.
    const std::string image = "\x89PNG fake image bytes";
    // compressBound allows for the smaller zlib wrapper; the extra 32 bytes make room for the gzip
    // header and trailer, so a single deflate call can finish.
    uLongf packedSize = compressBound(image.size()) + 32;
    std::string packed(packedSize, '\0');
    z_stream zs{};
    ASSERT_EQ(deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);  // gzip wrapper
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(image.data()));
    zs.avail_in = image.size();
    zs.next_out = reinterpret_cast<Bytef*>(packed.data());
    zs.avail_out = packed.size();
    // Any result other than Z_STREAM_END would mean the output is incomplete, and the string built
    // from it would be useless.
    ASSERT_EQ(deflate(&zs, Z_FINISH), Z_STREAM_END);
    packed.resize(zs.total_out);
    deflateEnd(&zs);
    static const char* kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string b64;
    for (std::size_t i = 0; i < packed.size(); i += 3) {
        // Three bytes form a 24-bit group that is cut into four 6-bit indices. The casts stop
        // bytes of 128 and above from being sign-extended over the rest of the group. Missing
        // bytes count as zero and their places become '=': a last lone byte 0x41 gives indices 16
        // and 16, hence "QQ==".
        unsigned v = static_cast<unsigned char>(packed[i]) << 16;
        if (i + 1 < packed.size()) v |= static_cast<unsigned char>(packed[i + 1]) << 8;
        if (i + 2 < packed.size()) v |= static_cast<unsigned char>(packed[i + 2]);
        b64 += kAlphabet[(v >> 18) & 63];
        b64 += kAlphabet[(v >> 12) & 63];
        b64 += i + 1 < packed.size() ? kAlphabet[(v >> 6) & 63] : '=';
        b64 += i + 2 < packed.size() ? kAlphabet[v & 63] : '=';
    }
    EmitterConfig c = load(plist("<key>maxParticles</key><real>3</real><key>textureImageData</key><string>" +
                                 b64 + "</string>"));
    EXPECT_EQ(std::string(c.embeddedImage.begin(), c.embeddedImage.end()), image);
}

TEST(EmitterConfig, BadInputIsRefusedWithAReason) {
    struct Case {
        const char* name;
        std::string text;
        const char* expect;  // part of the fault description
    };
    // The cases fail at successive stages: XML syntax, document structure, required values, then
    // the embedded image. The image cases carry a valid maxParticles so that nothing earlier
    // refuses them.
    const Case cases[] = {
        {"empty file", "", "XML"},
        {"not XML", "maxParticles = 10", "XML"},
        {"unclosed", "<plist><dict><key>maxParticles</key><real>1</real>", "XML"},
        {"no plist element", "<dict><key>a</key><real>1</real></dict>", "<plist>"},
        {"top is an array", "<plist><array/></plist>", "dictionary"},
        {"no particles", plist("<key>duration</key><real>1</real>"), "maxParticles"},
        {"zero particles", plist("<key>maxParticles</key><real>0</real>"), "maxParticles"},
        {"key without value", plist("<key>maxParticles</key>"), "no value"},
        {"bad number", plist("<key>maxParticles</key><real>ten</real>"), "bad number"},
        {"bad base64",
         plist("<key>maxParticles</key><real>2</real><key>textureImageData</key><string>@@@</string>"),
         "base64"},
        {"corrupt gzip",
         plist("<key>maxParticles</key><real>2</real><key>textureImageData</"
               "key><string>H4sIAAAAAAAAA2NkYGD4DwAA</string>"),
         "inflate"},
    };
    for (const Case& c : cases) {
        EmitterConfig config;
        std::string error;
        EXPECT_FALSE(engine::parseEmitterConfig(c.text.data(), c.text.size(), config, error)) << c.name;
        // Checking for a word of the reason keeps a case from passing because it was refused for
        // some other fault.
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
    }
}

TEST(PropertyList, DeepNestingIsRefused) {
    // The arrays are balanced, so the document is well formed and its depth of 200 is the only
    // ground for refusing it.
    std::string text = "<plist>";
    for (int i = 0; i < 200; ++i) text += "<array>";
    for (int i = 0; i < 200; ++i) text += "</array>";
    text += "</plist>";
    engine::PlistValue v;
    std::string error;
    EXPECT_FALSE(engine::parsePropertyList(text.data(), text.size(), v, error));
    EXPECT_NE(error.find("nesting"), std::string::npos);
}

// Numbers too large for the field they land in are clamped to its range
// (converting them as they stand is undefined and gave the smallest int).
TEST(EmitterConfig, OutOfRangeNumbersAreClamped) {
    // Twenty digits exceed even a signed 64-bit integer, whose maximum has nineteen, so both the
    // parsing and the narrowing to int have to clamp.
    const std::string twentyDigits = "99999999999999999999";
    EmitterConfig c = load(plist("<key>maxParticles</key><integer>" + twentyDigits +
                                 "</integer>"
                                 "<key>blendFuncSource</key><integer>" +
                                 twentyDigits +
                                 "</integer>"
                                 "<key>blendFuncDestination</key><integer>-" +
                                 twentyDigits +
                                 "</integer>"
                                 "<key>speed</key><real>1e300</real><key>angle</key><real>-1e300</real>"
                                 "<key>textureFileName</key><integer>" +
                                 twentyDigits + "</integer>"));
    // This field has a ceiling of its own, far below the largest int.
    EXPECT_EQ(c.maxParticles, 100000);
    EXPECT_EQ(c.blendSrc, std::numeric_limits<int>::max());
    EXPECT_EQ(c.blendDst, std::numeric_limits<int>::min());
    EXPECT_FLOAT_EQ(c.speed, std::numeric_limits<float>::max());
    EXPECT_FLOAT_EQ(c.angle, -std::numeric_limits<float>::max());
    // An integer read as text shows the 64-bit value before any narrowing, which exposes the first
    // of the two clamps.
    EXPECT_EQ(c.textureFileName, "9223372036854775807");

    engine::PlistValue v;
    std::string error;
    const std::string negative = "<plist><integer>-" + twentyDigits + "</integer></plist>";
    ASSERT_TRUE(engine::parsePropertyList(negative.data(), negative.size(), v, error)) << error;
    EXPECT_EQ(v.asString(), "-9223372036854775808");
}

TEST(ParticleEmitter, EmitsAtItsRateUpToTheCap) {
    // A fixed seed makes the shared random source, and so the run, repeatable.
    glimmora::sharedRandom().setSeed(7);
    ParticleEmitter e(load(kBurst));
    const float dt = 1.0f / 60;
    int frames = 0;
    auto run = [&](float seconds) {
        // Adding one half rounds to the nearest step; 0.5 s divided by a float 1/60 could
        // otherwise come out just under 30 and be cut to 29.
        int n = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < n; ++i, ++frames) e.update(dt);
    };
    run(0.5f);
    EXPECT_NEAR(static_cast<int>(e.particleCount()), 5, 1);  // 10 per second
    run(0.5f);
    EXPECT_NEAR(static_cast<int>(e.particleCount()), 10, 1);
    run(0.5f);  // steady state: births match deaths, never past maxParticles
    EXPECT_LE(e.particleCount(), 10u);
    // One less than the cap is accepted because a death and the birth that replaces it may fall in
    // different steps.
    EXPECT_GE(e.particleCount(), 9u);
    EXPECT_TRUE(e.isActive());
}

TEST(ParticleEmitter, StopsAfterItsDurationAndDrains) {
    glimmora::sharedRandom().setSeed(7);
    ParticleEmitter e(load(kBurst));
    for (int i = 0; i < 120; ++i) e.update(1.0f / 60);  // 2 s
    EXPECT_FALSE(e.isActive());
    long emitted = e.totalEmitted();
    // Ten a second for 2 s makes 20; the tolerance of one covers rounding in the summed time
    // steps.
    EXPECT_NEAR(emitted, 20, 1);
    // Sixty steps make up the 1 s lifespan, and one more absorbs rounding.
    for (int i = 0; i < 61; ++i) e.update(1.0f / 60);  // the last ones live 1 s
    EXPECT_EQ(e.totalEmitted(), emitted);
    EXPECT_TRUE(e.isFinished());
}

TEST(ParticleEmitter, StopSystemLetsLiveParticlesFinish) {
    ParticleEmitter e(load(kBurst));
    // After half a second the oldest particle has lived about half of its 1 s, so none is due to
    // die in the single step that follows the stop.
    for (int i = 0; i < 30; ++i) e.update(1.0f / 60);
    std::size_t live = e.particleCount();
    ASSERT_GT(live, 0u);
    e.stopSystem();
    e.update(1.0f / 60);
    EXPECT_EQ(e.particleCount(), live);  // none added, none killed early
    for (int i = 0; i < 61; ++i) e.update(1.0f / 60);
    EXPECT_TRUE(e.isFinished());
}

TEST(ParticleEmitter, ResetRestartsEmission) {
    ParticleEmitter e(load(kBurst));
    // Four seconds cover the 2 s of emission and the last particle's 1 s, with time to spare.
    for (int i = 0; i < 240; ++i) e.update(1.0f / 60);
    ASSERT_TRUE(e.isFinished());
    e.resetSystem();
    EXPECT_TRUE(e.isActive());
    EXPECT_EQ(e.particleCount(), 0u);
    for (int i = 0; i < 30; ++i) e.update(1.0f / 60);
    EXPECT_NEAR(static_cast<int>(e.particleCount()), 5, 1);
}

TEST(ParticleEmitter, ParticlesFollowSpeedGravityColourAndSize) {
    // One particle, no variance: its path is exact.
    EmitterConfig c = load(kBurst);
    c.maxParticles = 1;
    // At 1000 a second one birth is due within the first 1 ms step, while the cap of one keeps
    // further particles out.
    c.emissionRate = 1000;
    c.life = 1;
    ParticleEmitter e(c);
    e.update(0.001f);  // born
    ASSERT_EQ(e.particleCount(), 1u);
    for (int i = 0; i < 50; ++i) e.update(0.01f);  // 0.5 s
    const engine::Particle& p = e.particles()[0];
    // Angle 90: straight up at 100/s, slowed by gravity -50/s².
    EXPECT_NEAR(p.x, 0, 1e-3);
    // Works out as 50 - 6.25 = 43.75. The tolerance of 0.5 leaves room for moving in steps of 0.01
    // s instead of along the exact curve.
    EXPECT_NEAR(p.y, 100 * 0.5 - 0.5 * 50 * 0.25, 0.5);
    EXPECT_NEAR(p.size, 10, 0.1);  // halfway from 20 to 0
    // Red and alpha both run from 1 to 0 over the lifespan, so half-way through each is near 0.5.
    EXPECT_NEAR(p.r, 0.5, 0.01);
    EXPECT_NEAR(p.a, 0.5, 0.01);
}

TEST(ParticleEmitter, EmissionAngleCanBeChanged) {
    EmitterConfig c = load(kBurst);
    c.maxParticles = 1;
    c.emissionRate = 1000;
    ParticleEmitter e(c);
    // Set before the first update, so that the only particle is born after the change.
    e.setAngle(0);  // to the right
    e.update(0.001f);
    for (int i = 0; i < 10; ++i) e.update(0.01f);
    // 100 a second for 0.1 s is about 10 to the right; with the configured angle of 90, x would
    // stay near 0.
    EXPECT_GT(e.particles()[0].x, 9);
    EXPECT_EQ(e.getAngle(), 0);
}

TEST(ParticleEmitter, ParticlesStayWhereTheyWereBornWhenTheEmitterMoves) {
    EmitterConfig c = load(kBurst);
    c.maxParticles = 2;
    c.emissionRate = 1000;
    ParticleEmitter e(c);
    // The last two arguments are the emitter's position, which each particle must record as its
    // start. At 1000 a second, 2.5 ms makes two births due with half a birth to spare, so rounding
    // cannot lose the second.
    e.update(0.0025f, 10, 20);
    ASSERT_EQ(e.particleCount(), 2u);
    EXPECT_EQ(e.particles()[0].startX, 10);
    EXPECT_EQ(e.particles()[0].startY, 20);
}

}  // namespace
