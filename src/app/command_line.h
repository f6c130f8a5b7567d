#pragma once
// The desktop program's command line.

#include <cstdint>
#include <optional>
#include <string>

#include "app/renderer_choice.h"

namespace app {

struct Options {
    int windowWidth = 480;   // pixels
    int windowHeight = 640;  // pixels
    // --window was given: the size kept from the last run is not used.
    bool windowSizeGiven = false;
    bool fullscreen = false;
    bool headless = false;
    RendererRequest renderer = RendererRequest::AUTO;  // which renderer draws the window
    int frames = -1;         // frames to run before quitting; -1: until closed (headless: 60)
    std::string screenshot;  // PNG written after the last frame
    std::optional<std::uint64_t> seed;
    std::string dataDir;
    std::string contentDir;
    std::string script;       // input script to replay (input_session.h)
    std::string record;       // file the delivered input is recorded into
    bool gallery = false;     // open the engine gallery (a developer tool) instead of the game
    int galleryPage = 0;      // page the engine gallery opens on
    bool modeSelect = false;  // open the mode-selection scene after start-up (for testing)
    int playMode = 0;         // --play: open a game of this PlayScreen::Mode after start-up (0: none)
    std::string friendsUrl;   // friends service root, http:// or https:// (none when empty)
    bool debugHost = false;   // print every host call on stderr
    bool help = false;
    bool version = false;
};

// Fills out from argv[1..]. On a bad command line returns false and says why in error.
bool parseCommandLine(int argc, const char* const* argv, Options& out, std::string& error);

std::string usageText();

}  // namespace app
