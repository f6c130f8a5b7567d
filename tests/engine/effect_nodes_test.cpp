// The particle system and skeletal animation nodes: loading from files
// (and failing cleanly), running with the frame step, drawing.

#include <SDL.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine_fixture.h"
#include "engine/files/file_utils.h"
#include "engine/particle/particle_system.h"
#include "engine/render/image.h"
#include "engine/skeleton/skeleton_animation.h"

namespace {

using namespace engine;

// Builds particle and skeleton files in a temporary folder, points the engine's content root at
// it, and checks the nodes loaded from there by particle counts, pixels, listener calls and log
// lines. The fixture's SetUp creates the folder and redirects SDL's log into a list; the skeleton
// fixture adds a small atlas, picture and skeleton on top. A test then writes its files, creates a
// node, adds it to the running scene and advances time with frames(). Files have to be written
// before the node that reads them is created. The encoding helpers pack a PNG into a particle file
// the way an embedded texture is stored.
std::string base64(const std::string& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        // Three bytes are packed into 24 bits and cut into four 6-bit indexes. The casts keep
        // bytes of 0x80 and above from being sign-extended into the upper bits. Bytes missing at
        // the end count as zero bits and their places become '=': "M" is 0x4D0000, giving indexes
        // 19 and 16, so "TQ==".
        unsigned v = static_cast<unsigned char>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<unsigned char>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<unsigned char>(in[i + 2]);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

std::string gzip(const std::string& in) {
    // compressBound reckons with zlib's own small wrapper. The gzip header and trailer are larger,
    // so the 64 spare bytes make sure that the single deflate call below can finish.
    std::string out(compressBound(in.size()) + 64, '\0');
    z_stream zs{};
    // 15 is the full window size, and adding 16 makes zlib write a gzip wrapper instead of its
    // own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
    zs.avail_in = in.size();
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = out.size();
    deflate(&zs, Z_FINISH);
    // Cuts the buffer down to what was written. The count is read from the stream before
    // deflateEnd, and without the cut the zero padding would be encoded along with the data.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

class EffectNodesTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // The process id and the test's name are both in the folder name, so tests running side by
        // side in separate processes don't overwrite each other's files.
        root_ = std::filesystem::temp_directory_path() /
                ("glimmora_fx_" + std::to_string(::getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(root_ / "particle");
        std::filesystem::create_directories(root_ / "spine");
        oldRoot_ = FileUtils::getInstance().getContentRoot();
        FileUtils::getInstance().setContentRoot(root_.string());
        // Tests reuse relative names such as spine/toy.json under different roots, so data kept
        // from an earlier test must not answer for this one's files.
        SkeletonAnimation::clearDataCache();
        SDL_LogGetOutputFunction(&oldLog_, &oldLogData_);
        // SDL takes a plain function pointer, so the lambda can't capture anything and gets the
        // fixture through the user data argument. That pointer is the reason TearDown has to put
        // the old function back before the fixture is destroyed.
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* m) {
                static_cast<EffectNodesTest*>(self)->logged_.emplace_back(m);
            },
            this);
    }
    void TearDown() override {
        // Undoes SetUp with the log first, so nothing logged during the reset reaches logged_. The
        // director then drops its nodes before the skeleton cache is emptied, and the folder is
        // deleted only once the content root no longer points at it.
        SDL_LogSetOutputFunction(oldLog_, oldLogData_);
        EngineFixture::TearDown();
        SkeletonAnimation::clearDataCache();
        FileUtils::getInstance().setContentRoot(oldRoot_);
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& rel, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the whole file is on
        // disk when write() returns. Folders are not created here: rel must lie in one that SetUp
        // made.
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }
    std::string read(const std::string& rel) {
        std::ifstream f(root_ / rel, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    }
    // A PNG of w x h filled by colour(x, y).
    template <typename F>
    void png(const std::string& rel, int w, int h, F colour) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                Color4B c = colour(x, y);
                // Four bytes per pixel, rows from the top down: in a picture 8 wide, (3, 2) starts
                // at byte (2 * 8 + 3) * 4 = 76. The cast comes before the multiplication so that
                // it is done in size_t.
                std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
            }
        Image* img = Image::create();
        // A failed ASSERT returns from this helper only; the calling test carries on and is still
        // marked as failed.
        ASSERT_TRUE(img->initWithRawData(px.data(), w, h));
        ASSERT_TRUE(img->saveToFile((root_ / rel).string()));
    }
    bool loggedAbout(const std::string& what) const {
        for (const std::string& m : logged_)
            if (m.find(what) != std::string::npos) return true;
        return false;
    }

