/*
 * Turns the argument list into Options in one pass from left to right, stopping at the first
 * argument it cannot accept. Numbers go through strict helpers that refuse trailing text and check
 * the range before anything is narrowed to int. When an option is repeated, the later value
 * replaces the earlier one. The usage text is a separate literal, so a new option has to be added
 * both to the chain of comparisons and to that text.
 */
#include "app/command_line.h"

#include <charconv>
#include <cstring>

#include "host/desktop/friends_service.h"

namespace app {
namespace {

// Accepts s only when the whole of it is a decimal number from lo to hi, both included. from_chars
// skips no spaces and takes no plus sign, and "12x" fails because p stops before e. A number
// outside the range has already been stored in out by then, so callers may use out only after
// true.
bool parseInt(const std::string& s, long long lo, long long hi, long long& out) {
    if (s.empty()) return false;
    const char* b = s.data();
    const char* e = b + s.size();
    auto [p, ec] = std::from_chars(b, e, out);
    return ec == std::errc() && p == e && out >= lo && out <= hi;
}

// Splits at the first x of either case: "480x640" gives 480 and 640, while "480x" fails on its
// empty half and "480x640x2" on "640x2". w and h are written only once both halves pass, so a
// refused size leaves them as they were.
bool parseSize(const std::string& s, int& w, int& h) {
    const auto x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    if (!parseInt(s.substr(0, x), 64, 16384, a) || !parseInt(s.substr(x + 1), 64, 16384, b)) return false;
    w = int(a);
    h = int(b);
    return true;
}

}  // namespace

// On failure out keeps whatever was read before the bad argument, so it is not to be used then. On
// success error is left untouched, so the return value is the one thing to test.
bool parseCommandLine(int argc, const char* const* argv, Options& out, std::string& error) {
    out = Options{};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // Takes the next argument whatever it looks like and moves i past it: "--script
        // --headless" names a script called "--headless". It fills error itself, so a caller only
        // has to return false.
        auto value = [&](std::string& v) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            v = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--help" || arg == "-h") {
            out.help = true;
        } else if (arg == "--version") {
            out.version = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--renderer") {
            if (!value(v)) return false;
            if (v == "auto") {
                out.renderer = RendererRequest::AUTO;
            } else if (v == "gpu") {
                out.renderer = RendererRequest::GPU;
            } else if (v == "software") {
                out.renderer = RendererRequest::SOFTWARE;
            } else {
                error = "--renderer wants auto, gpu or software; got '" + v + "'";
                return false;
            }
        } else if (arg == "--window") {
            if (!value(v)) return false;
            if (!parseSize(v, out.windowWidth, out.windowHeight)) {
                error = "--window wants WIDTHxHEIGHT in pixels (64 to 16384), e.g. 480x640; got '" + v + "'";
                return false;
            }
            // Set even when the size equals the default 480x640, which the two numbers alone could
            // not show.
            out.windowSizeGiven = true;
        } else if (arg == "--frames") {
            if (!value(v)) return false;
            long long n = 0;
            // Negative counts are refused, so -1 in frames keeps meaning that no count was given;
            // 0 is a real count. The upper limit keeps the cast to int exact.
            if (!parseInt(v, 0, 100000000, n)) {
                error = "--frames wants a whole number of frames; got '" + v + "'";
                return false;
            }
            out.frames = int(n);
        } else if (arg == "--gallery") {
            out.gallery = true;
            long long n = 0;
            // The page is optional, so the next argument is looked at first and consumed only if
            // it is a number from 0 to 1000. In "--gallery --headless" the second word is left for
            // the loop; in "--gallery 2000" the number is left too and then refused as an unknown
            // option.
            if (i + 1 < argc && parseInt(argv[i + 1], 0, 1000, n)) {
                out.galleryPage = int(n);
                ++i;
            }
        } else if (arg == "--mode-select") {
            out.modeSelect = true;
        } else if (arg == "--play") {
            if (!value(v)) return false;
            if (v == "classic") {
                out.playMode = 1;
            } else if (v == "time") {
                out.playMode = 2;
            } else if (v == "shower") {
                out.playMode = 3;
            } else {
                error = "--play wants classic, time or shower; got '" + v + "'";
                return false;
            }
        } else if (arg == "--gallery-page") {
            out.gallery = true;
            // Unlike after --gallery, the page is required here: a missing or unusable one ends
            // the parse.
            if (!value(v)) return false;
            long long n = 0;
            if (!parseInt(v, 0, 1000, n)) {
                error = "--gallery-page wants a page number from 0; got '" + v + "'";
                return false;
            }
            out.galleryPage = int(n);
        } else if (arg == "--screenshot") {
            // An empty argument is accepted and ends up the same as not giving the option, since
            // the run saves a picture only for a non-empty name.
            if (!value(out.screenshot)) return false;
        } else if (arg == "--seed") {
            if (!value(v)) return false;
            unsigned long long n = 0;
            // Read as unsigned instead of through parseInt(), whose signed result would stop at
            // half the range: seeds up to 18446744073709551615 are taken. For an unsigned target
            // from_chars accepts no minus sign, so "-1" is refused.
            auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
            if (v.empty() || ec != std::errc() || p != v.data() + v.size()) {
                error = "--seed wants a non-negative whole number; got '" + v + "'";
                return false;
            }
            // The optional keeps "--seed 0" apart from no seed at all.
            out.seed = std::uint64_t(n);
        } else if (arg == "--data-dir") {
            if (!value(out.dataDir)) return false;
        } else if (arg == "--content") {
            if (!value(out.contentDir)) return false;
        } else if (arg == "--script") {
            if (!value(out.script)) return false;
        } else if (arg == "--record") {
            if (!value(out.record)) return false;
        } else if (arg == "--friends-url") {
            if (!value(v)) return false;
            if (!host::desktop::isAcceptedServiceUrl(v)) {
                error = "--friends-url wants an http:// or https:// address of the friends service; got '" +
                        v + "'";
                return false;
            }
            out.friendsUrl = v;
        } else if (arg == "--debug-host") {
            out.debugHost = true;
        } else {
            // Bare words end here as well, and so does the "--frames=5" spelling, because names
            // are compared whole and values must be separate arguments.
            error = "unknown option '" + arg + "' (see --help)";
            return false;
        }
    }
    return true;
}

