/*
 * Plays music and short effects through SDL2_mixer, whose functions are called through a table
 * loaded at run time. Loading anything first goes through open(), which tries the device once and
 * remembers a failure until close(). Effects are held as file bytes and as decoded chunks, one per
 * pitch in use, and the least recently used chunks are freed when the decoded total passes a
 * budget. Vectors indexed by mixer channel link the id given to a caller with the chunk and gain
 * on that channel. Music that cannot be heard is kept paused.
 */
#include "engine/sound/audio_engine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/base/main_thread.h"

#if defined(__linux__)
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <iterator>

#include "engine/files/file_utils.h"
#include "engine/sound/mixer_api.h"

namespace engine {

namespace {

// Also the size of the per-channel vectors, so at most 32 effects sound at once; with no channel
// free, playEffect gives 0.
constexpr int kChannels = 32;

// Only called once open() has loaded the table.
const MixerApi& mix() { return *mixerApi(); }

#if defined(__linux__)
// ALSA prints a dozen lines of its own to stderr when a machine has no sound
// card, before SDL moves on to its next driver; the one line below says what
// matters. The library stays loaded, so SDL's own dlopen gets this handler.
void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

void quietenAlsa() {
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa) return;
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler")))
        set(&silentAlsaError);
}
#else
void quietenAlsa() {}
#endif

// Normal pitch uses the bare path, others add hundredths: "hit.wav" at 1.25 becomes "hit.wav@125".
// Pitches that round to the same hundredth share one chunk. unloadEffect relies on this form to
// find the variants.
std::string pitchKey(const std::string& path, float pitch) {
    int hundredths = static_cast<int>(std::lround(pitch * 100));
    return hundredths == 100 ? path : path + "@" + std::to_string(hundredths);
}

// A copy of src played at pitch times the speed (16-bit samples only).
Mix_Chunk* resample(const Mix_Chunk* src, float pitch, int channels) {
    const auto* in = reinterpret_cast<const Sint16*>(src->abuf);
    // A frame holds one sample for each channel, so 8820 bytes of 16-bit stereo are 8820 / 4 =
    // 2205 frames. loadChunk has made sure that channels is at least 1 and the samples are 16
    // bits.
    std::size_t inFrames = src->alen / (sizeof(Sint16) * channels);
    // The interpolation below reads two neighbouring frames.
    if (inFrames < 2) return nullptr;
    // Reading faster leaves fewer frames: 1000 become 500 at pitch 2 and 2000 at pitch 0.5.
    auto outFrames = static_cast<std::size_t>(static_cast<double>(inFrames) / pitch);
    if (outFrames < 1) outFrames = 1;
    std::size_t bytes = outFrames * channels * sizeof(Sint16);
    auto* out = static_cast<Sint16*>(SDL_malloc(bytes));
    if (!out) return nullptr;
    for (std::size_t f = 0; f < outFrames; ++f) {
        double pos = f * static_cast<double>(pitch);
        auto i = static_cast<std::size_t>(pos);
        // Keeps i + 1 inside the input. With 4 frames at pitch 0.5, output frame 7 is at position
        // 3.5; i goes from 3 back to 2, k is capped at 1, and the last input frame is repeated.
        if (i >= inFrames - 1) i = inFrames - 2;
        double k = std::min(1.0, pos - static_cast<double>(i));
        for (int c = 0; c < channels; ++c) {
            double a = in[i * channels + c], b = in[(i + 1) * channels + c];
            out[f * channels + c] = static_cast<Sint16>(a + (b - a) * k);
        }
    }
    auto* chunk = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_free(out);
        return nullptr;
    }
    chunk->allocated = 1;  // Mix_FreeChunk frees the samples with SDL_free
    chunk->abuf = reinterpret_cast<Uint8*>(out);
    chunk->alen = static_cast<Uint32>(bytes);
    chunk->volume = src->volume;
    return chunk;
}

}  // namespace

AudioEngine* AudioEngine::getInstance() {
    static AudioEngine instance;
    return &instance;
}

