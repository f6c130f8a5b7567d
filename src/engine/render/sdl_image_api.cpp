/*
 * Finds the SDL2_image functions at run time. sdlImageApi fills its table under call_once and
 * remembers failure as well as success, so a missing library is tried and logged once and callers
 * get null from then on.
 */
#include "engine/render/sdl_image_api.h"

#include <mutex>

#include "engine/system/shared_library.h"

namespace engine {

bool loadSdlImageApi(const char* file, SdlImageApi& api, std::string& why) {
    void* lib = openSharedLibrary(file, why);
    if (!lib) return false;
    bool ok = resolveSymbol(lib, "IMG_LoadTyped_RW", api.LoadTyped_RW, why) &&
              resolveSymbol(lib, "IMG_SavePNG", api.SavePNG, why) &&
              resolveSymbol(lib, "IMG_SaveJPG", api.SaveJPG, why);
    // Wipes a partly filled table, so that the pointers are either all set or all null.
    if (!ok) api = SdlImageApi{};
    return ok;
}

const SdlImageApi* sdlImageApi() {
    static std::once_flag once;
    static SdlImageApi api;
    static bool loaded = false;
    std::call_once(once, [] {
        std::string why;
        loaded =
            loadSdlImageApi(chosenLibrary("libSDL2_image-2.0.so.0", "GLIMMORA_SDL2_IMAGE_LIBRARY"), api, why);
        if (!loaded)
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION,
                         "pictures: cannot load SDL2_image (%s); JPEG pictures and saving pictures are off",
                         why.c_str());
    });
    return loaded ? &api : nullptr;
}

}  // namespace engine