    std::filesystem::path root_;
    std::string oldRoot_;
    // Messages in the order they were logged. Tests that count lines per case clear it at the
    // start of each case.
    std::vector<std::string> logged_;
    SDL_LogOutputFunction oldLog_ = nullptr;
    void* oldLogData_ = nullptr;
};

// The base effect runs without end, and its numbers fix the counts the tests expect: 50 particles
// living 0.5 s make 100 births per second. Speed 0 and size 40 keep them piled on the emitter. The
// extra keys go in last, so a repeated key, such as the 0.1 s duration used below, relies on the
// later value winning.
std::string sparkPlist(const std::string& texture, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><real>50</real><key>duration</key><real>-1</real>"
           "<key>particleLifespan</key><real>0.5</real><key>speed</key><real>0</real>"
           "<key>startParticleSize</key><real>40</real><key>finishParticleSize</key><real>40</real>"
           "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>finishColorRed</key><real>1</real><key>finishColorAlpha</key><real>1</real>"
           "<key>blendFuncSource</key><integer>770</integer><key>blendFuncDestination</key><integer>771</"
           "integer>"
           "<key>textureFileName</key><string>" +
           texture + "</string>" + extra + "</dict></plist>";
}

TEST_F(EffectNodesTest, ParticleSystemEmitsDrawsStopsAndRestarts) {
    png("particle/white.png", 8, 8, [](int, int) { return Color4B::WHITE; });
    write("particle/spark.plist", sparkPlist("white.png"));
    attachRenderer(200, 200);
    Scene* s = runScene();
    ParticleSystem* p = ParticleSystem::create("particle/spark.plist");
    ASSERT_TRUE(p->isLoaded());
    ASSERT_NE(p->getTexture(), nullptr);
    p->setPosition(100, 100);
    s->addChild(p);
    frames(15);  // 100 per second for 0.25 s
    // No particle has died yet, as 0.25 s is less than the 0.5 s lifespan. The margin of 2 allows
    // for fractions of a particle carried between frames.
    EXPECT_NEAR(static_cast<int>(p->getParticleCount()), 25, 2);
    Color4B c = pixelAt(100, 100);
    EXPECT_GT(c.r, 200);  // red particles over black
    EXPECT_LT(c.g, 50);
    // One more second is twice the lifespan, so births and deaths are in balance by now.
    frames(60);
    EXPECT_NEAR(static_cast<int>(p->getParticleCount()), 50, 2);  // capped by maxParticles
    p->stopSystem();
    // 40 frames are about 0.67 s, longer than the 0.5 s that the last particle born before the
    // stop can live.
    frames(40);
    EXPECT_EQ(p->getParticleCount(), 0u);
    EXPECT_EQ(pixelAt(100, 100).r, 0);
    p->resetSystem();
    frames(6);
    EXPECT_GT(p->getParticleCount(), 0u);
}

