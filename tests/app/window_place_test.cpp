// The window kept between runs: the stored place, fitted to the displays
// there are now, and the full-screen keys the window answers itself.

#include "app/window_place.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "app/command_line.h"
#include "engine/platform/user_store.h"
#include "model/name.h"
#include "platform/temp_dir.h"

namespace {

using app::WindowPlace;

// One row of the table below: the stored place going in, and the place expected back, where an
// empty optional means the stored place must be given up.
struct FitCase {
    const char* name;
    WindowPlace place;
    std::optional<WindowPlace> fitted;
};

TEST(WindowPlace, FitsTheStoredPlaceToTheDisplaysThereAreNow) {
    // Two side-by-side displays, the second one smaller.
    const std::vector<SDL_Rect> displays = {{0, 0, 1920, 1080}, {1920, 0, 1280, 720}};
    // The displays cover x from 0 to 3200. The unplugged case starts at 3500, past both, and the
    // last case at 1915 + 1280 = 3195, leaving 5 pixels. At y -600 a 640-high window still shows
    // its lowest 40 rows, yet it is refused, so overlap alone does not decide. The 900-high window
    // loses height only: 720 with its width of 400 kept.
    const FitCase cases[] = {
        {"on the first display", {100, 80, 480, 640}, WindowPlace{100, 80, 480, 640}},
        {"on the second display", {2000, 50, 480, 640}, WindowPlace{2000, 50, 480, 640}},
        {"hanging off the right edge, title still reachable",
         {1800, 300, 480, 640},
         WindowPlace{1800, 300, 480, 640}},
        {"taller than the small display: cut to it", {2000, 0, 400, 900}, WindowPlace{2000, 0, 400, 720}},
        {"on a display that was unplugged", {3500, 100, 480, 640}, std::nullopt},
        {"title bar above every display", {100, -600, 480, 640}, std::nullopt},
        {"only a sliver on screen", {1900, 100, 480, 640}, WindowPlace{1900, 100, 480, 640}},
        {"a few pixels on screen", {1915 + 1280, 100, 480, 640}, std::nullopt},
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<WindowPlace> got = app::fitToDisplays(c.place, displays);
        // Fatal, so past this point both optionals are filled or both empty, and the dereference
        // of c.fitted below is sound.
        ASSERT_EQ(got.has_value(), c.fitted.has_value());
        if (got) {
            EXPECT_EQ(*got, *c.fitted);
        }
    }
    EXPECT_FALSE(app::fitToDisplays({0, 0, 480, 640}, {}).has_value()) << "no display at all";
}

// The store is a process-wide singleton, so each test opens it on a file in its own folder and
// TearDown closes it before dir is destroyed.
class StoredWindowPlace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(store().open(dir.file("glimmora.sqlite"))); }
    void TearDown() override { store().close(); }
    static engine::UserStore& store() { return engine::UserStore::getInstance(); }
    TempDir dir;
};

TEST_F(StoredWindowPlace, ComesBackAsSavedUnderItsOwnKeysOnly) {
    EXPECT_FALSE(app::loadWindowPlace().has_value()) << "nothing before the first windowed run";
    // Neighbouring keys, written first so that the checks at the end would show saveWindowPlace
    // overwriting them.
    store().setIntegerForKey(Name::LIFE, 3);
    store().setIntegerForKey(Name::BEST, 1234);
    app::saveWindowPlace({-40, 25, 720, 960});  // a window left partly off the left edge
    ASSERT_TRUE(store().flush());

    // Read back from the file, as the next run does.
    store().close();
    // Opening the file again makes the values come from disk rather than from what the store held
    // in memory.
    ASSERT_TRUE(store().open(dir.file("glimmora.sqlite")));
    const std::optional<WindowPlace> back = app::loadWindowPlace();
    ASSERT_TRUE(back.has_value());
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(*back, (WindowPlace{-40, 25, 720, 960}));
    EXPECT_EQ(store().getIntegerForKey(Name::LIFE, -1), 3);
    EXPECT_EQ(store().getIntegerForKey(Name::BEST, -1), 1234);
}

TEST_F(StoredWindowPlace, ASizeOutOfRangeOrAMissingKeyIsNotUsed) {
    struct Case {
        const char* key;
        int value;
    };
    // Two sizes too small, one too large, and a negative x, which stays usable because a window
    // may hang off the left edge.
    const Case cases[] = {{Name::WINDOW_WIDTH, 10},
                          {Name::WINDOW_HEIGHT, 0},
                          {Name::WINDOW_HEIGHT, 100000},
                          {Name::WINDOW_X, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + std::to_string(c.value));
        // A good place is saved afresh each time, so only the one key spoiled next differs and no
        // earlier case carries over.
        app::saveWindowPlace({10, 20, 480, 640});
        store().setIntegerForKey(c.key, c.value);
        const bool usable = std::string(c.key) == Name::WINDOW_X;  // any position is a position
        EXPECT_EQ(app::loadWindowPlace().has_value(), usable);
    }
    // A size the program would refuse is not stored in the first place.
    app::saveWindowPlace({10, 20, 480, 640});
    app::saveWindowPlace({10, 20, 0, 0});
    // Had the zero width been stored, or the key dropped, this would read 0; 480 means the earlier
    // save still stands.
    EXPECT_EQ(store().getIntegerForKey(Name::WINDOW_WIDTH, 0), 480);
}

