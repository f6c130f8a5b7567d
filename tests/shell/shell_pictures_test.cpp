// Pictures of the shell's screens at a small, a phone-sized and a wide window:
// the main menu, the settings panel, every help page mid-demonstration, the
// mode scene and the no-life pop-up. Each is drawn headless, checked to be
// more than one flat colour and to dim or cover what it should, and saved
// as a PNG (in $GLIMMORA_SHOT_DIR when set) to be looked at.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "engine/render/renderer.h"
#include "engine/render/sprite.h"
#include "play/popup_nolife.h"
#include "progress/game_records.h"
#include "shell/menu_help.h"
#include "shell/menu_setting.h"
#include "shell/mode_screen.h"
#include "shell/options_panel.h"
#include "shell/records_panel.h"
#include "shell/shell_fixture.h"
#include "widgets/effect_button.h"
#include "widgets/game_custom_button.h"
#include "widgets/my_button.h"

namespace {

// Draws the shell's screens offscreen at several window shapes and checks what the last frame
// holds. Each test loops over its sizes: it shuts down the program left from the size before,
// launches it again with drawing on, brings up one or more screens and runs frames until they can
// be pictured. save() then writes the PNG and counts colours, so a blank or flat screen fails. The
// pixel helpers read the renderer that launch() gives the director, so they work only after a
// launch with draw set.
struct ViewSize {
    int w, h;
};
const ViewSize kSizes[] = {{480, 640}, {1080, 1920}, {1280, 720}};  // and a landscape window

class ShellPicturesTest : public ShellFixture {
protected:
    std::string shotDir() {
        if (const char* d = std::getenv("GLIMMORA_SHOT_DIR")) return d;
        return dir.path();
    }
    // Saves the last frame and returns how many different colours a coarse
    // grid of it holds.
    int save(const std::string& name, ViewSize s) {
        const std::string path =
            shotDir() + "/" + name + "_" + std::to_string(s.w) + "x" + std::to_string(s.h) + ".png";
        EXPECT_TRUE(director()->saveScreenshot(path)) << path;
        std::set<std::uint32_t> colours;
        engine::Renderer* r = director()->getRenderer();
        // One pixel in 16 each way is enough to tell a picture from a flat fill: 480x640 gives 30
        // x 40 = 1200 samples.
        for (int y = 0; y < r->getOutputHeight(); y += 16)
            for (int x = 0; x < r->getOutputWidth(); x += 16) {
                const engine::Color4B c = r->readPixel(x, y);
                // Red, green and blue are packed into one number for the set; alpha is left out,
                // so it can't make two equal colours count twice.
                colours.insert(std::uint32_t(c.r) << 16 | std::uint32_t(c.g) << 8 | c.b);
            }
        return int(colours.size());
    }
    // Takes a point in design units, so the same spot can be read at every window size.
    engine::Color4B pixel(const engine::Vec2& world) {
        engine::Renderer* r = director()->getRenderer();
        const engine::Vec2 p = r->toPixels(world);
        return r->readPixel(int(p.x), int(p.y));
    }
    static int brightness(engine::Color4B c) { return c.r + c.g + c.b; }
};

TEST_F(ShellPicturesTest, MainMenuSettingsAndPopUp) {
    for (ViewSize s : kSizes) {
        SCOPED_TRACE(s.w);
        shutDown();
        launch(s.w, s.h, true);
        run(0.5f);
        EXPECT_GT(save("menu", s), 20);
        // Halfway across and 60 units up the y axis; worked out after the launch because the
        // visible size can differ with the window.
        const engine::Vec2 corner(director()->getVisibleSize().width / 2, 60);

        tap(menu()->getSettingButton());
        run(MenuSetting::SLIDE_TIME + 0.1f);
        EXPECT_GT(save("settings", s), 20);
        tap(menu()->getSettingPanel()->getDismissButton());
        run(MenuSetting::SLIDE_TIME + 0.1f);

        // With no life left the play button brings up the pop-up instead of a game. Set after the
        // launch, as shutDown() resets the mirrors.
        GameConfig::CURRENT_LIFE = 0;
        GameConfig::TIME_LEFT = 125;
        // Read before the tap, while the last frame still shows the plain menu. The spot must not
        // be black there: from 300 the dimmed sum has to fall below 150, but from 0 it could not
        // fall at all.
        const int before = brightness(pixel(corner));
        tap(menu()->getPlayButton());
        run(0.5f);
        EXPECT_GT(save("popup", s), 20);
        EXPECT_LT(brightness(pixel(corner)), before / 2) << "the screen below is dimmed";
    }
}

// The main menu at 4:3, 16:9, 21:9 and a tall phone: the title and every
// button lie wholly inside the window, and the title is really drawn (its
// dark outline shows along its middle line).
TEST_F(ShellPicturesTest, MainMenuKeepsItsTitleAndButtonsWholeAtEveryShape) {
    const ViewSize shapes[] = {{640, 480}, {1280, 720}, {2520, 1080}, {450, 975}};
    for (ViewSize s : shapes) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        shutDown();
        launch(s.w, s.h, true);
        run(0.5f);
        save("menu_shape", s);
        engine::Renderer* r = director()->getRenderer();
        // A node's bounding box is in its parent's space, so the corners go through the parent,
        // not the node, to the world and then to pixels.
        auto pixelBox = [r](const engine::Node* n) {
            const engine::Rect b = n->getBoundingBox();
            const engine::Node* parent = n->getParent();
            const engine::Vec2 a = r->toPixels(parent->convertToWorldSpace({b.getMinX(), b.getMinY()}));
            const engine::Vec2 c = r->toPixels(parent->convertToWorldSpace({b.getMaxX(), b.getMaxY()}));
            // The y axis may turn over on the way to pixels, so the smaller value is taken as the
            // origin: corners at y 700 and 600 give an origin of 600 and a height of 100.
            return engine::Rect(std::min(a.x, c.x), std::min(a.y, c.y), std::abs(c.x - a.x),
                                std::abs(c.y - a.y));
        };
        const std::pair<const char*, const engine::Node*> nodes[] = {{"title", menu()->getTitle()},
                                                                     {"play", menu()->getPlayButton()},
                                                                     {"modes", menu()->getModesButton()},
                                                                     {"settings", menu()->getSettingButton()},
                                                                     {"invite", menu()->getInviteButton()}};
        for (const auto& [name, node] : nodes) {
            SCOPED_TRACE(name);
            ASSERT_NE(node, nullptr);
            const engine::Rect b = pixelBox(node);
            // Half a pixel of slack on each side allows for rounding in the conversion.
            EXPECT_GE(b.getMinX(), -0.5f);
            EXPECT_GE(b.getMinY(), -0.5f);
            EXPECT_LE(b.getMaxX(), r->getOutputWidth() + 0.5f);
            EXPECT_LE(b.getMaxY(), r->getOutputHeight() + 0.5f);
            // The bound follows the shorter side: 24 pixels at 640x480, 54 at 2520x1080.
            EXPECT_GT(b.size.width, 0.05f * std::min(s.w, s.h)) << "drawn at a size a finger can press";
        }
        const engine::Rect t = pixelBox(menu()->getTitle());
        int ink = 0;
        // Walks the title's middle row one pixel at a time; each dark pixel adds 1, and at least
        // five are needed.
        for (int x = int(t.getMinX()); x < int(t.getMaxX()); ++x) {
            const engine::Color4B c = r->readPixel(x, int(t.getMidY()));
            ink += c.r < 120 && c.g < 70 && c.b < 110;
        }
        EXPECT_GT(ink, 4) << "the title's outline is drawn";
    }
}

