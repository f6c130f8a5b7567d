// Every way the engine turns a file into a texture, fed a picture that is
// missing, not an image, cut short, or one of the PNGs that once made the
// decoder loop for ever: each path ends (ctest's timeout is the only clock),
// builds what it builds without a texture, reports the file and the cause in
// one line, and the rest of the scene still draws.

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/main_thread_queue.h"
#include "engine/engine_fixture.h"
#include "engine/files/file_utils.h"
#include "engine/menu/menu_item.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "engine/render/sprite_frame.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/temp_dir.h"
#include "engine/ui/image_view.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Gives an empty vector when the file cannot be opened, since the iterator is then at its end from
// the start.
Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Turns each three bytes into four characters of six bits. Bytes lacking at the end count as zero
// and show as '='. A single byte 0xFF gives v = 0xFF0000, the indexes 63 and 48, and so "/w==".
std::string base64(const Bytes& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (std::size_t i = 0; i < in.size(); i += 3) {
        unsigned v = unsigned(in[i]) << 16;
        if (i + 1 < in.size()) v |= unsigned(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= unsigned(in[i + 2]);
        out += k[(v >> 18) & 63];
        out += k[(v >> 12) & 63];
        out += i + 1 < in.size() ? k[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? k[v & 63] : '=';
    }
    return out;
}

// Packs the bytes in one deflate call. That works because the output buffer is sized for the worst
// case up front, with 64 bytes to spare for the larger gzip header; it is then cut to what was
// really written.
Bytes gzip(const Bytes& in) {
    Bytes out(compressBound(uLong(in.size())) + 64);
    z_stream zs{};
    // In windowBits, 15 is the largest window and the added 16 asks zlib for a gzip wrapper in
    // place of its own.
    deflateInit2(&zs, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY);
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = uInt(in.size());
    zs.next_out = out.data();
    zs.avail_out = uInt(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A whole 16 x 16 PNG, to cut short.
Bytes goodPng() {
    std::vector<std::uint8_t> px(16 * 16 * 4, 200);
    Image* img = Image::create();
    img->initWithRawData(px.data(), 16, 16);
    enginetest::TempDir dir("glimmora_goodpng");
    img->saveToFile((dir / "good.png").string());
    return readBytes(dir / "good.png");
}

// One way a picture can be bad. When missing is set, place() writes no file and bytes stays empty.
struct Damage {
    std::string name;
    bool missing = false;
    Bytes bytes;
    std::string cause;  // part of the reported line ("" when any cause will do)
};

// Builds the list afresh at each call. The first three entries have a fixed order, and
// RefusedPictureTest takes the garbage one by its index 1, so new kinds belong after them.
std::vector<Damage> damages() {
    std::vector<Damage> list;
    list.push_back({"missing", true, {}, "no such file"});
    const std::string junk = "GIF89a? no: just some bytes that are not a picture at all";
    list.push_back({"garbage", false, Bytes(junk.begin(), junk.end()), "not a PNG or JPEG"});
    Bytes cut = goodPng();
    // Two thirds keeps the PNG signature at the front, so the data is still recognised as a PNG
    // and fails later, in decoding.
    cut.resize(cut.size() * 2 / 3);
    list.push_back({"truncated", false, cut, "PNG"});
    const fs::path hangs = fs::path(__FILE__).parent_path() / "data" / "png-hang";
    // The samples lie beside this source file and are found through __FILE__, so the sources must
    // still be at the path they were compiled from.
    for (const auto& entry : fs::directory_iterator(hangs)) {
        list.push_back({"hang " + entry.path().filename().string(), false, readBytes(entry.path()), ""});
    }
    // Guards against a sample directory that has lost files: the loop above would otherwise just
    // test less. Adding a sample means raising the 14.
    EXPECT_EQ(list.size(), 3u + 14u);
    return list;
}

// A two-slot skeleton whose only atlas page is the picture under test.
const char* kJson = R"({"skeleton": {"width": 40, "height": 40}, "bones": [{"name": "root"}],
  "slots": [{"name": "body", "bone": "root", "attachment": "body"}],
  "skins": {"default": {"body": {"body": {"width": 40, "height": 40}}}},
  "animations": {"idle": {"bones": {"root": {"rotate": [{"time": 0}, {"time": 1, "angle": 90}]}}}}})";

// Makes an endless emitter (duration -1) of at most 20 particles. The extra text goes in just
// before the dict closes, so it must be whole key and value pairs.
std::string sparkPlist(const std::string& texture, const std::string& extra = "") {
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>maxParticles</key><real>20</real><key>duration</key><real>-1</real>"
           "<key>particleLifespan</key><real>0.5</real><key>startParticleSize</key><real>20</real>"
           "<key>startColorRed</key><real>1</real><key>startColorAlpha</key><real>1</real>"
           "<key>textureFileName</key><string>" +
           texture + "</string>" + extra + "</dict></plist>";
}

// Declared ahead because the build functions in PicturePath take the fixture by reference, while
// the fixture itself is parameterised by PicturePath.
class DamagedPictureTest;

// One way of reaching a texture. It builds its node from the damaged picture
// "pic.png" (or, for embedded images, the damaged bytes) and returns it (null
// for the paths that make no node); expected names what the report must name.
struct PicturePath {
    const char* name;
    std::function<Node*(DamagedPictureTest& t, const Damage& d)> build;
    const char* expected = "pic.png";
    bool needsBytes = false;  // meaningless for a missing file
    bool reports = true;      // false: the caller of this path reports, from getError()
};

// Redirects the content root to a temporary directory and SDL's log into a vector for the length
// of a test. The helpers and the log are public because the lambdas in kPaths use the fixture from
// outside the class.
class DamagedPictureTest : public enginetest::EngineFixture,
                           public ::testing::WithParamInterface<PicturePath> {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        root_ = std::make_unique<enginetest::TempDir>("glimmora_damaged");
        oldRoot_ = FileUtils::getInstance().getContentRoot();
        FileUtils::getInstance().setContentRoot(root_->path().string());
        SDL_LogGetOutputFunction(&oldLog_, &oldLogData_);
        // SDL takes a plain function pointer, so the lambda captures nothing and the fixture
        // travels as the user data.
        SDL_LogSetOutputFunction(
            [](void* self, int, SDL_LogPriority, const char* m) {
                static_cast<DamagedPictureTest*>(self)->logged.emplace_back(m);
            },
            this);
        attachRenderer(200, 200);
    }
    void TearDown() override {
        // The callback holds a pointer to this fixture, so it must be taken out before the fixture
        // is destroyed; a later log line would otherwise write through a dangling pointer.
        SDL_LogSetOutputFunction(oldLog_, oldLogData_);
        FileUtils::getInstance().setContentRoot(oldRoot_);
        SkeletonAnimation::clearDataCache();
        EngineFixture::TearDown();
    }

public:
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root_->path() / rel) << text;
    }
    void place(const Damage& d) {
        // The file of the previous damage goes first, or the "missing" case would find it.
        // Removing a file that is not there is no error.
        fs::remove(root_->path() / "pic.png");
        if (d.missing) return;
        std::ofstream(root_->path() / "pic.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(d.bytes.data()), std::streamsize(d.bytes.size()));
    }
    fs::path file(const std::string& rel) const { return root_->path() / rel; }
    std::vector<std::string> logged;

private:
    std::unique_ptr<enginetest::TempDir> root_;
    std::string oldRoot_;
    SDL_LogOutputFunction oldLog_ = nullptr;
    void* oldLogData_ = nullptr;
};

