// A software window that shrinks (leaving full screen, a window manager's
// resize) before the program has read the size event: the next partial
// frame still covers the old size, and X ends the process for an update
// outside the window's surface unless the present keeps to it. Runs on an
// Xvfb of its own; skipped where there is none.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/core/layer_color.h"
#include "engine/render/sprite.h"
#include "engine_fixture.h"
#include "platform/xvfb_server.h"

using namespace engine;

namespace {

class ShrinkingWindowTest : public enginetest::EngineFixture {};

TEST_F(ShrinkingWindowTest, APartialFrameForTheOldSizeIsShownWithoutAnXError) {
    XvfbServer x;
    if (x.display().empty()) GTEST_SKIP() << "no Xvfb to open a window on";
    setenv("DISPLAY", x.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 1);  // as the program: no session bus for the screensaver
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = SDL_CreateWindow("shrink", 0, 0, 800, 600, SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    director()->setRenderer(Renderer::createSoftwareForWindow(window));
    ASSERT_TRUE(director()->getRenderer()->usesRasterizer());
    director()->setDesignResolutionSize(800, 600, ResolutionPolicy::FIXED_HEIGHT);
    Scene* scene = runScene();
    scene->addChild(LayerColor::create(Color4B(30, 34, 48, 255)));
    Sprite* corner = Sprite::createWithTexture(solidTexture("shrink-red", Color4B::RED, 40, 40));
    corner->setPosition(740, 60);  // near the lower right: outside the window once it shrinks
    scene->addChild(corner);
    for (int i = 0; i < 3; ++i) director()->step(1.0f / 60);

    SDL_SetWindowSize(window, 200, 150);
    // SDL reads the server's answer and drops its surface; the program has
    // not followed the size yet.
    for (int i = 0; i < 20; ++i) {
        SDL_PumpEvents();
        SDL_Delay(10);
    }
    corner->setPosition(742, 62);
    director()->step(1.0f / 60);  // a partial frame at the old size
    ASSERT_TRUE(director()->lastStepPresented());
    EXPECT_LT(director()->getRenderer()->getLastDrawnArea().size.width, 200) << "a partial frame";
    SDL_Surface* shown = SDL_GetWindowSurface(window);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->w, 200);

    director()->reset();
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