// triedOpen_ keeps a machine without sound from trying, and logging, again at each effect. Only
// close() clears it and so allows a new attempt.
bool AudioEngine::open() {
    if (open_) return true;
    if (triedOpen_) return false;
    triedOpen_ = true;
    std::string why;
    if (!mixerApi(&why)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot load SDL2_mixer (%s); sound is off",
                     why.c_str());
        failure_ = Failure::NoLibrary;
        return false;
    }
    // Has to come before SDL starts its audio drivers, as that is when ALSA would print.
    quietenAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "audio: no audio device (%s); sound is off",
                     SDL_GetError());
        failure_ = Failure::NoDevice;
        return false;
    }
    mix().Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (mix().OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "audio: cannot open the mixer (%s); sound is off",
                     Mix_GetError());
        // Undoes the successful SDL_InitSubSystem above, because close() will not do it while
        // open_ is false.
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        failure_ = Failure::NoDevice;
        return false;
    }
    failure_ = Failure::None;
    mix().AllocateChannels(kChannels);
    // The three vectors always have one entry per channel. Id 0 means that no effect is assigned.
    channelIds_.assign(kChannels, 0);
    channelGains_.assign(kChannels, 1.0f);
    channelChunks_.assign(kChannels, nullptr);
    // setMusicVolume may have been called while closed, when it could only store the value.
    mix().VolumeMusic(mixerVolume(musicVolume_));
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // Asks what was really opened instead of assuming the 44100 requested.
    if (mix().QuerySpec(&freq, &format, &channels)) outputRate_ = freq;
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL's dummy driver accepts sound and plays it nowhere, so music on it is held paused.
    outputHeard_ = !driver || std::strcmp(driver, "dummy") != 0;
    open_ = true;
    return true;
}

void AudioEngine::close() {
    failure_ = Failure::None;
    // Nothing to free, but a failed attempt is forgotten, so the next use tries the device again.
    if (!open_) {
        triedOpen_ = false;
        return;
    }
    // Playback is halted and the music and chunks are freed while the mixer is still open; only
    // then are the mixer and the SDL subsystem shut down. The volumes and the id counter survive,
    // so a reopened engine keeps its settings and goes on with new ids.
    mix().HaltMusic();
    mix().HaltChannel(-1);
    for (auto& [path, m] : music_) mix().FreeMusic(m);
    for (auto& [key, c] : chunks_) mix().FreeChunk(c);
    music_.clear();
    chunks_.clear();
    chunkUse_.clear();
    files_.clear();
    decodedBytes_ = 0;
    failed_.clear();
    channelIds_.clear();
    channelGains_.clear();
    channelChunks_.clear();
    mix().CloseAudio();
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    open_ = false;
    triedOpen_ = false;
}

// Music is cached under the path as asked for and stays loaded until close(). A failure is logged
// once per path, though later calls still try to load it again.
Mix_Music* AudioEngine::loadMusic(const std::string& path) {
    if (!open()) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    Mix_Music* m = mix().LoadMUS(full.c_str());
    if (!m) {
        if (!failed_[path])
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: cannot load music: %s", full.c_str(),
                         Mix_GetError());
        failed_[path] = true;
        return nullptr;
    }
    music_[path] = m;
    return m;
}

// The file's bytes stay in files_ after decoding, so a chunk freed by trimDecoded can be decoded
// again without reading the file. The returned chunk belongs to nobody until keepChunk stores it.
Mix_Chunk* AudioEngine::decodeEffect(const std::string& path) {
    std::string full = FileUtils::getInstance().fullPathForFilename(path);
    auto bytes = files_.find(path);
    if (bytes == files_.end()) {
        std::vector<std::uint8_t> data;
        if (!FileUtils::getInstance().getDataFromFile(full, data) || data.empty()) {
            if (!failed_[path])
                SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: cannot load sound: cannot read the file",
                             full.c_str());
            failed_[path] = true;
            return nullptr;
        }
        bytes = files_.emplace(path, std::move(data)).first;
    }
    // The stream reads straight from the stored bytes without copying them, so the entry in files_
    // may only be erased once the stream is closed.
    SDL_RWops* rw = SDL_RWFromConstMem(bytes->second.data(), int(bytes->second.size()));
    // The bytes are closed here: SDL_mixer, told to close them, leaves them
    // open when they are no sound it knows.
    Mix_Chunk* chunk = rw ? mix().LoadWAV_RW(rw, 0) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!chunk) {
        if (!failed_[path])
            SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: cannot load sound: %s", full.c_str(),
                         Mix_GetError());
        failed_[path] = true;
        files_.erase(bytes);  // nothing to decode again
    }
    return chunk;
}

// Hands the chunk over to chunks_. The key must not be in use yet, or the old chunk would be lost
// without being freed; loadChunk looks it up first. The new chunk is on no channel yet, so it is
// passed to trimDecoded as the one to spare.
void AudioEngine::keepChunk(const std::string& key, Mix_Chunk* chunk) {
    chunks_[key] = chunk;
    chunkUse_[key] = ++useClock_;
    decodedBytes_ += chunk->alen;
    trimDecoded(chunk);
}

// A channel's entry stays after its effect has ended, so a match alone proves nothing and the
// mixer is asked as well.
bool AudioEngine::chunkPlaying(const Mix_Chunk* chunk) const {
    for (std::size_t ch = 0; ch < channelChunks_.size(); ++ch)
        if (channelChunks_[ch] == chunk && mix().Playing(static_cast<int>(ch))) return true;
    return false;
}