// Runs frames until the async loader answers (in a later frame, after its
// worker decoded). No frame count or clock bounds this: a decode that never
// ends is caught by ctest's timeout, and a slow machine only takes longer.
template <typename F>
void frameUntil(F done) {
    // The answer is checked again after the step, so the thread yields only while it still has to
    // wait.
    while (!done()) {
        Director::getInstance()->step(1.0f / 60);
        if (!done()) std::this_thread::yield();
    }
}

// The table the suite runs over, each entry meeting all of damages(). An entry that gives no
// further fields must name "pic.png" in its report, accepts a missing file and is expected to log.
// A new way of loading a texture needs only a new entry here.
const PicturePath kPaths[] = {
    {"ImageFromBytes",
     [](DamagedPictureTest&, const Damage& d) -> Node* {
         Image img;
         EXPECT_FALSE(img.initWithImageData(d.bytes.data(), d.bytes.size()));
         // An empty cause is found at position 0 of any text, so for the sample files this accepts
         // whatever error is given.
         EXPECT_NE(img.getError().find(d.cause), std::string::npos) << img.getError();
         EXPECT_TRUE(img.isEmpty());
         return nullptr;
     },
     "", true, false},
    {"ImageFromFile",
     [](DamagedPictureTest&, const Damage& d) -> Node* {
         Image img;
         EXPECT_FALSE(img.initWithImageFile("pic.png"));
         EXPECT_NE(img.getError().find(d.cause), std::string::npos) << img.getError();
         return nullptr;
     },
     "", false, false},
    {"TextureCache",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         EXPECT_EQ(TextureCache::getInstance()->addImage("pic.png"), nullptr);
         // The single log line that the test body demands covers both calls, so a second report
         // here would fail it.
         EXPECT_EQ(TextureCache::getInstance()->addImage("pic.png"), nullptr);  // reported once only
         return nullptr;
     }},
    {"AsyncTextureLoader",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         bool answered = false;
         // A marker that is never dereferenced: it differs from null, so the check below passes
         // only if the callback really handed over null.
         Texture2D* got = reinterpret_cast<Texture2D*>(1);
         TextureCache::getInstance()->addImageAsync("pic.png", [&](Texture2D* tex) {
             answered = true;
             got = tex;
         });
         // The callback writes to locals of this function, so it must not return before the answer
         // has come.
         frameUntil([&] { return answered; });
         EXPECT_TRUE(answered);
         EXPECT_EQ(got, nullptr);
         return nullptr;
     }},
    {"Sprite", [](DamagedPictureTest&, const Damage&) -> Node* { return Sprite::create("pic.png"); }},
    {"SpriteWithRect",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         Sprite* s = Sprite::create("pic.png", Rect(0, 0, 8, 8));
         EXPECT_EQ(s->getContentSize().width, 8);  // keeps its size for layout
         return s;
     }},
    {"SpriteFrame",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         // The frame is made even without its texture, and a sprite built from it must also get
         // through drawing.
         SpriteFrame* f = SpriteFrame::create("pic.png", Rect(0, 0, 8, 8));
         EXPECT_NE(f, nullptr);
         EXPECT_EQ(f->getTexture(), nullptr);
         return Sprite::createWithSpriteFrame(f);
     }},
    {"NineSlice",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         Scale9Sprite* s = Scale9Sprite::create("pic.png", Rect(4, 4, 8, 8));
         if (s) s->setContentSize(Size(100, 40));
         return s;
     }},
    {"NineSliceFromFrame",
     [](DamagedPictureTest&, const Damage&) -> Node* {
         return Scale9Sprite::createWithSpriteFrame(SpriteFrame::create("pic.png", Rect(0, 0, 8, 8)));
     }},
    {"MenuItemImage",
     [](DamagedPictureTest&, const Damage&) -> Node* { return MenuItemImage::create("pic.png", "pic.png"); }},
    {"ImageView",
     [](DamagedPictureTest&, const Damage&) -> Node* { return ui::ImageView::create("pic.png"); }},
    {"ParticleTextureFile",
     [](DamagedPictureTest& t, const Damage&) -> Node* {
         t.write("fx.plist", sparkPlist("pic.png"));
         ParticleSystem* p = ParticleSystem::create("fx.plist");
         EXPECT_TRUE(p->isLoaded());
         EXPECT_EQ(p->getTexture(), nullptr);
         return p;
     }},
    {"ParticleEmbeddedImage",
     [](DamagedPictureTest& t, const Damage& d) -> Node* {
         // The named texture "gone.png" is never written, so the embedded bytes are the only
         // picture to be had. The report must then name the plist, as there is no picture file to
         // blame.
         t.write("embedded.plist", sparkPlist("gone.png", "<key>textureImageData</key><string>" +
                                                              base64(gzip(d.bytes)) + "</string>"));
         ParticleSystem* p = ParticleSystem::create("embedded.plist");
         EXPECT_TRUE(p->isLoaded());
         EXPECT_EQ(p->getTexture(), nullptr);
         return p;
     },
     "embedded.plist", true},
    {"SkeletonAtlasPage",
     [](DamagedPictureTest& t, const Damage&) -> Node* {
         t.write("toy.atlas",
                 "pic.png\nsize: 16,16\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
                 "body\n  rotate: false\n  xy: 0, 0\n  size: 8, 8\n  orig: 8, 8\n  offset: 0, 0\n"
                 "  index: -1\n");
         t.write("toy.json", kJson);
         // The same two file names serve every damage, so data kept from the round before has to
         // be dropped for the atlas page to be loaded again.
         SkeletonAnimation::clearDataCache();
         auto* sk = SkeletonAnimation::createWithJsonFile("toy.json", "toy.atlas");
         EXPECT_TRUE(sk->setAnimation(0, "idle", true) != nullptr);
         return sk;
     }},
};

