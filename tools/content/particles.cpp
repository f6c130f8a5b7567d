// Emitter property lists in the common particle-designer key set. Textures sit beside
// them in particle/ and are named relative to the list's folder.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "job.h"

namespace content {
namespace {

struct Color4 {
    double r, g, b, a;
};

struct Emitter {
    std::string file, texture;
    int type = 0;  // 0 gravity, 1 radial
    double duration = 0.2;
    int maxParticles = 50;
    double life = 0.6, lifeVar = 0.2;
    double angle = 90, angleVar = 180;
    double speed = 200, speedVar = 60;
    double gravityX = 0, gravityY = 0;
    double radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
    Color4 start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    double startSize = 30, startSizeVar = 8, finishSize = 4, finishSizeVar = 0;
    double rotStart = 0, rotStartVar = 0, rotEnd = 0, rotEndVar = 0;
    double posVarX = 0, posVarY = 0;
    double maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
    int blendSrc = 770, blendDst = 1;  // additive glow unless changed
};

std::string real(double v) {
    char b[40];
    std::snprintf(b, sizeof b, "%.4f", v);
    return b;
}

std::string plist(const Emitter& e) {
    // std::map keeps the keys sorted, so the text is the same on every run.
    std::map<std::string, std::string> reals, ints, strings;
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
    r("emissionRate", e.maxParticles / e.life);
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
    r("sourcePositionx", 0);
    r("sourcePositiony", 0);
    r("sourcePositionVariancex", e.posVarX);
    r("sourcePositionVariancey", e.posVarY);
    r("maxRadius", e.maxRadius);
    r("maxRadiusVariance", e.maxRadiusVar);
    r("minRadius", e.minRadius);
    r("minRadiusVariance", 0);
    r("rotatePerSecond", e.rotatePerSecond);
    r("rotatePerSecondVariance", e.rotatePerSecondVar);
    i("blendFuncSource", e.blendSrc);
    i("blendFuncDestination", e.blendDst);
    strings["textureFileName"] = e.texture;
    strings["configName"] = e.file.substr(0, e.file.find('.'));

    std::map<std::string, std::string> all;
    for (auto& [k, v] : reals) all[k] = "<real>" + v + "</real>";
    for (auto& [k, v] : ints) all[k] = "<integer>" + v + "</integer>";
    for (auto& [k, v] : strings) all[k] = "<string>" + v + "</string>";
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (auto& [k, v] : all) out += "\t<key>" + k + "</key>\n\t" + v + "\n";
    out += "</dict>\n</plist>\n";
    return out;
}

std::vector<Emitter> emitters() {
    std::vector<Emitter> list;
    {  // Explosion: a hot orange burst that falls back a little.
        Emitter e;
        e.file = "particle_bomb.plist";
        e.texture = "spark.png";
        e.duration = 0.25;
        e.maxParticles = 140;
        e.life = 0.7, e.lifeVar = 0.25;
        e.speed = 360, e.speedVar = 140;
        e.gravityY = -350;
        e.radialAccel = -180;
        e.start = {1, 0.78, 0.25, 1}, e.startVar = {0, 0.15, 0.1, 0};
        e.finish = {1, 0.25, 0.08, 0};
        e.startSize = 70, e.startSizeVar = 25, e.finishSize = 12;
        e.posVarX = 20, e.posVarY = 20;
        list.push_back(e);
    }
    {  // Laser sparks: fast cyan streaks thrown sideways off the beam.
        Emitter e;
        e.file = "particle_lazer.plist";
        e.texture = "glow.png";
        e.duration = 0.4;
        e.maxParticles = 90;
        e.life = 0.45, e.lifeVar = 0.15;
        e.angle = 0, e.angleVar = 25;
        e.speed = 420, e.speedVar = 160;
        e.gravityY = -500;
        e.start = {0.6, 0.95, 1, 1}, e.startVar = {0.2, 0.05, 0, 0};
        e.finish = {1, 0.35, 0.9, 0};
        e.startSize = 26, e.startSizeVar = 8, e.finishSize = 4;
        e.posVarX = 10, e.posVarY = 80;
        list.push_back(e);
    }
    {  // Comet trail: a steady stream behind the pushed row.
        Emitter e;
        e.file = "particle_comet.plist";
        e.texture = "spark.png";
        e.duration = -1;
        e.maxParticles = 160;
        e.life = 0.5, e.lifeVar = 0.15;
        e.angle = 180, e.angleVar = 12;
        e.speed = 70, e.speedVar = 25;
        e.start = {1, 0.92, 0.45, 0.95}, e.startVar = {0, 0.08, 0.1, 0};
        e.finish = {1, 0.35, 0.65, 0};
        e.startSize = 44, e.startSizeVar = 10, e.finishSize = 6;
        e.posVarX = 4, e.posVarY = 22;
        list.push_back(e);
    }
    {  // Holes: a violet swirl sucked inward.
        Emitter e;
        e.file = "particle_randomhole.plist";
        e.texture = "glow.png";
        e.duration = 0.2;
        e.maxParticles = 70;
        e.life = 0.6, e.lifeVar = 0.2;
        e.speed = 200, e.speedVar = 60;
        e.radialAccel = -320;
        e.tangentialAccel = 260, e.tangentialAccelVar = 60;
        e.start = {0.75, 0.45, 1, 1}, e.startVar = {0.1, 0.1, 0, 0};
        e.finish = {0.3, 0.1, 0.6, 0};
        e.startSize = 32, e.startSizeVar = 10, e.finishSize = 2;
        list.push_back(e);
    }
    {  // Brick break: tumbling chunks under gravity, ordinary blending.
        Emitter e;
        e.file = "particle_ex.plist";
        e.texture = "chunk.png";
        e.duration = 0.12;
        e.maxParticles = 26;
        e.life = 0.8, e.lifeVar = 0.2;
        e.angle = 90, e.angleVar = 65;
        e.speed = 280, e.speedVar = 100;
        e.gravityY = -1100;
        e.start = {0.55, 0.5, 0.52, 1}, e.startVar = {0.1, 0.1, 0.1, 0};
        e.finish = {0.3, 0.28, 0.3, 0};
        e.startSize = 22, e.startSizeVar = 8, e.finishSize = 14;
        e.rotStart = 0, e.rotStartVar = 180, e.rotEnd = 360, e.rotEndVar = 240;
        e.posVarX = 18, e.posVarY = 18;
        e.blendDst = 771;
        list.push_back(e);
    }
    {  // Smoke puff under the board: soft white billows spreading sideways.
        Emitter e;
        e.file = "particle_texture.plist";
        e.texture = "smoke.png";
        e.duration = 0.5;
        e.maxParticles = 40;
        e.life = 1.2, e.lifeVar = 0.4;
        e.angle = 90, e.angleVar = 50;
        e.speed = 70, e.speedVar = 30;
        e.gravityY = 25;
        e.start = {1, 1, 1, 0.7}, e.startVar = {0, 0, 0, 0.15};
        e.finish = {0.95, 0.9, 1, 0};
        e.startSize = 70, e.startSizeVar = 20, e.finishSize = 130;
        e.rotStartVar = 180, e.rotEnd = 90, e.rotEndVar = 90;
        e.posVarX = 200, e.posVarY = 10;
        e.blendDst = 771;
        list.push_back(e);
    }
    {  // Sparkle burst: gold stars spun outward on a ring.
        Emitter e;
        e.file = "particle_4.plist";
        e.texture = "star.png";
        e.type = 1;
        e.duration = 0.3;
        e.maxParticles = 50;
        e.life = 0.8, e.lifeVar = 0.2;
        e.maxRadius = 170, e.maxRadiusVar = 40, e.minRadius = 0;
        e.rotatePerSecond = 200, e.rotatePerSecondVar = 60;
        e.start = {1, 0.9, 0.35, 1}, e.startVar = {0, 0.1, 0.3, 0};
        e.finish = {1, 0.6, 0.9, 0};
        e.startSize = 38, e.startSizeVar = 12, e.finishSize = 6;
        e.rotEnd = 360;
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

void addParticleJobs(std::vector<Job>& out) {
    for (const Emitter& e : emitters()) {
        out.push_back({"particle/" + e.file, [e] {
                           return std::vector<OutputFile>{{"particle/" + e.file, plist(e)}};
                       }});
    }
}

}  // namespace content
