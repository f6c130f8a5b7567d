#pragma once
// SDL2_image, loaded on first use instead of linked: PNG pictures decode
// through libspng, so only JPEG pictures and saving pictures need it. Types
// come from the library's own header.

#include <SDL_image.h>

#include <string>

namespace engine {

struct SdlImageApi {
    decltype(&::IMG_LoadTyped_RW) LoadTyped_RW;
    decltype(&::IMG_SavePNG) SavePNG;
    decltype(&::IMG_SaveJPG) SaveJPG;
};

// The table, loaded once (safe from any thread) from libSDL2_image-2.0.so.0,
// or from $GLIMMORA_SDL2_IMAGE_LIBRARY when set; nullptr when the library or
// one of its functions is missing, after one line saying what is off.
const SdlImageApi* sdlImageApi();

// Loads the table from the given file, without caching (for tests).
bool loadSdlImageApi(const char* file, SdlImageApi& api, std::string& why);

}  // namespace engine