// Takes one path through every damage within a single scene. Each round clears the textures,
// places the file, builds the node, draws three frames and only then reads the log. The green
// control sprite shows whether the renderer still works after a refusal.
TEST_P(DamagedPictureTest, RefusedInOneLineAndTheSceneStillDraws) {
    const PicturePath& path = GetParam();
    Scene* scene = runScene();
    Sprite* control = Sprite::createWithTexture(solidTexture("control", Color4B::GREEN, 20, 20));
    control->setPosition(30, 30);
    scene->addChild(control);
    for (const Damage& d : damages()) {
        // With no file there are no bytes to hand over, so these paths skip that damage.
        if (path.needsBytes && d.missing) continue;
        SCOPED_TRACE(d.name);
        // All damages share the name "pic.png"; an answer cached in an earlier round must not
        // stand in for this one.
        TextureCache::getInstance()->removeAllTextures();  // the control sprite keeps its own
        place(d);
        // Emptied just before the build, so the count below covers this one build and its frames.
        logged.clear();
        Node* node = path.build(*this, d);
        if (node) {
            node->setPosition(120, 120);
            scene->addChild(node);
        }
        // Drawing comes before the log is checked, so a report repeated in each frame would be
        // counted too.
        frames(3);
        if (path.reports) {
            // Fatal on purpose: the lines below read logged[0], which needs at least one entry.
            ASSERT_EQ(logged.size(), 1u) << (logged.empty() ? "" : logged[0]);
            EXPECT_NE(logged[0].find(path.expected), std::string::npos) << logged[0];
            EXPECT_NE(logged[0].find(d.cause), std::string::npos) << logged[0];
        } else {
            EXPECT_TRUE(logged.empty());
        }
        // The damaged node sits at (120, 120), well away from this pixel, so the green must come
        // from the control sprite.
        EXPECT_EQ(pixelAt(30, 30).g, 255) << "the rest of the scene draws";
        // Taken out again so that the next damage is judged without this node in the scene.
        if (node) node->removeFromParent();
    }
}