// Clears the channel entries as well, since a later chunk could be given the same address and be
// taken for this one. The iterator is invalid afterwards.
void AudioEngine::freeChunk(std::map<std::string, Mix_Chunk*>::iterator it) {
    Mix_Chunk* chunk = it->second;
    for (std::size_t ch = 0; ch < channelChunks_.size(); ++ch)
        if (channelChunks_[ch] == chunk) {
            channelChunks_[ch] = nullptr;
            channelIds_[ch] = 0;
        }
    decodedBytes_ -= std::min<std::size_t>(decodedBytes_, chunk->alen);
    chunkUse_.erase(it->first);
    chunks_.erase(it);
    mix().FreeChunk(chunk);  // halts the channels playing it
}

// Each round frees the chunk with the lowest use number that is neither playing nor keep. With
// uses 3, 7 and 9, and 9 being kept, 3 goes first, then 7 if the total is still over the budget.
void AudioEngine::trimDecoded(const Mix_Chunk* keep) {
    while (decodedBytes_ > kDecodedBudget) {
        auto oldest = chunks_.end();
        std::uint64_t oldestUse = 0;
        for (auto it = chunks_.begin(); it != chunks_.end(); ++it) {
            if (it->second == keep || chunkPlaying(it->second)) continue;
            const std::uint64_t use = chunkUse_[it->first];
            if (oldest == chunks_.end() || use < oldestUse) {
                oldest = it;
                oldestUse = use;
            }
        }
        if (oldest == chunks_.end()) return;  // all playing: over the budget until they end
        freeChunk(oldest);
    }
}

// The chunk stays owned by the engine, and a later load may free it if it is not playing, so it
// should be played at once and not stored.
Mix_Chunk* AudioEngine::loadChunk(const std::string& path, float pitch) {
    if (!open()) return nullptr;
    std::string key = pitchKey(path, pitch);
    auto it = chunks_.find(key);
    if (it != chunks_.end()) {
        chunkUse_[key] = ++useClock_;
        return it->second;
    }
    Mix_Chunk* base = nullptr;
    // Other pitches are made from the chunk at normal speed, which is decoded first if needed.
    // Marking it as used keeps it from being the next to go.
    auto b = chunks_.find(path);
    if (b != chunks_.end()) {
        base = b->second;
        chunkUse_[path] = ++useClock_;
    } else {
        base = decodeEffect(path);
        if (!base) return nullptr;
        keepChunk(path, base);
    }
    if (key == path) return base;
    int freq = 0, channels = 0;
    Uint16 format = 0;
    // resample understands only 16-bit samples; with any other output format the effect plays at
    // its normal speed.
    if (!mix().QuerySpec(&freq, &format, &channels) || SDL_AUDIO_BITSIZE(format) != 16 || channels < 1)
        return base;
    Mix_Chunk* pitched = resample(base, pitch, channels);
    if (!pitched) return base;
    // May free base to stay within the budget, so base must not be used after this.
    keepChunk(key, pitched);
    return pitched;
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) { loadMusic(path); }

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    assertMainThread("AudioEngine::playBackgroundMusic");
    Mix_Music* m = loadMusic(path);
    if (!m) return;
    // For music -1 repeats without end and 1 plays once.
    if (mix().PlayMusic(m, loop ? -1 : 1) != 0) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "%s: cannot play music: %s", path.c_str(), Mix_GetError());
        return;
    }
    // Newly started music is not paused, so the hold has to be applied again after each start.
    holdSilentMusic();
}

// To be called after anything that changes whether music can be heard. The test uses the rounded
// mixer volume, so a level of 0.003 also counts as silent: 0.003 * 128 rounds to 0.
void AudioEngine::holdSilentMusic() {
    // Music at volume 0, or on a device nobody hears, would still be decoded
    // every buffer: it waits paused, in its place, until it can be heard.
    if (mixerVolume(musicVolume_) == 0 || !outputHeard_) {
        mix().PauseMusic();
    } else if (mix().PausedMusic()) {
        mix().ResumeMusic();
    }
}

void AudioEngine::setOutputHeard(bool heard) {
    outputHeard_ = heard;
    if (open_) holdSilentMusic();
}

bool AudioEngine::isBackgroundMusicHeld() const { return open_ && mix().PausedMusic() != 0; }

void AudioEngine::stopBackgroundMusic() {
    if (open_) mix().HaltMusic();
}

// Held music still counts as playing, since SDL_mixer does not look at the pause here.
bool AudioEngine::isBackgroundMusicPlaying() const { return open_ && mix().PlayingMusic() != 0; }

