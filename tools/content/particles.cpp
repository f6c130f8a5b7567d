// Emitter property lists in the common particle-designer key set. Textures sit beside
// them in particle/ and are named relative to the list's folder.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "job.h"

namespace content {
namespace {

// Channels run from 0 to 1 in the presets below. The same struct also holds variances, where each
// channel is a spread around its base value, not a colour.
struct Color4 {
    double r, g, b, a;
};

// One effect's settings. The defaults are a shared base: a preset sets just what differs, so
// changing a default here changes each preset that leaves it alone.
struct Emitter {
    std::string file, texture;
    int type = 0;  // 0 gravity, 1 radial
    // Seconds of emission. A negative value means the emitter keeps going until it is stopped, as
    // the comet does with -1.
    double duration = 0.2;
    int maxParticles = 50;
    // life must stay above zero, because plist() divides the particle count by it whenever it is
    // shorter than the burst or the burst is endless.
    double life = 0.6, lifeVar = 0.2;
    double angle = 90, angleVar = 180;
    double speed = 200, speedVar = 60;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    Color4 start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    double startSize = 30, startSizeVar = 8, finishSize = 4, finishSizeVar = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    double posVarX = 0, posVarY = 0;
    // Used by radial emitters. A particle starts at maxRadius and ends at minRadius whatever the
    // names suggest, so 140 to 0 pulls inward and 50 to 190 pushes outward.
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    // These are OpenGL blend factors. A destination of 1 adds to what is behind, while 771 lets
    // the particle's alpha cover it.
    int blendSrc = 770, blendDst = 1;  // additive glow unless changed
    int rotationIsDir = 0;             // 1: each particle is turned to its direction of flight
};

// Fixed four decimals, so 0.15 becomes "0.1500" and equal settings give equal text.
std::string real(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

// Values are gathered by type first, then tagged and merged into one sorted dictionary. Strings go
// into the XML unescaped, so file and texture names must not contain characters such as & or <.
std::string plist(const Emitter& e) {
    // std::map keeps the keys sorted, so the text is the same on every run.
    std::map<std::string, std::string> reals, ints, strings;
    // The helpers assign by key, so writing a key twice silently keeps the last value.
    auto r = [&](const char* k, double v) { reals[k] = real(v); };
    auto i = [&](const char* k, int v) { ints[k] = std::to_string(v); };
    auto colour = [&](const std::string& prefix, Color4 c) {
        reals[prefix + "Red"] = real(c.r);
        reals[prefix + "Green"] = real(c.g);
        reals[prefix + "Blue"] = real(c.b);
        reals[prefix + "Alpha"] = real(c.a);
    };
    i("emitterType", e.type);
    r("duration", e.duration);
    i("maxParticles", e.maxParticles);
    // A burst shorter than a particle's life lets all its particles out within the burst.
    double emitFor = e.duration > 0 ? std::min(e.duration, e.life) : e.life;
    // The rate is chosen so that about maxParticles are alive at once. The explosion gives 130 /
    // min(0.15, 0.6) = 866.6667 per second, the smoke 46 / 0.5 = 92. The endless comet falls back
    // to its life: 130 / 0.45 = 288.8889.
    r("emissionRate", e.maxParticles / emitFor);
    r("particleLifespan", e.life);
    r("particleLifespanVariance", e.lifeVar);
    r("angle", e.angle);
    r("angleVariance", e.angleVar);
    r("speed", e.speed);
    r("speedVariance", e.speedVar);
    r("gravityx", e.gravityX);
    r("gravityy", e.gravityY);
    r("radialAcceleration", e.radialAccel);
    r("radialAccelVariance", e.radialAccelVar);
    r("tangentialAcceleration", e.tangentialAccel);
    r("tangentialAccelVariance", e.tangentialAccelVar);
    colour("startColor", e.start);
    colour("startColorVariance", e.startVar);
    colour("finishColor", e.finish);
    colour("finishColorVariance", e.finishVar);
    r("startParticleSize", e.startSize);
    r("startParticleSizeVariance", e.startSizeVar);
    r("finishParticleSize", e.finishSize);
    r("finishParticleSizeVariance", e.finishSizeVar);
    r("rotationStart", e.rotStart);
    r("rotationStartVariance", e.rotStartVar);
    r("rotationEnd", e.rotEnd);
    r("rotationEndVariance", e.rotEndVar);
    // The source stays at the emitter's own origin; only the variances below spread the particles
    // around it.
    r("sourcePositionx", 0);
    r("sourcePositiony", 0);
    r("sourcePositionVariancex", e.posVarX);
    r("sourcePositionVariancey", e.posVarY);
    r("maxRadius", e.maxRadius);
    r("maxRadiusVariance", e.maxRadiusVar);
    r("minRadius", e.minRadius);
    // Emitter has no field for this spread, so each particle aims for exactly minRadius.
    r("minRadiusVariance", 0);
    r("rotatePerSecond", e.rotatePerSecond);
    r("rotatePerSecondVariance", e.rotatePerSecondVar);
    i("rotationIsDir", e.rotationIsDir);
    i("blendFuncSource", e.blendSrc);
    i("blendFuncDestination", e.blendDst);
    strings["textureFileName"] = e.texture;
    // The name is cut at the first dot, so "particle_bomb.plist" becomes "particle_bomb". Without
    // a dot, find returns npos and the whole name is kept.
    strings["configName"] = e.file.substr(0, e.file.find('.'));

    // Merging after tagging sorts the keys across all three types. The three sets share no key; if
    // they did, the string would win over the integer and the integer over the real.
    std::map<std::string, std::string> all;
    for (auto& [k, v] : reals) all[k] = "<real>" + v + "</real>";
    for (auto& [k, v] : ints) all[k] = "<integer>" + v + "</integer>";
    for (auto& [k, v] : strings) all[k] = "<string>" + v + "</string>";
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, v] : all) out += "\t<key>" + k + "</key>\n\t" + v + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

// Builds the presets anew on each call. Their order here is the order in which the jobs are added.
std::vector<Emitter> emitters() {
    std::vector<Emitter> list;
    {  // Explosion: a golden fireball that bursts out fast, slows, reddens and rises.
        Emitter e;
        e.file = "particle_bomb.plist";
        e.texture = "fire.png";
        e.duration = 0.15;
        e.maxParticles = 130;
        e.life = 0.6, e.lifeVar = 0.2;
        // Speeds range from 100 to 560, so the fireball fills its inside as well as its edge.
        e.speed = 330, e.speedVar = 230;
        e.gravityY = 120;
        // Negative radial acceleration pulls back towards the centre, which is what slows the
        // blast after its fast start.
        e.radialAccel = -380;
        e.start = {1, 0.86, 0.3, 1}, e.startVar = {0, 0.1, 0.2, 0};
        e.finish = {0.92, 0.2, 0.06, 0}, e.finishVar = {0.06, 0.08, 0, 0};
        e.startSize = 96, e.startSizeVar = 34, e.finishSize = 40, e.finishSizeVar = 16;
        e.rotStartVar = 180;
        e.posVarX = 14, e.posVarY = 14;
        e.blendDst = 771;  // painted, not added: the blast must show over the bright blocks too
        list.push_back(e);
    }
    {  // Laser sparks: thin white-cyan streaks spraying off the beam and falling.
        Emitter e;
        e.file = "particle_lazer.plist";
        e.texture = "streak.png";
        e.duration = 0.5;
        e.maxParticles = 110;
        e.life = 0.35, e.lifeVar = 0.12;
        e.angle = 0, e.angleVar = 180;
        e.speed = 520, e.speedVar = 200;
        e.gravityY = -900;
        e.start = {0.75, 1, 1, 1}, e.startVar = {0.25, 0, 0, 0};
        e.finish = {0.4, 0.6, 1, 0}, e.finishVar = {0.3, 0.2, 0, 0};
        e.startSize = 40, e.startSizeVar = 12, e.finishSize = 16;
        // The streak image has a long axis, so it must turn with its flight or the sparks would
        // slide sideways.
        e.rotationIsDir = 1;
        e.posVarX = 8, e.posVarY = 70;
        list.push_back(e);
    }
    {  // Comet: a bright head at the emitter with a tapering tail streaming out behind
        // the row that was pushed left.
        Emitter e;
        e.file = "particle_comet.plist";
        e.texture = "spark.png";
        e.duration = -1;
        e.maxParticles = 130;
        e.life = 0.45, e.lifeVar = 0.1;
        // A narrow cone to the right, opposite to the row's movement. At 380 units a second for
        // 0.45 seconds the tail is about 171 units long.
        e.angle = 0, e.angleVar = 4;
        e.speed = 380, e.speedVar = 50;
        e.start = {1, 0.98, 0.8, 1}, e.startVar = {0, 0.02, 0.1, 0};
        e.finish = {1, 0.3, 0.65, 0};
        e.startSize = 60, e.startSizeVar = 8, e.finishSize = 6;
        e.posVarX = 2, e.posVarY = 5;
        e.blendDst = 771;  // painted, so the warm tail shows over the bright blocks
        list.push_back(e);
    }
    {  // Holes: violet motes swirled inward into a vortex.
        Emitter e;
        e.file = "particle_randomhole.plist";
        e.texture = "dot.png";
        // Radial mode moves particles by radius and rotation. The default speed and angle are
        // still written to the list but do not drive the motion.
        e.type = 1;
        e.duration = 0.4;
        e.maxParticles = 90;
        e.life = 0.7, e.lifeVar = 0.2;
        e.maxRadius = 140, e.maxRadiusVar = 30, e.minRadius = 0;
        e.rotatePerSecond = 320, e.rotatePerSecondVar = 60;
        e.start = {0.8, 0.55, 1, 1}, e.startVar = {0.1, 0.1, 0, 0};
        e.finish = {0.35, 0.1, 0.7, 0.2};
        e.startSize = 30, e.startSizeVar = 10, e.finishSize = 6;
        list.push_back(e);
    }
    {  // Brick break: tumbling brick-red chunks under gravity, ordinary blending.
        Emitter e;
        e.file = "particle_ex.plist";
        e.texture = "chunk.png";
        e.duration = 0.12;
        e.maxParticles = 36;
        e.life = 0.8, e.lifeVar = 0.2;
        // Directions from 20 to 160 degrees, so the chunks are thrown upwards before the strong
        // gravity brings them down.
        e.angle = 90, e.angleVar = 70;
        e.speed = 320, e.speedVar = 110;
        e.gravityY = -1200;
        e.start = {0.9, 0.45, 0.28, 1}, e.startVar = {0.06, 0.06, 0.05, 0};
        e.finish = {0.6, 0.28, 0.18, 0};
        e.startSize = 40, e.startSizeVar = 12, e.finishSize = 24;
        // Start angles span -180 to 180 and end angles 120 to 600, so the chunks tumble at
        // different rates.
        e.rotStart = 0, e.rotStartVar = 180, e.rotEnd = 360, e.rotEndVar = 240;
        e.posVarX = 18, e.posVarY = 18;
        e.blendDst = 771;
        list.push_back(e);
    }
    {  // Smoke puff under the board: grey-lilac billows that swell, rise and fade.
        Emitter e;
        e.file = "particle_texture.plist";
        e.texture = "smoke.png";
        e.duration = 0.5;
        e.maxParticles = 46;
        e.life = 1.1, e.lifeVar = 0.3;
        e.angle = 90, e.angleVar = 60;
        e.speed = 80, e.speedVar = 30;
        e.gravityY = 40;
        e.start = {0.96, 0.94, 1, 0.85}, e.startVar = {0, 0, 0, 0.1};
        e.finish = {0.8, 0.78, 0.88, 0};
        // The finish size is larger than the start size, which makes the puff swell while its
        // alpha falls to zero.
        e.startSize = 90, e.startSizeVar = 25, e.finishSize = 170;
        e.rotStartVar = 180, e.rotEnd = 60, e.rotEndVar = 60;
        // Particles start up to 200 units either side of the centre, giving a strip 400 wide.
        e.posVarX = 200, e.posVarY = 10;
        e.blendDst = 771;
        list.push_back(e);
    }
    {  // Sparkle burst: white-gold four-pointed glints spun outward on a ring.
        Emitter e;
        e.file = "particle_4.plist";
        e.texture = "twinkle.png";
        e.type = 1;
        e.duration = 0.3;
        e.maxParticles = 50;
        e.life = 0.8, e.lifeVar = 0.2;
        // minRadius is the larger of the two here, which reverses the direction of the vortex
        // above and sends the glints outward.
        e.maxRadius = 50, e.maxRadiusVar = 20, e.minRadius = 190;
        e.rotatePerSecond = 160, e.rotatePerSecondVar = 60;
        e.start = {1, 0.97, 0.7, 1}, e.startVar = {0, 0.03, 0.3, 0};
        e.finish = {1, 0.6, 0.9, 0};
        e.startSize = 42, e.startSizeVar = 12, e.finishSize = 10;
        e.rotStartVar = 45, e.rotEnd = 90;
        list.push_back(e);
    }
    {  // Counter burst: a small green-gold pop.
        Emitter e;
        e.file = "particle_holdRow.plist";
        e.texture = "star.png";
        e.duration = 0.25;
        e.maxParticles = 50;
        e.life = 0.6, e.lifeVar = 0.2;
        e.speed = 220, e.speedVar = 70;
        e.gravityY = -260;
        e.start = {0.65, 1, 0.45, 1}, e.startVar = {0.2, 0, 0.2, 0};
        e.finish = {1, 0.95, 0.4, 0};
        e.startSize = 30, e.startSizeVar = 10, e.finishSize = 4;
        e.rotEnd = 270, e.rotEndVar = 90;
        list.push_back(e);
    }
    return list;
}

}  // namespace

// Adds one job per preset; the list text is built when the job's function is called, not here.
void addParticleJobs(std::vector<Job>& out) {
    for (const Emitter& e : emitters()) {
        // The emitter is captured by value because the list is a temporary that dies with this
        // loop. A reference would dangle when the job runs later.
        out.push_back({"particle/" + e.file, [e] {
                           return std::vector<OutputFile>{{"particle/" + e.file, plist(e)}};
                       }});
    }
}

}  // namespace content