// The defaults quoted here are typed by hand: 480x640 is set in Options and the 60 headless frames
// in the runner, so a change there needs one here.
std::string usageText() {
    return "usage: glimmora [options]\n"
           "  --window WxH         window size in pixels (default: as the last run left\n"
           "                       it, else 480x640)\n"
           "  --fullscreen         fill the screen\n"
           "  --headless           draw offscreen, no window or display needed (at most 4096\n"
           "                       pixels a side: a larger --window is scaled down to fit)\n"
           "  --renderer R         auto, gpu or software: who draws the window; auto takes\n"
           "                       the GPU (SDL_Renderer) only where the display offers\n"
           "                       hardware GL, our own rasteriser elsewhere (a software GL\n"
           "                       costs several times its CPU and memory)\n"
           "  --frames N           quit after N frames (headless default 60)\n"
           "  --screenshot FILE    save the last frame as a PNG\n"
           "  --seed N             seed of the random source\n"
           "  --data-dir DIR       writable directory (store, picture cache)\n"
           "  --content DIR        content root (textures, sounds, ...); default: the\n"
           "                       installed ../share/glimmora/content beside the\n"
           "                       program, else the build tree's content\n"
           "  --script FILE        replay an input script (1/60 s frames; saves in a\n"
           "                       temporary folder unless --data-dir is given); ends\n"
           "                       with a summary line; a bad script exits with 2\n"
           "  --record FILE        record every input delivered into an input script\n"
           "  --gallery [N]        open the engine gallery (a developer tool), on page N\n"
           "  --gallery-page N     the same as --gallery N\n"
           "  --mode-select        open the mode-selection scene after start-up\n"
           "  --play MODE          open a game (classic, time or shower) after start-up\n"
           "  --friends-url URL    friends service (http or https) for invitations\n"
           "  --debug-host         print every host service call\n"
           "  --version            print the version\n"
           "  --help               print this text\n"
           "\n"
           "keys:\n"
           "  Left / Right         move the piece (held: repeats)\n"
           "  Down                 move it down (held: repeats)\n"
           "  Up or Z              rotate (counter-clockwise)\n"
           "  X                    rotate clockwise\n"
           "  Space                drop at once\n"
           "  P                    pause / resume\n"
           "                       (the Controls panel, from the settings or the\n"
           "                       pause panel, changes the keys of a game)\n"
           "  Escape               back: closes the panel on top; on the main menu\n"
           "                       quits; does nothing in a game\n"
           "  Enter or Space       Play, on the main menu\n"
           "  F11 or Alt+Enter     full screen / window\n"
           "  the mouse            touches the buttons, as a finger would\n"
           "  a game controller    d-pad or left stick move, B and A rotate, Y drops,\n"
           "                       Start pauses\n";
}

}  // namespace app