void AudioEngine::preloadEffect(const std::string& path) { loadChunk(path, 1.0f); }

unsigned AudioEngine::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
    assertMainThread("AudioEngine::playEffect");
    // Done before loading, because the pitch is part of the cache key and resample divides by it.
    // The lower limit of 0.25 keeps a resampled chunk to four times the original length.
    if (!std::isfinite(pitch) || pitch <= 0) pitch = 1.0f;
    pitch = std::clamp(pitch, 0.25f, 4.0f);
    Mix_Chunk* chunk = loadChunk(path, pitch);
    if (!chunk) return 0;
    // Channel -1 asks for the first free one. Unlike for music, the count is of repeats, so 0
    // plays the effect once.
    int channel = mix().PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 || channel >= static_cast<int>(channelIds_.size())) return 0;
    if (!std::isfinite(gain)) gain = 1.0f;
    if (!std::isfinite(pan)) pan = 0.0f;
    gain = std::clamp(gain, 0.0f, 1.0f);
    // Kept apart from the overall volume so that setEffectVolume can work out the product anew.
    // Gain 0.5 at effect volume 0.5 gives 0.25 * 128 = 32.
    channelGains_[channel] = gain;
    mix().Volume(channel, mixerVolume(gain * effectVolume_));
    pan = std::clamp(pan, -1.0f, 1.0f);
    // Panning only lowers the far side: 0 gives 255 and 255, while 0.5 gives left 128 and right
    // 255.
    auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - pan)));
    auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + pan)));
    mix().SetPanning(channel, left, right);
    unsigned id = nextId_++;
    // Skips 0 when the counter wraps, as 0 tells the caller that nothing was played.
    if (nextId_ == 0) nextId_ = 1;
    channelIds_[channel] = id;
    channelChunks_[channel] = chunk;
    trimDecoded(chunk);  // effects that ended since may now give way
    return id;
}

// Maps 0 to 1 onto the mixer's 0 to 128, so 0.5 is 64; a level that is not finite counts as full
// volume.
int AudioEngine::mixerVolume(float level) {
    if (!std::isfinite(level)) level = 1.0f;
    return static_cast<int>(std::lround(std::clamp(level, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

void AudioEngine::setMusicVolume(float volume) {
    musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (!open_) return;
    mix().VolumeMusic(mixerVolume(musicVolume_));
    holdSilentMusic();
}

void AudioEngine::setEffectVolume(float volume) {
    effectVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 1.0f;
    if (!open_) return;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] != 0)
            mix().Volume(static_cast<int>(ch), mixerVolume(channelGains_[ch] * effectVolume_));
}

// Passing -1 to the mixer reads the volume without changing it; the -1 returned means that the
// engine is closed.
int AudioEngine::mixerMusicVolume() const { return open_ ? mix().VolumeMusic(-1) : -1; }

int AudioEngine::mixerEffectVolume(unsigned id) const {
    if (!open_ || id == 0) return -1;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id)
            return mix().Playing(static_cast<int>(ch)) ? mix().Volume(static_cast<int>(ch), -1) : -1;
    return -1;
}

// The chunk entry may stay, because chunkPlaying asks the mixer before it counts a chunk as in
// use.
void AudioEngine::stopEffect(unsigned id) {
    if (!open_ || id == 0) return;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch) {
        if (channelIds_[ch] == id) {
            mix().HaltChannel(static_cast<int>(ch));
            channelIds_[ch] = 0;
        }
    }
}

void AudioEngine::stopAllEffects() {
    if (!open_) return;
    mix().HaltChannel(-1);
    std::fill(channelIds_.begin(), channelIds_.end(), 0u);
}

// An effect that ends by itself leaves its id on the channel until the channel is used again, so
// the mixer has the last word.
bool AudioEngine::isEffectPlaying(unsigned id) const {
    if (!open_ || id == 0) return false;
    for (std::size_t ch = 0; ch < channelIds_.size(); ++ch)
        if (channelIds_[ch] == id) return mix().Playing(static_cast<int>(ch)) != 0;
    return false;
}

// Frees the effect at all its pitches, stopping it where it plays: "hit.wav" also takes
// "hit.wav@150", but not "hit.wave". The next iterator is fetched first because freeChunk erases
// the current one. Clearing failed_ lets a later failure be logged again.
void AudioEngine::unloadEffect(const std::string& path) {
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        auto next = std::next(it);
        if (it->first == path || it->first.rfind(path + "@", 0) == 0) freeChunk(it);
        it = next;
    }
    files_.erase(path);
    failed_.erase(path);
}

}  // namespace engine