// A refused picture is remembered: not opened again at every use (a tour
// of the game once opened one damaged file 501 times) while the file stays
// as it was, and read again once it is mended.
class RefusedPictureTest : public DamagedPictureTest {};

// Counts the opens since the last call by draining the queue, so every call starts again from
// zero. The descriptor must be non-blocking: read then fails on an empty queue and ends the loop,
// where a blocking one would wait for ever.
int opensSince(int watch) {
    int opens = 0;
    alignas(inotify_event) char buf[4096];
    for (ssize_t n; (n = read(watch, buf, sizeof buf)) > 0;)
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
            opens += (e->mask & IN_OPEN) != 0;
            // Events vary in length: a fixed header is followed by len bytes of name, so the step
            // must add both.
            i += ssize_t(sizeof(inotify_event) + e->len);
        }
    return opens;
}

// Counts real opens of the file through inotify, which shows whether a refusal is answered from
// memory. One load is followed by twenty rounds of sprite and async requests, and then the file is
// mended.
TEST_F(RefusedPictureTest, IsNotReadAgainUntilTheFileChanges) {
    Scene* scene = runScene();
    place(damages()[1]);  // not a picture at all
    // The watch starts after place() has written the file, so that opening is not counted.
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, file("pic.png").c_str(), IN_OPEN), 0);
    EXPECT_EQ(TextureCache::getInstance()->addImage("pic.png"), nullptr);
    // At least one, not exactly one: a load may open the file more than once. The call also
    // empties the queue, which the check for zero after the loop relies on.
    EXPECT_GE(opensSince(watch), 1);
    for (int i = 0; i < 20; ++i) {
        Sprite* s = Sprite::create("pic.png");
        scene->addChild(s);
        bool answered = false;
        TextureCache::getInstance()->addImageAsync("pic.png", [&](Texture2D* tex) {
            answered = true;
            EXPECT_EQ(tex, nullptr);
        });
        frameUntil([&] { return answered; });
        s->removeFromParent();
    }
    EXPECT_EQ(opensSince(watch), 0);
    // The first load, the twenty sprites and the twenty async requests share this one line.
    EXPECT_EQ(logged.size(), 1u);

    const Bytes good = goodPng();
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the next load reads the file.
    std::ofstream(file("pic.png"), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(good.data()), std::streamsize(good.size()));
    EXPECT_NE(TextureCache::getInstance()->addImage("pic.png"), nullptr);
    close(watch);
}

INSTANTIATE_TEST_SUITE_P(EveryPicturePath, DamagedPictureTest, ::testing::ValuesIn(kPaths),
                         [](const ::testing::TestParamInfo<PicturePath>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names and wants them unique, which binds every name in kPaths.
                             return std::string(info.param.name);
                         });

}  // namespace
