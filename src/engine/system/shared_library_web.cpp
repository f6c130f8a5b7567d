// The browser build links the optional libraries in (SDL2_mixer, SDL2_image;
// libcurl has no browser form) and answers "opening" one with a table of its
// functions, so the loaders above it stay the same on every platform.
#ifdef __EMSCRIPTEN__
#include <SDL_image.h>
#include <SDL_mixer.h>

#include <cstdlib>
#include <cstring>

#include "engine/system/shared_library.h"

namespace engine {
namespace {

// One exported function by name. A table of these ends with a null name, which is what stops the
// search in sharedLibrarySymbol().
struct LinkedSymbol {
    const char* name;
    void* address;
};

// A library as the loaders see it: the address of one of these is the handle that
// openSharedLibrary() returns.
struct LinkedLibrary {
    const char* soname;
    const LinkedSymbol* symbols;
};

// Name and address come from the same token, so an entry cannot pair a name with another function.
#define GLIMMORA_SYMBOL(fn) \
    { #fn, reinterpret_cast < void*>(&::fn) }
const LinkedSymbol kMixer[] = {GLIMMORA_SYMBOL(Mix_Init),
                               GLIMMORA_SYMBOL(Mix_Quit),
                               GLIMMORA_SYMBOL(Mix_OpenAudio),
                               GLIMMORA_SYMBOL(Mix_CloseAudio),
                               GLIMMORA_SYMBOL(Mix_QuerySpec),
                               GLIMMORA_SYMBOL(Mix_AllocateChannels),
                               GLIMMORA_SYMBOL(Mix_LoadWAV_RW),
                               GLIMMORA_SYMBOL(Mix_LoadMUS),
                               GLIMMORA_SYMBOL(Mix_FreeChunk),
                               GLIMMORA_SYMBOL(Mix_FreeMusic),
                               GLIMMORA_SYMBOL(Mix_PlayChannel),
                               GLIMMORA_SYMBOL(Mix_PlayMusic),
                               GLIMMORA_SYMBOL(Mix_HaltChannel),
                               GLIMMORA_SYMBOL(Mix_HaltMusic),
                               GLIMMORA_SYMBOL(Mix_Playing),
                               GLIMMORA_SYMBOL(Mix_PlayingMusic),
                               GLIMMORA_SYMBOL(Mix_Volume),
                               GLIMMORA_SYMBOL(Mix_VolumeMusic),
                               GLIMMORA_SYMBOL(Mix_PauseMusic),
                               GLIMMORA_SYMBOL(Mix_ResumeMusic),
                               GLIMMORA_SYMBOL(Mix_PausedMusic),
                               GLIMMORA_SYMBOL(Mix_SetPanning),
                               {nullptr, nullptr}};
// A function that a loader newly resolves has to be added to its table here as well, or the
// browser build answers "not found" for it.
const LinkedSymbol kImage[] = {GLIMMORA_SYMBOL(IMG_LoadTyped_RW),
                               GLIMMORA_SYMBOL(IMG_SavePNG),
                               GLIMMORA_SYMBOL(IMG_SaveJPG),
                               {nullptr, nullptr}};
#undef GLIMMORA_SYMBOL

// The sonames are compared whole, so they must match what the loaders ask for to the letter.
const LinkedLibrary kLibraries[] = {{"libSDL2_mixer-2.0.so.0", kMixer}, {"libSDL2_image-2.0.so.0", kImage}};

}  // namespace

// An override that is set but empty counts as unset. One naming a file outside kLibraries makes
// the open fail, just as a missing library would.
const char* chosenLibrary(const char* soname, const char* envOverride) {
    const char* chosen = std::getenv(envOverride);
    return chosen && *chosen ? chosen : soname;
}

// The handle points into a static array, so it stays valid for the whole run and is not to be
// freed. The const_cast only serves the void* interface; sharedLibrarySymbol() reads through it as
// const again.
void* openSharedLibrary(const char* file, std::string& why) {
    for (const LinkedLibrary& lib : kLibraries)
        if (std::strcmp(lib.soname, file) == 0) return const_cast<LinkedLibrary*>(&lib);
    why = std::string(file) + ": not part of the browser build";
    return nullptr;
}

// library must be a handle from openSharedLibrary(), not null: it is cast back and read without a
// check.
void* sharedLibrarySymbol(void* library, const char* name, std::string& why) {
    for (const LinkedSymbol* s = static_cast<const LinkedLibrary*>(library)->symbols; s->name; ++s)
        if (std::strcmp(s->name, name) == 0) return s->address;
    why = std::string(name) + ": not found";
    return nullptr;
}

}  // namespace engine
#endif