TEST_F(EffectNodesTest, ParticleSystemUsesTheEmbeddedImageWhenTheFileIsMissing) {
    png("particle/tmp.png", 4, 4, [](int, int) { return Color4B::WHITE; });
    std::string pngBytes = read("particle/tmp.png");
    // With the picture deleted and gone.png never written, the bytes inside the particle file are
    // the only source left for the texture.
    std::filesystem::remove(root_ / "particle/tmp.png");
    write("particle/embedded.plist", sparkPlist("gone.png", "<key>textureImageData</key><string>" +
                                                                base64(gzip(pngBytes)) + "</string>"));
    ParticleSystem* p = ParticleSystem::create("particle/embedded.plist");
    ASSERT_TRUE(p->isLoaded());
    ASSERT_NE(p->getTexture(), nullptr);
    EXPECT_EQ(p->getTexture()->getPixelsWide(), 4);
}

TEST_F(EffectNodesTest, BrokenParticleFilesGiveEmptyNodes) {
    // The document stops right after a key, with no value and no closing tags.
    write("particle/bad.plist", "<plist><dict><key>maxParticles</key>");
    struct Case {
        const char* file;
        const char* report;
    };
    const Case cases[] = {{"particle/none.plist", "cannot be read"},
                          {"particle/bad.plist", "bad particle file"}};
    runScene();
    for (const Case& c : cases) {
        logged_.clear();
        ParticleSystem* p = ParticleSystem::create(c.file);
        EXPECT_FALSE(p->isLoaded()) << c.file;
        director()->getRunningScene()->addChild(p);
        // Restarting a node that loaded nothing must not begin to emit; the count after ten frames
        // shows this.
        p->resetSystem();
        frames(10);
        EXPECT_EQ(p->getParticleCount(), 0u);
        // Exactly one line for the whole life of the node: neither the restart nor the frames may
        // repeat the report.
        ASSERT_EQ(logged_.size(), 1u) << c.file;
        EXPECT_NE(logged_[0].find(c.file), std::string::npos);
        EXPECT_NE(logged_[0].find(c.report), std::string::npos) << logged_[0];
    }
}

TEST_F(EffectNodesTest, FinishedParticleSystemCanRemoveItself) {
    png("particle/white.png", 8, 8, [](int, int) { return Color4B::WHITE; });
    write("particle/short.plist", sparkPlist("white.png", "<key>duration</key><real>0.1</real>"));
    Scene* s = runScene();
    ParticleSystem* p = ParticleSystem::create("particle/short.plist");
    p->setAutoRemoveOnFinish(true);
    s->addChild(p);
    // One second is well past the 0.1 s of emission plus the 0.5 s the last particle lives. The
    // check asks the scene and not p, which may be gone after the removal.
    frames(60);
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

// A two-slot skeleton on a 64 x 64 page: "body" red at (0..20, 0..20), its
// "eye" skin's region blue and stored turned, "arm" green.
const char* kAtlas =
    "toy.png\nsize: 64,64\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
    "body\n  rotate: false\n  xy: 0, 0\n  size: 20, 20\n  orig: 20, 20\n  offset: 0, 0\n  index: -1\n"
    "body_eye\n  rotate: true\n  xy: 20, 0\n  size: 20, 10\n  orig: 20, 10\n  offset: 0, 0\n  index: -1\n"
    "arm\n  bounds: 0, 32, 40, 8\n";

// The arm bone sits at x 10 and its picture is centred 40 further on and 80 wide, so at rest it
// spans x 10 to 90 from the node. The body is 40 x 40 around the node itself. "swing" turns the
// arm from 0 to 90 degrees in 0.5 s; "loop" moves nothing and serves only as a clock of 0.5 s.
const char* kJson = R"({
  "skeleton": { "width": 100, "height": 60 },
  "bones": [ { "name": "root" }, { "name": "arm", "parent": "root", "x": 10 } ],
  "slots": [ { "name": "body", "bone": "root", "attachment": "body" },
             { "name": "arm", "bone": "arm", "attachment": "arm" } ],
  "skins": {
    "default": { "body": { "body": { "width": 40, "height": 40 } },
                 "arm": { "arm": { "x": 40, "width": 80, "height": 16 } } },
    "eye": { "body": { "body": { "path": "body_eye", "width": 40, "height": 20 } } }
  },
  "animations": {
    "swing": { "bones": { "arm": { "rotate": [ { "time": 0 }, { "time": 0.5, "angle": 90 } ] } } },
    "loop": { "bones": { "root": { "translate": [ { "time": 0 }, { "time": 0.5, "x": 0 } ] } } }
  }
})";

