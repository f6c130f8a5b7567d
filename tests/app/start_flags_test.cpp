// What the program opens: the main menu with no flag, the mode scene with
// --mode-select, the engine gallery with --gallery [N].

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/start_scene.h"
#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store.h"
#include "platform/temp_dir.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"
#include "shell/mode_screen.h"

namespace {

// Callers list just the flags: the program name is put in front here because the parser is given a
// full argv. The vector is taken by value so that this insertion leaves the caller's list alone.
app::Options parse(std::vector<const char*> args) {
    args.insert(args.begin(), "glimmora");
    app::Options o;
    std::string error;
    EXPECT_TRUE(app::parseCommandLine(int(args.size()), args.data(), o, error)) << error;
    return o;
}

TEST(StartFlags, GalleryTakesAnOptionalPage) {
    struct Case {
        std::vector<const char*> args;
        bool gallery;
        int page;
        bool headless;
    };
    // The page after --gallery is optional, so a following word that is itself a flag must not be
    // consumed: "--gallery --headless" gives page 0 and still sets headless.
    const Case cases[] = {
        {{}, false, 0, false},
        {{"--gallery"}, true, 0, false},
        {{"--gallery", "3"}, true, 3, false},
        {{"--gallery", "--headless"}, true, 0, true},
        {{"--gallery-page", "2"}, true, 2, false},
    };
    for (const Case& c : cases) {
        const app::Options o = parse(c.args);
        EXPECT_EQ(o.gallery, c.gallery);
        EXPECT_EQ(o.galleryPage, c.page);
        EXPECT_EQ(o.headless, c.headless);
        EXPECT_FALSE(o.modeSelect);
    }
    EXPECT_TRUE(parse({"--mode-select"}).modeSelect);
}

TEST(StartFlags, EachStartOpensItsScene) {
    TempDir dir;
    // Set before anything starts, so files placed by the writable path land in the temporary
    // directory.
    engine::FileUtils::getInstance().setWritablePath(dir.path());
    engine::Director* d = engine::Director::getInstance();
    // Gives null both when no scene is running and when the scene has no child of that name, so
    // the checks below need no separate scene test.
    auto layerNamed = [d](const char* name) {
        return d->getRunningScene() ? d->getRunningScene()->getChildByName(name) : nullptr;
    };
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE(start);
        // The director is one shared instance; the reset drops the scene of the previous round,
        // whose layers the lookup could otherwise find.
        d->reset();
        const app::Options o = parse(start == 0   ? std::vector<const char*>{}
                                     : start == 1 ? std::vector<const char*>{"--mode-select"}
                                                  : std::vector<const char*>{"--gallery"});
        GameApp game;  // what the start hook makes for the game
        ASSERT_TRUE(app::startFirstScene(o));
        d->step(1.0f / 60);
        EXPECT_EQ(layerNamed(MenuScreen::LAYER_NAME) != nullptr, start == 0);
        EXPECT_EQ(layerNamed(ModeScreen::LAYER_NAME) != nullptr, start == 1);
        // The gallery start is recognised by the absence of both other layers, while the two menu
        // starts must show their own.
        EXPECT_EQ(start == 2, layerNamed(MenuScreen::LAYER_NAME) == nullptr &&
                                  layerNamed(ModeScreen::LAYER_NAME) == nullptr);
        // Runs while game is still alive, as its destructor comes at the end of the iteration.
        d->reset();
    }
    // The store is a process-wide object, so it is closed before dir goes out of scope and before
    // another test uses it.
    engine::UserStore::getInstance().close();
}

}  // namespace
