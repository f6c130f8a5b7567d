/*
 * Shows a message in a dialog when video is running and headless mode is off, and otherwise prints
 * it to stderr.
 */
#include "engine/system/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace engine {
namespace {
std::atomic<bool> g_headless{false};
}

void setHeadless(bool headless) { g_headless = headless; }
bool isHeadless() { return g_headless; }

void showMessageBox(const std::string& title, const std::string& text) {
    if (!g_headless && SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        // Zero means the box was shown; on failure the text still reaches stderr below.
        if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, title.c_str(), text.c_str(), nullptr) == 0) {
            return;
        }
    }
    std::fprintf(stderr, "[message] %s: %s\n", title.c_str(), text.c_str());
}

}  // namespace engine