class SkeletonNodeTest : public EffectNodesTest {
protected:
    void SetUp() override {
        // The base has to run first, as it makes the spine folder and the root these files are
        // written to.
        EffectNodesTest::SetUp();
        png("spine/toy.png", 64, 64, [](int x, int y) {
            if (x < 20 && y < 20) return Color4B(255, 0, 0, 255);
            // body_eye, stored turned clockwise: its right half is the picture's top half.
            if (x >= 20 && x < 25 && y < 20) return Color4B(0, 0, 255, 255);
            if (x >= 25 && x < 30 && y < 20) return Color4B(0, 255, 255, 255);
            if (y >= 32 && y < 40 && x < 40) return Color4B(0, 255, 0, 255);
            return Color4B(0, 0, 0, 0);
        });
        write("spine/toy.atlas", kAtlas);
        write("spine/toy.json", kJson);
    }
};

TEST_F(SkeletonNodeTest, DrawsItsSlotsWithTheBonePose) {
    attachRenderer(300, 300);
    Scene* s = runScene();
    SkeletonAnimation* sk = SkeletonAnimation::createWithJsonFile("spine/toy.json", "spine/toy.atlas");
    ASSERT_TRUE(sk->isLoaded());
    EXPECT_EQ(sk->getContentSize(), Size(100, 60));
    sk->setPosition(100, 100);
    s->addChild(sk);
    frames(1);
    EXPECT_EQ(pixelAt(100, 100).r, 255);       // body, 40 x 40 around the origin
    EXPECT_EQ(pixelAt(110 + 60, 100).g, 255);  // arm, 80 long from x 10 on its bone
    EXPECT_EQ(pixelAt(110 + 60, 160).g, 0);
    sk->setAnimation(0, "swing", false);
    // 31 frames rather than 30, so that rounding in the summed steps can't leave the time just
    // short of 0.5 s. The animation doesn't loop and must hold its last pose.
    frames(31);  // 0.5 s: the arm points up
    // The arm turns about its bone at (110, 100), so the point 60 along it moves from (170, 100)
    // to (110, 160), which was empty before.
    EXPECT_EQ(pixelAt(110, 100 + 60).g, 255);
    EXPECT_EQ(pixelAt(110 + 60, 100).g, 0);
    // Node opacity and colour reach the pixels.
    sk->setOpacity(0);
    frames(1);
    EXPECT_EQ(pixelAt(100, 100).r, 0);
}

TEST_F(SkeletonNodeTest, SkinSwitchShowsTheTurnedRegionUpright) {
    attachRenderer(300, 300);
    Scene* s = runScene();
    SkeletonAnimation* sk = SkeletonAnimation::createWithJsonFile("spine/toy.json", "spine/toy.atlas");
    sk->setPosition(100, 100);
    s->addChild(sk);
    EXPECT_TRUE(sk->setSkin("eye"));
    // A refused name must leave the skin chosen before it in place, since the pixels below still
    // expect "eye".
    EXPECT_FALSE(sk->setSkin("nope"));
    frames(1);
    // body_eye is 40 x 20 on screen although stored 10 x 20 in the page:
    // cyan on top, blue below, the red body gone. (The arm covers x >= 110.)
    Color4B top = pixelAt(90, 105), bottom = pixelAt(90, 95);
    // The picture covers x 80 to 120 and y 90 to 110, so y 105 is in its upper half and y 95 in
    // its lower. Blue alone would not tell them apart; green does.
    EXPECT_EQ(top.g, 255);
    EXPECT_EQ(top.b, 255);
    EXPECT_EQ(bottom.g, 0);
    EXPECT_EQ(bottom.b, 255);
    EXPECT_EQ(pixelAt(82, 100).b, 255);  // 40 wide
    EXPECT_EQ(pixelAt(90, 113).b, 0);    // 20 high
    EXPECT_EQ(pixelAt(100, 100).r, 0);
}

