/*
 * Carries a window's rectangle from one run to the next through the user store. startingPlace
 * chains loadWindowPlace and fitToDisplays, and a rectangle that fails either step gives null.
 * During the run WindowKeeper samples the window in follow, which skips the full-screen, maximised
 * and minimised states, so the last plain rectangle survives them. takeEvent has to see both
 * presses and releases, because it swallows a release only if it recorded the press.
 */
#include "app/window_place.h"

#include <algorithm>
#include <climits>

#include "engine/platform/user_store.h"
#include "model/name.h"

namespace app {
namespace {

constexpr int kMinSide = 64;  // as --window
constexpr int kMaxSide = 16384;
constexpr int kTitleReach = 48;  // this much of the window's top must lie on a display to be reachable

bool sideAccepted(int side) { return side >= kMinSide && side <= kMaxSide; }

bool isFullscreenKey(const SDL_KeyboardEvent& k) {
    if (k.keysym.sym == SDLK_F11) return true;
    const bool enter = k.keysym.sym == SDLK_RETURN || k.keysym.sym == SDLK_KP_ENTER;
    return enter && (k.keysym.mod & KMOD_ALT) != 0;
}

}  // namespace

std::optional<WindowPlace> loadWindowPlace() {
    engine::UserStore& store = engine::UserStore::getInstance();
    WindowPlace p;
    // INT_MIN marks a missing key, since 0 and negative coordinates are real positions on a
    // multi-display desktop. A missing size reads as 0, which sideAccepted refuses.
    p.x = store.getIntegerForKey(Name::WINDOW_X, INT_MIN);
    p.y = store.getIntegerForKey(Name::WINDOW_Y, INT_MIN);
    p.width = store.getIntegerForKey(Name::WINDOW_WIDTH, 0);
    p.height = store.getIntegerForKey(Name::WINDOW_HEIGHT, 0);
    if (p.x == INT_MIN || p.y == INT_MIN || !sideAccepted(p.width) || !sideAccepted(p.height))
        return std::nullopt;
    return p;
}

std::optional<WindowPlace> startingPlace(bool sizeGiven, bool replaying) {
    if (sizeGiven || replaying) return std::nullopt;
    const std::optional<WindowPlace> kept = loadWindowPlace();
    return kept ? fitToDisplays(*kept, displayBounds()) : std::nullopt;
}

void saveWindowPlace(const WindowPlace& p) {
    // A keeper that never saw a plain window holds zero sizes; returning here leaves the earlier
    // stored place intact.
    if (!sideAccepted(p.width) || !sideAccepted(p.height)) return;
    engine::UserStore& store = engine::UserStore::getInstance();
    store.setIntegerForKey(Name::WINDOW_X, p.x);
    store.setIntegerForKey(Name::WINDOW_Y, p.y);
    store.setIntegerForKey(Name::WINDOW_WIDTH, p.width);
    store.setIntegerForKey(Name::WINDOW_HEIGHT, p.height);
}

std::optional<WindowPlace> fitToDisplays(const WindowPlace& place, const std::vector<SDL_Rect>& displays) {
    // The strip along the window's top, where its title bar is.
    const SDL_Rect title{place.x, place.y, place.width, std::min(place.height, kTitleReach)};
    for (const SDL_Rect& d : displays) {
        SDL_Rect overlap;
        // On a 1920-wide display at 0,0, a window at x = 1900 shows 20 columns and is refused; at
        // x = 1800 it shows 120. Vertically 24 rows are enough, so y = -24 passes and y = -25 does
        // not.
        if (!SDL_IntersectRect(&title, &d, &overlap) || overlap.w < kTitleReach ||
            overlap.h < kTitleReach / 2)
            continue;
        WindowPlace fitted = place;
        fitted.width = std::clamp(std::min(place.width, d.w), kMinSide, kMaxSide);
        fitted.height = std::clamp(std::min(place.height, d.h), kMinSide, kMaxSide);
        return fitted;
    }
    return std::nullopt;
}

std::vector<SDL_Rect> displayBounds() {
    std::vector<SDL_Rect> out;
    const int n = SDL_GetNumVideoDisplays();
    for (int i = 0; i < n; ++i) {
        SDL_Rect r;
        // If the usable bounds can't be had, the full bounds serve; a display that gives neither
        // is left out.
        if (SDL_GetDisplayUsableBounds(i, &r) == 0 || SDL_GetDisplayBounds(i, &r) == 0) out.push_back(r);
    }
    return out;
}

WindowKeeper::WindowKeeper(SDL_Window* w) : window(w) { follow(); }

void WindowKeeper::follow() {
    const Uint32 flags = SDL_GetWindowFlags(window);
    if (flags &
        (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_MAXIMIZED | SDL_WINDOW_MINIMIZED))
        return;
    SDL_GetWindowPosition(window, &place.x, &place.y);
    SDL_GetWindowSize(window, &place.width, &place.height);
    // The position SDL reports is the inside's; a new window is placed by
    // its frame, so the frame's corner is kept (else it creeps down a
    // title bar every run).
    int top = 0, left = 0;
    // A nonzero result means the borders are unknown, and the inside's position stands. With a
    // 30-pixel title bar, an inside at y = 130 is kept as 100.
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) {
        place.x -= left;
        place.y -= top;
    }
}

void WindowKeeper::toggleFullscreen() {
    // SDL_WINDOW_FULLSCREEN_DESKTOP contains the SDL_WINDOW_FULLSCREEN bit, so this is true for
    // either kind of full screen.
    const bool full = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    if (!full) {
        follow();  // the place to come back to
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        return;
    }
    SDL_SetWindowFullscreen(window, 0);  // SDL and the window manager give the window its old size back
}

const WindowPlace& WindowKeeper::placeToKeep() {
    follow();
    return place;
}

bool WindowKeeper::takeEvent(const SDL_Event& e) {
    if (e.type == SDL_KEYDOWN && isFullscreenKey(e.key)) {
        // Key repeat would flip the mode back and forth while the key is held, so repeats are
        // swallowed without toggling.
        if (!e.key.repeat) toggleFullscreen();
        if (std::find(heldKeys.begin(), heldKeys.end(), e.key.keysym.sym) == heldKeys.end())
            heldKeys.push_back(e.key.keysym.sym);
        return true;
    }
    if (e.type == SDL_KEYUP) {
        // Matched by key alone, as Alt may be let go before Enter. An Enter pressed without Alt
        // was not recorded, so its release passes on.
        auto held = std::find(heldKeys.begin(), heldKeys.end(), e.key.keysym.sym);
        if (held != heldKeys.end()) {
            heldKeys.erase(held);
            return true;
        }
    }
    return false;
}

}  // namespace app
