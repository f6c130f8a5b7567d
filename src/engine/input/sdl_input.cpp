/*
 * Routes each SDL event to the director's event dispatcher. Mouse positions are scaled from window
 * units and finger positions from fractions of the window, and both then pass through
 * convertToGL(). The mouse always uses touch id 0, while fingers get the lowest free id,
 * remembered in fingers() until they lift. Moves and releases count only if their press was
 * recorded here, and losing focus wipes those records. Event types not handled here are offered to
 * the controller code.
 */
#include "engine/input/sdl_input.h"

#include <SDL.h>

#include <map>

#include "engine/core/director.h"
#include "engine/input/event_dispatcher.h"
#include "engine/input/game_controllers.h"
#include "engine/input/key_code.h"

namespace engine {
namespace {

// SDL's finger ids are arbitrary 64-bit values, so each finger that is down is mapped to the small
// touch id it was given.
std::map<SDL_FingerID, int>& fingers() {
    static std::map<SDL_FingerID, int> map;
    return map;
}
bool g_mouseDown = false;

KeyCode mapKey(SDL_Keycode k) {
    // Letters, digits and F1 to F12 run in the same order in both enums, so an offset is enough:
    // SDLK_c is 2 past SDLK_a and gives KEY_C.
    if (k >= SDLK_a && k <= SDLK_z) return KeyCode(int(KeyCode::KEY_A) + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return KeyCode(int(KeyCode::KEY_0) + (k - SDLK_0));
    if (k >= SDLK_F1 && k <= SDLK_F12) return KeyCode(int(KeyCode::KEY_F1) + (k - SDLK_F1));
    switch (k) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            return KeyCode::KEY_ESCAPE;
        case SDLK_BACKSPACE:
            return KeyCode::KEY_BACKSPACE;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::KEY_ENTER;
        case SDLK_SPACE:
            return KeyCode::KEY_SPACE;
        case SDLK_TAB:
            return KeyCode::KEY_TAB;
        case SDLK_LEFT:
            return KeyCode::KEY_LEFT_ARROW;
        case SDLK_RIGHT:
            return KeyCode::KEY_RIGHT_ARROW;
        case SDLK_UP:
            return KeyCode::KEY_UP_ARROW;
        case SDLK_DOWN:
            return KeyCode::KEY_DOWN_ARROW;
        default:
            // Unlisted keys are still delivered, all as the one code KEY_OTHER.
            return KeyCode::KEY_OTHER;
    }
}

// Window coordinates → output pixels (they differ on high-density displays).
Vec2 windowToPixels(Uint32 windowId, int x, int y) {
    const Size frame = Director::getInstance()->getFrameSize();
    SDL_Window* w = SDL_GetWindowFromID(windowId);
    int ww = 0, wh = 0;
    if (w) SDL_GetWindowSize(w, &ww, &wh);
    // Without a usable window size the position is passed on unscaled, which also avoids dividing
    // by zero.
    if (ww <= 0 || wh <= 0) return Vec2(float(x), float(y));
    // With a window 800 wide and a frame 1600 wide, x = 100 becomes 200.
    return Vec2(float(x) * frame.width / float(ww), float(y) * frame.height / float(wh));
}

}  // namespace

bool dispatchSdlEvent(const SDL_Event& e) {
    Director* d = Director::getInstance();
    EventDispatcher* events = d->getEventDispatcher();
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            // SDL also makes up mouse events from touches, marked SDL_TOUCH_MOUSEID. Letting them
            // through would deliver one finger twice.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            g_mouseDown = true;
            events->touchBegan(0, d->convertToGL(windowToPixels(e.button.windowID, e.button.x, e.button.y)));
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !g_mouseDown) return false;
            events->touchMoved(0, d->convertToGL(windowToPixels(e.motion.windowID, e.motion.x, e.motion.y)));
            return true;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !g_mouseDown)
                return false;
            g_mouseDown = false;
            events->touchEnded(0, d->convertToGL(windowToPixels(e.button.windowID, e.button.x, e.button.y)));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const Size frame = d->getFrameSize();
            // Finger positions run from 0 to 1 across the window, so they are multiplied by the
            // frame size directly: 0.5 of 1080 is 540.
            const Vec2 loc = d->convertToGL(Vec2(e.tfinger.x * frame.width, e.tfinger.y * frame.height));
            auto& map = fingers();
            if (e.type == SDL_FINGERDOWN) {
                // The id must be chosen before touchBegan(), which makes it taken.
                const int id = events->nextFreeTouchId();
                map[e.tfinger.fingerId] = id;
                events->touchBegan(id, loc);
                return true;
            }
            auto it = map.find(e.tfinger.fingerId);
            // Reached, for example, by a finger still on the screen after a focus loss cleared the
            // map; its touch has already been cancelled.
            if (it == map.end()) return false;
            if (e.type == SDL_FINGERMOTION) {
                events->touchMoved(it->second, loc);
            } else {
                // The id is copied out because erasing invalidates the iterator. The entry is gone
                // before the listeners run.
                const int id = it->second;
                map.erase(it);
                events->touchEnded(id, loc);
            }
            return true;
        }
        case SDL_KEYDOWN:
            // Auto-repeat is swallowed, so holding a key gives listeners one press.
            if (e.key.repeat) return true;
            events->keyPressed(mapKey(e.key.keysym.sym));
            return true;
        case SDL_KEYUP:
            events->keyReleased(mapKey(e.key.keysym.sym));
            return true;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
                // Both records are cleared along with the cancel, so a late move or release of the
                // same press is ignored. The result stays false because the window event itself is
                // not input.
                g_mouseDown = false;
                fingers().clear();
                events->cancelAllTouches();
            }
            return false;
        default:
            return dispatchControllerEvent(e);
    }
}

}  // namespace engine
