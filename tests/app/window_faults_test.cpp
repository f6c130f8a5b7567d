// Faults around the window: no display to open one on, a headless surface
// asked for at an absurd size, and a live resize of the frame.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "app/command_line.h"
#include "app/desktop_runner.h"
#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/layer_color.h"
#include "engine/core/scene.h"
#include "engine/render/image.h"
#include "engine/render/renderer.h"

namespace {

// Unsets environment variables for a scope.
class WithoutEnv {
public:
    // Copies each value before unsetting it, because the pointer from getenv may not stay valid
    // once the environment changes. The optional keeps a variable that was unset apart from one
    // set to an empty string.
    explicit WithoutEnv(std::vector<std::string> names) {
        for (const auto& n : names) {
            const char* v = std::getenv(n.c_str());
            saved_.emplace_back(n, v ? std::optional<std::string>(v) : std::nullopt);
            unsetenv(n.c_str());
        }
    }
    // Puts back just the variables that had a value, overwriting whatever is there now; a name
    // that was unset at the start is not touched.
    ~WithoutEnv() {
        for (const auto& [n, v] : saved_)
            if (v) setenv(n.c_str(), v->c_str(), 1);
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// One folder a test process: ctest runs these tests side by side, and a
// second run on the same data folder says so on stderr (its saves are in use).
std::filesystem::path tempDir() {
    struct Folder {
        std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("glimmora_window_faults_test_" + std::to_string(::getpid()));
        ~Folder() {
            std::error_code ec;
            std::filesystem::remove_all(path, ec);
        }
    };
    static Folder folder;
    std::filesystem::create_directories(folder.path);
    return folder.path;
}

TEST(WindowFaults, WithoutADisplayTheProgramSaysToRunHeadlessAndFails) {
    // SDL_VIDEODRIVER is cleared along with the two display variables, since it could select a
    // driver that needs no display, such as SDL's dummy one.
    WithoutEnv env({"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"});
    app::Options o;
    o.frames = 3;  // were it to run unseen, it would end by itself and "succeed"
    o.dataDir = (tempDir() / "data").string();
    testing::internal::CaptureStderr();
    const int rc = app::runDesktop(o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(rc, 0);
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
    // One newline means one line of output, so the message must come without further error lines
    // around it.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
}

TEST(WindowFaults, TheHeadlessSurfaceIsCappedKeepingItsShape) {
    struct Case {
        int w, h, wantW, wantH;
    };
    // The longer side is capped at 4096 and the other shrinks by the same factor. 64 x 16384 is
    // scaled by 1/4 to 16 x 4096; 5000 x 100 gives 100 * 4096 / 5000 = 81.92, which must round to
    // 82 rather than be cut to 81.
    const Case cases[] = {
        {480, 640, 480, 640},      {4096, 4096, 4096, 4096}, {16384, 16384, 4096, 4096},
        {16384, 8192, 4096, 2048}, {64, 16384, 16, 4096},    {5000, 100, 4096, 82},
    };
    for (const Case& c : cases) {
        const app::PixelSize s = app::headlessSurfaceSize(c.w, c.h);
        EXPECT_EQ(s.width, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(s.height, c.wantH) << c.w << "x" << c.h;
    }
}

// A replay's sizes in a window: never larger than the window (the frame is
// shown through the window's surface), shape kept, scaled up as well as down.
TEST(WindowFaults, AScriptedSizeIsFittedIntoTheWindow) {
    struct Case {
        int w, h, boxW, boxH, wantW, wantH;
    };
    const Case cases[] = {
        {480, 640, 480, 640, 480, 640},    {2000, 3000, 480, 640, 427, 640},
        {16384, 8192, 480, 640, 480, 240}, {16384, 16384, 480, 640, 480, 480},
        {320, 480, 480, 640, 427, 640},    {1, 16384, 480, 640, 1, 640},
        {16384, 1, 480, 640, 480, 1},      {4000, 6000, 1024, 768, 512, 768},
    };
    for (const Case& c : cases) {
        const app::PixelSize s = app::fitShape(c.w, c.h, c.boxW, c.boxH);
        EXPECT_EQ(s.width, c.wantW) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
        EXPECT_EQ(s.height, c.wantH) << c.w << "x" << c.h << " in " << c.boxW << "x" << c.boxH;
    }
}

TEST(WindowFaults, AHugeHeadlessWindowIsDrawnOnACappedSurface) {
    app::Options o;
    o.headless = true;
    o.windowWidth = 16384;
    o.windowHeight = 8192;
    o.frames = 2;
    o.dataDir = (tempDir() / "data").string();
    o.screenshot = (tempDir() / "huge.png").string();
    // The directory survives between runs, and a picture left by an earlier one would let the
    // checks below pass without a new screenshot.
    std::filesystem::remove(o.screenshot);
    testing::internal::CaptureStderr();
    const int rc = app::runDesktop(o);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rc, 0) << err;
    EXPECT_NE(err.find("4096"), std::string::npos) << err;  // says so
    // Made with new and not autoreleased, so the test gives up its reference itself at the end.
    engine::Image* img = new engine::Image();
    ASSERT_TRUE(img->initWithImageFile(o.screenshot));
    EXPECT_EQ(img->getWidth(), 4096);
    EXPECT_EQ(img->getHeight(), 2048);
    img->release();
}

// A node that places itself at the right edge of the visible area.
class RightEdgeMarker : public engine::LayerColor {
public:
    static RightEdgeMarker* create() {
        auto* m = new RightEdgeMarker();
        m->initWithColor(engine::Color4B(255, 0, 0, 255), 50, 50);
        m->autorelease();
        return m;
    }
    // The marker is 50 units wide, so an x of the visible width less 50 puts its right side on the
    // edge. At a visible width of 1350 that is x = 1300.
    void place() { setPosition(engine::Director::getInstance()->getVisibleSize().width - 50, 0); }
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override {
        // The base class handles the change first, so the position set by place() is the last one
        // written.
        LayerColor::onVisibleSizeChanged(oldSize, newSize);
        place();
    }
};

// Every resize applies the fixed-height policy at once, and the scene is
// laid out for it in the same frame: the full-screen layers fill the new
// visible rectangle and nodes that place themselves by it follow.
TEST(WindowFaults, AResizeLaysTheSceneOutAgainAtOnce) {
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    d->setRenderer(engine::Renderer::createOffscreen(480, 640));
    // FIXED_HEIGHT keeps the 1800 units of height and derives the width from the frame: 480 x 640
    // shows 1800 * 480 / 640 = 1350 units across, not 1000.
    d->setDesignResolutionSize(1000, 1800, engine::ResolutionPolicy::FIXED_HEIGHT);
    engine::Scene* scene = engine::Scene::create();
    auto* background = engine::LayerColor::create(engine::Color4B(0, 200, 0, 255));
    scene->addChild(background);
    engine::Layer* page = engine::Layer::create();
    scene->addChild(page);
    RightEdgeMarker* marker = RightEdgeMarker::create();
    // Placed by hand once, because otherwise place() is called just from the resize callback.
    marker->place();
    page->addChild(marker);
    d->runWithScene(scene);
    d->step(1.0f / 60);

    struct Case {
        int w, h;
    };
    // The sizes change the width alone, the height alone and both, and end on the starting size.
    // 960 x 640 shows 2700 units across, 320 x 640 shows 900 and 1000 x 500 shows 3600.
    for (const Case c : {Case{960, 640}, Case{320, 640}, Case{480, 1280}, Case{1000, 500}, Case{480, 640}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        // The layout checks stand between this call and the next step, so they hold only if the
        // resize itself lays the scene out. The pixel checks have to wait for the step, which
        // draws the frame.
        d->setFrameSize(c.w, c.h);
        engine::Renderer* r = d->getRenderer();
        EXPECT_EQ(r->getOutputWidth(), c.w);
        EXPECT_EQ(r->getOutputHeight(), c.h);
        const engine::Size visible(1800.0f * float(c.w) / float(c.h), 1800);
        EXPECT_FLOAT_EQ(d->getVisibleSize().width, visible.width);
        EXPECT_FLOAT_EQ(d->getVisibleSize().height, visible.height);
        EXPECT_EQ(d->getVisibleOrigin(), engine::Vec2::ZERO);
        EXPECT_FLOAT_EQ(d->getContentScale(), float(c.h) / 1800.0f);
        for (engine::Node* n : {static_cast<engine::Node*>(scene), static_cast<engine::Node*>(background),
                                static_cast<engine::Node*>(page)}) {
            EXPECT_FLOAT_EQ(n->getContentSize().width, visible.width);
            EXPECT_FLOAT_EQ(n->getContentSize().height, visible.height);
        }
        EXPECT_FLOAT_EQ(marker->getPositionX(), visible.width - 50);
        d->step(1.0f / 60);
        EXPECT_TRUE(d->lastStepPresented());
        // Read at half height, well clear of the marker, which covers 50 of the 1800 units at the
        // bottom.
        const engine::Color4B left = r->readPixel(1, c.h / 2), right = r->readPixel(c.w - 1, c.h / 2);
        // Pixel rows count down from the top while node positions count up from the bottom, so the
        // last row shows the marker placed at y = 0.
        const engine::Color4B marked = r->readPixel(c.w - 1, c.h - 1);
        EXPECT_EQ(left.g, 200);  // the background reaches both edges
        EXPECT_EQ(right.g, 200);
        EXPECT_EQ(marked.r, 255);  // the marker sits in the bottom-right corner
    }
    d->reset();
}

}  // namespace