TEST_F(SkeletonNodeTest, ListenersFireOnTheFrameStepWithTheTimeScale) {
    Scene* s = runScene();
    SkeletonAnimation* sk = SkeletonAnimation::createWithJsonFile("spine/toy.json", "spine/toy.atlas");
    s->addChild(sk);
    int starts = 0, completes = 0, ends = 0;
    sk->setStartListener([&](TrackEntry*) { ++starts; });
    // Counts by animation name, so only rounds of "loop" add to the total.
    sk->setCompleteListener([&](TrackEntry* e) { completes += e->animationName == "loop"; });
    sk->setEndListener([&](TrackEntry*) { ++ends; });
    sk->setTimeScale(2);
    ASSERT_NE(sk->setAnimation(0, "loop", true), nullptr);
    frames(60);  // 1 s at double speed: four 0.5 s loops
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(completes, 4);
    EXPECT_EQ(ends, 0);
    sk->setAnimation(0, "swing", false);
    // Replacing the track's animation reports the end of the old one within setAnimation itself,
    // with no frame in between.
    EXPECT_EQ(ends, 1);
    // A listener that removes the node is safe.
    sk->setCompleteListener([&](TrackEntry*) { sk->removeFromParent(); });
    // At double speed the 0.5 s swing completes after about 15 frames, so the node is removed from
    // inside its own update and the remaining frames run without it.
    frames(30);
    EXPECT_EQ(s->getChildrenCount(), 0u);
}

TEST_F(SkeletonNodeTest, BrokenFilesGiveEmptyNodes) {
    write("spine/bad.json", "{ \"bones\": [ ");
    write("spine/bad.atlas", "page.png\n  xy: nonsense\nregion\n  xy: a, b\n");
    // Valid JSON whose attachment names a region the atlas doesn't have, so the failure appears
    // only when the two files are joined.
    write(
        "spine/norigion.json",
        R"({"bones":[{"name":"r"}],"slots":[{"name":"s","bone":"r"}],"skins":{"default":{"s":{"ghost":{}}}}})");
    struct Case {
        const char* json;
        const char* atlas;
        const char* report;
    };
    // The first four cases pair one bad file with a good one, so the report has to name the file
    // at fault.
    const Case cases[] = {
        {"spine/none.json", "spine/toy.atlas", "spine/none.json: skeleton file cannot be read"},
        {"spine/toy.json", "spine/none.atlas", "spine/none.atlas: atlas file cannot be read"},
        {"spine/bad.json", "spine/toy.atlas", "spine/bad.json: bad skeleton: JSON error"},
        {"spine/toy.json", "spine/bad.atlas", "spine/bad.atlas: bad atlas: line 4"},
        {"spine/norigion.json", "spine/toy.atlas", "region 'ghost' not in the atlas"},
    };
    Scene* s = runScene();
    for (const Case& c : cases) {
        logged_.clear();
        SkeletonAnimation* sk = SkeletonAnimation::createWithJsonFile(c.json, c.atlas);
        EXPECT_FALSE(sk->isLoaded()) << c.json;
        EXPECT_EQ(sk->getSkeletonData(), nullptr);
        // Calls on an empty node answer null or false and must stay silent, as the check below
        // allows a single line for the whole case.
        EXPECT_EQ(sk->setAnimation(0, "swing", true), nullptr);
        EXPECT_FALSE(sk->setSkin("eye"));
        s->addChild(sk);
        frames(2);
        ASSERT_EQ(logged_.size(), 1u) << c.json;
        EXPECT_NE(logged_[0].find(c.report), std::string::npos) << logged_[0];
    }
}

}  // namespace
