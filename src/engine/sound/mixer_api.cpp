/*
 * Fills a table of SDL2_mixer function pointers from a library opened at run time. loadMixerApi()
 * opens the file and resolves one name after another into the caller's table, while mixerApi()
 * runs it once per process and hands every caller the same stored result. Callers have to check
 * for nullptr before they use the table.
 */
#include "engine/sound/mixer_api.h"

#include <mutex>

#include "engine/system/shared_library.h"

namespace engine {

// The && chain stops at the first function that is missing, so why names that one.
bool loadMixerApi(const char* file, MixerApi& api, std::string& why) {
    void* lib = openSharedLibrary(file, why);
    if (!lib) return false;
    // Every function or none: a partial table would fail later, in the middle of a sound.
    bool ok = resolveSymbol(lib, "Mix_Init", api.Init, why) &&
              resolveSymbol(lib, "Mix_Quit", api.Quit, why) &&
              resolveSymbol(lib, "Mix_OpenAudio", api.OpenAudio, why) &&
              resolveSymbol(lib, "Mix_CloseAudio", api.CloseAudio, why) &&
              resolveSymbol(lib, "Mix_QuerySpec", api.QuerySpec, why) &&
              resolveSymbol(lib, "Mix_AllocateChannels", api.AllocateChannels, why) &&
              resolveSymbol(lib, "Mix_LoadWAV_RW", api.LoadWAV_RW, why) &&
              resolveSymbol(lib, "Mix_LoadMUS", api.LoadMUS, why) &&
              resolveSymbol(lib, "Mix_FreeChunk", api.FreeChunk, why) &&
              resolveSymbol(lib, "Mix_FreeMusic", api.FreeMusic, why) &&
              resolveSymbol(lib, "Mix_PlayChannel", api.PlayChannel, why) &&
              resolveSymbol(lib, "Mix_PlayMusic", api.PlayMusic, why) &&
              resolveSymbol(lib, "Mix_HaltChannel", api.HaltChannel, why) &&
              resolveSymbol(lib, "Mix_HaltMusic", api.HaltMusic, why) &&
              resolveSymbol(lib, "Mix_Playing", api.Playing, why) &&
              resolveSymbol(lib, "Mix_PlayingMusic", api.PlayingMusic, why) &&
              resolveSymbol(lib, "Mix_Volume", api.Volume, why) &&
              resolveSymbol(lib, "Mix_VolumeMusic", api.VolumeMusic, why) &&
              resolveSymbol(lib, "Mix_PauseMusic", api.PauseMusic, why) &&
              resolveSymbol(lib, "Mix_ResumeMusic", api.ResumeMusic, why) &&
              resolveSymbol(lib, "Mix_PausedMusic", api.PausedMusic, why) &&
              resolveSymbol(lib, "Mix_SetPanning", api.SetPanning, why);
    // Clears the pointers resolved before the missing one, leaving no half-filled table behind.
    if (!ok) api = MixerApi{};
    return ok;  // the library stays loaded: SDL's audio thread may still call into it
}

const MixerApi* mixerApi(std::string* why) {
    static std::once_flag once;
    static MixerApi api;
    static bool loaded = false;
    static std::string reason;
    // Threads that arrive during the first load wait here, so loaded and reason are written once
    // and only read afterwards. A failure is kept too: setting the environment variable later does
    // not lead to a second try.
    std::call_once(once, [] {
        loaded =
            loadMixerApi(chosenLibrary("libSDL2_mixer-2.0.so.0", "GLIMMORA_SDL2_MIXER_LIBRARY"), api, reason);
    });
    if (!loaded && why) *why = reason;
    return loaded ? &api : nullptr;
}

}  // namespace engine
