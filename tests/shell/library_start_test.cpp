// The library's start hook makes the one GameApp that the platform layer
// then launches, on the phone path and the desktop path alike.

#include "shell/library_start.h"

#include <gtest/gtest.h>

#include "engine/core/application.h"
#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store.h"
#include "platform/temp_dir.h"
#include "shell/game_app.h"
#include "shell/menu_screen.h"

TEST(LibraryStart, MakesOneGameAppThatLaunchesTheMainMenu) {
    // The store file goes into this directory, so the path is set before launch. The directory is
    // destroyed at the end of the test, after the store has been closed.
    TempDir dir;
    engine::FileUtils::getInstance().setWritablePath(dir.path());
    // The test needs a process in which no Application has been made yet.
    ASSERT_EQ(engine::Application::getInstance(), nullptr);
    glimmora_start(nullptr);
    engine::Application* app = engine::Application::getInstance();
    ASSERT_NE(dynamic_cast<GameApp*>(app), nullptr);
    glimmora_start(nullptr);
    EXPECT_EQ(engine::Application::getInstance(), app) << "one per process";

    EXPECT_TRUE(app->launch());
    EXPECT_TRUE(app->launch()) << "a second launch reports the first";
    engine::Director::getInstance()->step(1.0f / 60);
    EXPECT_NE(MenuScreen::findRunning(), nullptr);
    const engine::GLContextAttrs gl = app->initGLContextAttrs();
    // The four colour channels together take 32 bits.
    EXPECT_EQ(gl.red + gl.green + gl.blue + gl.alpha, 32);
    EXPECT_EQ(gl.depth, 24);
    EXPECT_EQ(gl.stencil, 8);
    // Both objects are shared by the whole process, so later tests would otherwise inherit this
    // scene and the open store.
    engine::Director::getInstance()->reset();
    engine::UserStore::getInstance().close();
}
