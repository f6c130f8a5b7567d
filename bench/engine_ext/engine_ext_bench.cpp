// Labels set every frame, and a frame of 2,000 particles plus 6 animated
// skeletons at 480 x 640 on the software renderer.
// Run: SDL_VIDEODRIVER=dummy ./bench_engine_ext

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/particle/particle_system.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"

namespace {

using namespace engine;

// An absolute path, so the label benchmarks do not depend on the content root that BM_EffectsFrame
// swaps. Their timings hold for this font only.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The director is a singleton shared by the benchmarks, so each run resets it first and then
// installs its own renderer, design size and empty scene. Callers add their nodes to that running
// scene. The 1800 design units of height map onto 640 pixels, about 0.36 pixel a unit.
Director* freshDirector() {
    Director* d = Director::getInstance();
    d->reset();
    d->setRenderer(Renderer::createOffscreen(480, 640));
    d->setDesignResolutionSize(1000, 1800, ResolutionPolicy::FIXED_HEIGHT);
    d->runWithScene(Scene::create());
    return d;
}

// Cost of setting a text equal to the one already shown. The director is never stepped here, so
// formatting, setString and updateContent are timed, but no drawing.
void BM_LabelSameTextEveryFrame(benchmark::State& state) {
    Director* d = freshDirector();
    Label* label = Label::createWithTTF("1234", kFont, 50);
    label->enableOutline(Color4B(60, 131, 176, 255), 8);
    label->setPosition(500, 900);
    d->getRunningScene()->addChild(label);
    // Brings the content up to date once before the loop, which keeps the first rendering out of
    // the timing.
    label->updateContent();
    char text[16];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%d", 1234);
        label->setString(text);
        label->updateContent();
    }
    // A total for the run, not divided by iterations, and it includes work done before the loop. A
    // value that grows with the iteration count means equal text is being rendered again.
    state.counters["renders"] = label->getRenderCount();
    d->reset();
}
BENCHMARK(BM_LabelSameTextEveryFrame);

// The counterpart with a text that differs from the previous one in every iteration: the label
// starts at "0" and the pre-increment makes the first new text "1". Texts lengthen as n grows, so
// the average cost depends somewhat on how many iterations run.
void BM_LabelNewNumberEveryFrame(benchmark::State& state) {
    Director* d = freshDirector();
    Label* label = Label::createWithTTF("0", kFont, 50);
    label->enableOutline(Color4B(60, 131, 176, 255), 8);
    d->getRunningScene()->addChild(label);
    int n = 0;
    char text[16];
    for (auto _ : state) {
        std::snprintf(text, sizeof text, "%d", ++n);
        label->setString(text);
        label->updateContent();
    }
    d->reset();
}
BENCHMARK(BM_LabelNewNumberEveryFrame);

