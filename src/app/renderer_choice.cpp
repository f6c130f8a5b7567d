/*
 * Decides between SDL's accelerated renderer and the software one in two stages. probeGl gathers
 * facts from the environment, SDL's driver list and the display, and chooseRenderer turns them
 * into a choice without touching the system. SDL's video must be started before probing: with no
 * current video driver the hardware fact stays false and an automatic request ends in software.
 */
#include "app/renderer_choice.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace app {
namespace {

bool envIs(const char* name, std::initializer_list<const char*> values) {
    const char* v = std::getenv(name);
    if (!v) return false;
    for (const char* x : values)
        if (SDL_strcasecmp(v, x) == 0) return true;
    return false;
}

// Unset, empty, "0" and "false" in any letter case count as off; any other text, even "no", counts
// as on.
bool envTruthy(const char* name) {
    const char* v = std::getenv(name);
    return v && *v && std::strcmp(v, "0") != 0 && SDL_strcasecmp(v, "false") != 0;
}

// Asks the X server which GL help it offers. libX11 is the one SDL has
// already loaded for its x11 driver, so nothing new is mapped and no GL is
// touched.
bool x11OffersHardwareGl() {
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) return false;
    using OpenFn = void* (*)(const char*);
    using QueryFn = int (*)(void*, const char*, int*, int*, int*);
    using CloseFn = int (*)(void*);
    // Looked up by name, so the program needs no link against X11; a missing symbol comes back
    // null and the answer stays false.
    auto open = reinterpret_cast<OpenFn>(SDL_LoadFunction(lib, "XOpenDisplay"));
    auto query = reinterpret_cast<QueryFn>(SDL_LoadFunction(lib, "XQueryExtension"));
    auto close = reinterpret_cast<CloseFn>(SDL_LoadFunction(lib, "XCloseDisplay"));
    bool found = false;
    if (open && query && close) {
        // A null name makes Xlib use the DISPLAY variable.
        if (void* display = open(nullptr)) {
            int op = 0, ev = 0, err = 0;
            for (const char* ext : {"DRI3", "DRI2", "NV-GLX"})
                if (query(display, ext, &op, &ev, &err)) found = true;
            close(display);
        }
    }
    SDL_UnloadObject(lib);
    return found;
}

bool hasRenderNode() {
    // With an error code passed in, a missing /dev/dri gives an empty range instead of an
    // exception.
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator("/dev/dri", ec)) {
        const std::string name = e.path().filename().string();
        // Searching backwards from position 0 makes this a prefix test: "renderD128" matches,
        // "card0" does not.
        if (name.rfind("renderD", 0) == 0) return true;
    }
    return false;
}

}  // namespace

RendererKind chooseRenderer(RendererRequest request, const GlFacts& facts) {
    if (request == RendererRequest::GPU) return RendererKind::GPU;
    if (request == RendererRequest::SOFTWARE) return RendererKind::SOFTWARE;
    // The automatic choice needs all three facts in favour of GL; one against it is enough for
    // software.
    if (facts.softwareForced || !facts.hardwareGl || !facts.glRenderDriver) return RendererKind::SOFTWARE;
    return RendererKind::GPU;
}

GlFacts probeGl() {
    GlFacts f;
    f.softwareForced =
        envTruthy("LIBGL_ALWAYS_SOFTWARE") || envIs("GALLIUM_DRIVER", {"llvmpipe", "softpipe", "swr"});
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        SDL_RendererInfo info;
        if (SDL_GetRenderDriverInfo(i, &info) == 0 && info.name &&
            (std::strcmp(info.name, "opengl") == 0 || std::strncmp(info.name, "opengles", 8) == 0))
            f.glRenderDriver = true;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return f;
    if (std::strcmp(driver, "x11") == 0) {
        f.hardwareGl = x11OffersHardwareGl();
    } else if (std::strcmp(driver, "wayland") == 0 || std::strcmp(driver, "KMSDRM") == 0) {
        f.hardwareGl = hasRenderNode();
    }
    return f;
}

const char* rendererKindName(RendererKind kind) { return kind == RendererKind::GPU ? "gpu" : "software"; }

// When several facts rule out GL, only the first in this order is named: forced to software, then
// no GL renderer, then no hardware.
std::string describeChoice(RendererRequest request, const GlFacts& facts) {
    const RendererKind kind = chooseRenderer(request, facts);
    std::string why;
    if (request != RendererRequest::AUTO) {
        why = "asked for";
    } else if (facts.softwareForced) {
        why = "GL is forced to software";
    } else if (!facts.glRenderDriver) {
        why = "SDL has no GL renderer";
    } else if (!facts.hardwareGl) {
        why = "the display offers no hardware GL";
    } else {
        why = "the display offers hardware GL";
    }
    return std::string(rendererKindName(kind)) + " (" + why + ")";
}

}  // namespace app
