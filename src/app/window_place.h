#pragma once
// The desktop window between runs, and the keys the window answers itself.
//
// The place and size of the window as it was left (not full screen, not
// maximised or minimised) are stored when the run ends and given back to
// the next windowed run, unless --window names a size. A place that no
// longer lies on any display (a monitor was unplugged) is dropped; a size
// larger than the display is cut to it.
//
// F11 and Alt+Enter switch between full screen and the window. Their key
// presses and releases go no further: the game never sees them (Enter
// alone presses Play on the main menu).

#include <SDL.h>

#include <optional>
#include <vector>

namespace app {

struct WindowPlace {
    int x = 0, y = 0;           // top-left corner, screen coordinates
    int width = 0, height = 0;  // screen coordinates
    bool operator==(const WindowPlace&) const = default;
};

// The stored place, when every key is there and the size is one --window accepts.
std::optional<WindowPlace> loadWindowPlace();
// Where a windowed run opens its window: the stored place fitted to the
// displays, unless the size was given or a script is replayed (null: the
// given size, centred).
std::optional<WindowPlace> startingPlace(bool sizeGiven, bool replaying);
void saveWindowPlace(const WindowPlace& place);

// place as it may be used on these displays (their usable bounds): null
// when its title bar would show on none of them; otherwise its size is cut
// to the display holding its top-left corner.
std::optional<WindowPlace> fitToDisplays(const WindowPlace& place, const std::vector<SDL_Rect>& displays);

// The usable bounds of every display SDL knows.
std::vector<SDL_Rect> displayBounds();

// Keeps the window's place as a plain window, and toggles full screen on
// F11 and Alt+Enter.
class WindowKeeper {
public:
    explicit WindowKeeper(SDL_Window* window);
    // Call for every SDL event; true when the event was the window's own
    // (a full-screen key), which then goes no further.
    bool takeEvent(const SDL_Event& e);
    void toggleFullscreen();
    // The window's place now when it is a plain window, else the last one
    // it had as one (zero sizes when it never was).
    const WindowPlace& placeToKeep();

private:
    // Takes the window's place when it is a plain window.
    void follow();

    SDL_Window* window;
    WindowPlace place;
    std::vector<SDL_Keycode> heldKeys;  // pressed as full-screen keys: their releases are swallowed too
};

}  // namespace app