TEST_F(ShellPicturesTest, EveryHelpPageMidDemonstration) {
    for (ViewSize s : kSizes) {
        SCOPED_TRACE(s.w);
        shutDown();
        launch(s.w, s.h, true);
        MenuHelp* help = openHelp();
        ASSERT_NE(help, nullptr);
        // Page 1 is up as soon as the help opens, so nextItem() is called only from page 2 on.
        for (int page = 1; page <= 10; ++page) {
            if (page > 1) {
                help->nextItem();
                run(MenuHelp::SLIDE_TIME);
            }
            // The item has fallen and the demonstration is under way.
            const float into = page == 6 ? 5.6f : page == 5 ? 4.75f : 4.9f;
            // The slide has already used part of the time, so it is taken off: page 6 is pictured
            // 5.6 s after its nextItem(), slide included.
            run(into - (page > 1 ? MenuHelp::SLIDE_TIME : 0));
            EXPECT_GT(save("help" + std::to_string(page), s), 12);
        }
        // The controls card after the last item page.
        help->nextItem();
        run(MenuHelp::SLIDE_TIME + 0.1f);
        EXPECT_GT(save("help_controls", s), 12);
    }
}

TEST_F(ShellPicturesTest, RecordsPanel) {
    for (ViewSize s : kSizes) {
        SCOPED_TRACE(s.w);
        shutDown();
        launch(s.w, s.h, true);
        // The seven games get differing values, 40 to 262 and 0 to 12, so that the rows don't all
        // look alike.
        for (int i = 0; i < 7; ++i) GameRecords::addGame(PlayScreen::SHOWER, 40 + i * 37, 2 * i, 150, nowMs);
        RecordsPanel* panel = RecordsPanel::openOnRunningScene();
        ASSERT_NE(panel, nullptr);
        run(0.5f);
        EXPECT_GT(save("records", s), 20);
        // The whole card is on screen at every shape.
        const engine::Rect card = panel->getChildren()[1]->getBoundingBox();
        EXPECT_GE(card.getMinX(), 0);
        EXPECT_LE(card.getMaxX(), director()->getVisibleSize().width);
        EXPECT_GE(card.getMinY(), 0);
        EXPECT_LE(card.getMaxY(), director()->getVisibleSize().height);
    }
}

TEST_F(ShellPicturesTest, OptionsPanel) {
    bool on = true;
    // Both functions hold a reference to the local variable, so the options must not outlive this
    // test.
    OptionsPanel::setOptions({{"Full screen", [&] { return on; }, [&] { on = !on; }}});
    for (ViewSize s : kSizes) {
        SCOPED_TRACE(s.w);
        shutDown();
        launch(s.w, s.h, true);
        tap(menu()->getSettingButton());
        run(MenuSetting::SLIDE_TIME + 0.1f);
        EXPECT_GT(save("settings_with_options", s), 20);
        tap(menu()->getSettingPanel()->getOptionsButton());
        run(0.5f);
        EXPECT_GT(save("options", s), 20);
    }
    // Emptied before the variable goes out of scope; the options were set once and outlasted every
    // relaunch above.
    OptionsPanel::setOptions({});
}

TEST_F(ShellPicturesTest, ModeScene) {
    for (ViewSize s : kSizes) {
        SCOPED_TRACE(s.w);
        shutDown();
        launch(s.w, s.h, true);
        GameApp::runModeScene();
        run(0.5f);
        EXPECT_GT(save("mode", s), 12);
    }
}

}  // namespace
