#pragma once
// SDL2_mixer, loaded on first use instead of linked: the program starts
// without it and the ~40 libraries it pulls in. Types and constants come
// from the library's own header.

#include <SDL_mixer.h>

#include <string>

namespace engine {

struct MixerApi {
    decltype(&::Mix_Init) Init;
    decltype(&::Mix_Quit) Quit;
    decltype(&::Mix_OpenAudio) OpenAudio;
    decltype(&::Mix_CloseAudio) CloseAudio;
    decltype(&::Mix_QuerySpec) QuerySpec;
    decltype(&::Mix_AllocateChannels) AllocateChannels;
    decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
    decltype(&::Mix_LoadMUS) LoadMUS;
    decltype(&::Mix_FreeChunk) FreeChunk;
    decltype(&::Mix_FreeMusic) FreeMusic;
    decltype(&::Mix_PlayChannel) PlayChannel;
    decltype(&::Mix_PlayMusic) PlayMusic;
    decltype(&::Mix_HaltChannel) HaltChannel;
    decltype(&::Mix_HaltMusic) HaltMusic;
    decltype(&::Mix_Playing) Playing;
    decltype(&::Mix_PlayingMusic) PlayingMusic;
    decltype(&::Mix_Volume) Volume;
    decltype(&::Mix_VolumeMusic) VolumeMusic;
    decltype(&::Mix_PauseMusic) PauseMusic;
    decltype(&::Mix_ResumeMusic) ResumeMusic;
    decltype(&::Mix_PausedMusic) PausedMusic;
    decltype(&::Mix_SetPanning) SetPanning;
};

// The table, loaded once (safe from any thread) from libSDL2_mixer-2.0.so.0,
// or from $GLIMMORA_SDL2_MIXER_LIBRARY when set; nullptr when the library or
// one of its functions is missing, with the reason in *why if given.
const MixerApi* mixerApi(std::string* why = nullptr);

// Loads the table from the given file, without caching (for tests).
bool loadMixerApi(const char* file, MixerApi& api, std::string& why);

}  // namespace engine