// Content for the effects frame, written once to a temporary folder.
std::string effectsContent() {
    // Kept for the life of the process: the benchmark function is entered several times, and only
    // the first entry writes the files. A later process uses the same folder and overwrites them.
    static std::string root;
    if (!root.empty()) return root;
    root = (std::filesystem::temp_directory_path() / "glimmora_bench_effects").string();
    std::filesystem::create_directories(root + "/particle");
    std::filesystem::create_directories(root + "/spine");
    // All bytes 255 gives opaque white, used both as the particle picture and as the skeleton's
    // atlas page.
    std::vector<std::uint8_t> px(64 * 64 * 4, 255);
    Image* img = new Image();
    img->initWithRawData(px.data(), 64, 64);
    img->saveToFile(root + "/particle/dot.png");
    img->saveToFile(root + "/spine/page.png");
    img->release();
    std::ofstream(root + "/particle/burst.plist")
        << "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><real>500</real><key>duration</key><real>-1</real>"
           "<key>particleLifespan</key><real>1</real><key>particleLifespanVariance</key><real>0.2</real>"
           "<key>angle</key><real>90</real><key>angleVariance</key><real>180</real>"
           "<key>speed</key><real>200</real><key>speedVariance</key><real>50</real>"
           "<key>gravityy</key><real>-100</real><key>radialAcceleration</key><real>20</real>"
           "<key>tangentialAcceleration</key><real>10</real>"
           "<key>startParticleSize</key><real>30</real><key>finishParticleSize</key><real>5</real>"
           "<key>rotationStart</key><real>0</real><key>rotationEnd</key><real>180</real>"
           "<key>startColorRed</key><real>1</real><key>startColorGreen</key><real>0.8</real>"
           "<key>startColorAlpha</key><real>1</real><key>finishColorAlpha</key><real>0</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>1</"
           "integer>"
           "<key>textureFileName</key><string>dot.png</string></dict></plist>";
    // Eight regions, each 8 wide and 64 high, lie side by side: r7 starts at x = 56 and ends at
    // 64, exactly filling the page.
    std::string atlas = "page.png\nsize: 64,64\n";
    // The list already holds the root, so each added bone can start with a comma. The other three
    // lists start empty and skip the comma at i = 0 to stay valid JSON.
    std::string bones = R"({"name":"root"})", slots, skin, anim;
    for (int i = 0; i < 8; ++i) {
        std::string n = std::to_string(i);
        atlas += "r" + n + "\n  xy: " + std::to_string(i * 8) + ", 0\n  size: 8, 64\n";
        // The bones form one chain: b0 hangs on root, b3 on b2. Rotations therefore add up, and b7
        // rests at 80 degrees, so moving an early bone moves all those after it.
        bones += R"(,{"name":"b)" + n + R"(","parent":")" +
                 (i ? "b" + std::to_string(i - 1) : std::string("root")) + R"(","x":20,"rotation":10})";
        slots += std::string(i ? "," : "") + R"({"name":"s)" + n + R"(","bone":"b)" + n +
                 R"(","attachment":"r)" + n + R"("})";
        skin += std::string(i ? "," : "") + R"("s)" + n + R"(":{"r)" + n + R"(":{"width":30,"height":60}})";
        anim +=
            std::string(i ? "," : "") + R"("b)" + n +
            R"(":{"rotate":[{"time":0,"angle":0,"curve":[0.25,0,0.75,1]},{"time":0.5,"angle":30},{"time":1,"angle":0}],)"
            R"("scale":[{"time":0},{"time":1,"x":1.2,"y":0.8}]})";
    }
    std::ofstream(root + "/spine/toy.atlas") << atlas;
    std::ofstream(root + "/spine/toy.json")
        << R"({"skeleton":{"width":200,"height":200},"bones":[)" << bones << R"(],"slots":[)" << slots
        << R"(],"skins":{"default":{)" << skin << R"(}},"animations":{"animation":{"bones":{)" << anim
        << "}}}}";
    return root;
}

void BM_EffectsFrame(benchmark::State& state) {
    std::string oldRoot = FileUtils::getInstance().getContentRoot();
    FileUtils::getInstance().setContentRoot(effectsContent());
    Director* d = freshDirector();
    Scene* scene = d->getRunningScene();
    std::vector<ParticleSystem*> systems;
    // The divisor must match maxParticles in burst.plist: 2000 / 500 gives 4 emitters, and 0 gives
    // none.
    const int emitters = static_cast<int>(state.range(0) / 500), skeletons = static_cast<int>(state.range(1));
    for (int i = 0; i < emitters; ++i) {
        ParticleSystem* p = ParticleSystem::create("particle/burst.plist");
        p->setPosition(200 + 200 * i, 900);
        scene->addChild(p);
        systems.push_back(p);
    }
    for (int i = 0; i < skeletons; ++i) {
        SkeletonAnimation* s = SkeletonAnimation::createWithJsonFile("spine/toy.json", "spine/toy.atlas");
        s->setPosition(150 + 150 * i, 400);
        s->setAnimation(0, "animation", true);
        scene->addChild(s);
    }
    // 120 steps are 2 seconds, longer than the longest particle life of 1 + 0.2 seconds.
    for (int i = 0; i < 120; ++i) d->step(1.0f / 60);  // warm up to the steady particle count
    // Counted once, between warm-up and timing, so the counter is a snapshot and not an average
    // over the timed frames.
    std::size_t live = 0;
    for (ParticleSystem* p : systems) live += p->getParticleCount();
    for (auto _ : state) d->step(1.0f / 60);
    state.counters["particles"] = static_cast<double>(live);
    state.counters["skeletons"] = skeletons;
    d->reset();
    FileUtils::getInstance().setContentRoot(oldRoot);
}
// (particles, skeletons): the target case, then each part alone.
BENCHMARK(BM_EffectsFrame)->Args({2000, 6})->Args({2000, 0})->Args({0, 6})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