TEST(WindowPlaceStart, TheGivenSizeOrAReplayWinsOverTheStoredPlace) {
    app::Options o;
    std::string error;
    const char* noSize[] = {"glimmora"};
    const char* withSize[] = {"glimmora", "--window", "720x960"};
    ASSERT_TRUE(app::parseCommandLine(1, noSize, o, error));
    EXPECT_FALSE(o.windowSizeGiven);
    // Parsed into the same options as before, so the flag is seen going from false to true.
    ASSERT_TRUE(app::parseCommandLine(3, withSize, o, error));
    EXPECT_TRUE(o.windowSizeGiven);

    TempDir dir;
    ASSERT_TRUE(engine::UserStore::getInstance().open(dir.file("glimmora.sqlite")));
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();  // the dummy driver's one display
    app::saveWindowPlace({0, 0, 400, 500});
    // The control: with neither flag the saved place is used, so the empty results below come from
    // the flag each call sets.
    EXPECT_TRUE(app::startingPlace(false, false).has_value());
    EXPECT_FALSE(app::startingPlace(true, false).has_value());
    EXPECT_FALSE(app::startingPlace(false, true).has_value());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    engine::UserStore::getInstance().close();
}

SDL_Event keyEvent(Uint32 type, SDL_Keycode key, Uint16 mod = KMOD_NONE, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.keysym.mod = mod;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

// Gives each test a real SDL window at a known 480x640. TearDown runs even when SetUp fails, which
// is why window starts null and is checked before it is destroyed.
class FullscreenKeys : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("test", 30, 40, 480, 640, SDL_WINDOW_RESIZABLE);
        ASSERT_NE(window, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // SDL's desktop constant contains the plain full-screen bit too, so testing for non-zero
    // accepts either kind of full screen.
    bool fullscreen() const { return (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }
    SDL_Window* window = nullptr;
};

// One keeper takes all the steps in order, so each row's expected state builds on the rows before
// it.
TEST_F(FullscreenKeys, F11AndAltEnterToggleAndGoNoFurther) {
    app::WindowKeeper keeper(window);
    struct Step {
        SDL_Event event;
        // What takeEvent must return: true when the keeper consumes the event, false when it is
        // left for the game.
        bool taken;
        bool fullscreenAfter;
    };
    // Only a fresh press toggles: on with F11, off with Alt+Enter, on again with Alt and keypad
    // Enter, then unchanged to the end. The same bare Enter release is taken after a taken press
    // but not after a plain one, so the answer depends on the press before it, not on the release
    // alone.
    const Step steps[] = {
        {keyEvent(SDL_KEYDOWN, SDLK_F11), true, true},
        {keyEvent(SDL_KEYDOWN, SDLK_F11, KMOD_NONE, true), true, true},  // held: no flicker
        {keyEvent(SDL_KEYUP, SDLK_F11), true, true},
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true, false},
        {keyEvent(SDL_KEYUP, SDLK_RETURN), true, false},  // Alt may be up first: the release is still its own
        {keyEvent(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_RALT), true, true},
        {keyEvent(SDL_KEYUP, SDLK_KP_ENTER, KMOD_RALT), true, true},
        // Enter alone is the game's (Play on the main menu), and so are other keys.
        {keyEvent(SDL_KEYDOWN, SDLK_RETURN), false, true},
        {keyEvent(SDL_KEYUP, SDLK_RETURN), false, true},
        {keyEvent(SDL_KEYDOWN, SDLK_F10), false, true},
        {keyEvent(SDL_KEYDOWN, SDLK_SPACE, KMOD_LALT), false, true},
    };
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(keeper.takeEvent(s.event), s.taken);
        EXPECT_EQ(fullscreen(), s.fullscreenAfter);
    }
}

TEST_F(FullscreenKeys, TheWindowedPlaceIsKeptWhileFullScreen) {
    app::WindowKeeper keeper(window);
    // Moved away from the size the window was created with, so the keeper has to report the
    // current size and not the first one.
    SDL_SetWindowSize(window, 500, 700);
    const WindowPlace windowed = keeper.placeToKeep();
    EXPECT_EQ(windowed.width, 500);
    EXPECT_EQ(windowed.height, 700);
    keeper.toggleFullscreen();
    // Without this check, a toggle that did nothing would let the comparison below pass.
    ASSERT_TRUE(fullscreen());
    EXPECT_EQ(keeper.placeToKeep(), windowed) << "not the full screen's size";
}

}  // namespace
