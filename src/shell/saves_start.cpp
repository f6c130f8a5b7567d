#include "shell/saves_start.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>

#include "audio/audio_manager.h"
#include "engine/core/director.h"
#include "engine/files/file_utils.h"
#include "engine/platform/user_store_path.h"
#include "engine/sound/audio_engine.h"
#include "progress/lives_clock.h"
#include "progress/stored_ranges.h"
#include "progress/view_settings.h"
#include "shell/engine_audio_playback.h"
#include "shell/sound_notice.h"
#include "widgets/toast.h"

namespace {

constexpr const char* kPollerKey = "saves";
constexpr const char* kPictureCacheFolder = "downloaded_img/";
constexpr int kRetryEveryFrames = 30;  // half a second at 60 frames a second
constexpr const char* kNotKeptToast = "Progress will not be kept";

// Said on screen once the first scene runs, when the saves cannot be written.
std::string& pendingToast() {
    static std::string text;
    return text;
}

void showPendingToast() {
    engine::Director* d = engine::Director::getInstance();
    if (pendingToast().empty() || !d->getRunningScene()) return;
    const engine::Size size = d->getVisibleSize();
    const engine::Vec2 origin = d->getVisibleOrigin();
    Toast::getInstance()->toast(pendingToast(),
                                engine::Vec2(origin.x + size.width / 2, origin.y + size.height * 0.45f),
                                engine::Size(std::min(size.width * 0.9f, 900.0f), 150));
    pendingToast().clear();
}

// The store file an earlier call could not open: not tried (nor reported) again.
std::string& failedPath() {
    static std::string path;
    return path;
}

std::string messageFor(const engine::UserStore& store, const std::string& directory) {
    const std::string& why = store.getProblem();
    if (store.isInUseElsewhere())
        return "saves in '" + directory + "' are " + why +
               ": this run reads them, but progress will not be kept after this run";
    switch (store.getMode()) {
        case engine::UserStore::Mode::Writable:
            if (!store.getRecoveredCopy().empty())
                return "the saves file was damaged; it is kept as '" + store.getRecoveredCopy() +
                       "' and a fresh one was started";
            // Not read-only: the store writes the file again once there is room.
            if (!why.empty())
                return "cannot save to '" + store.getPath() + "' for now (" + why +
                       "); progress is kept in memory and saved as soon as there is room";
            return {};
        case engine::UserStore::Mode::ReadOnly:
            return "saves in '" + store.getPath() + "' can only be read (" + why +
                   "); progress will not be kept after this run";
        case engine::UserStore::Mode::InMemory:
            break;
    }
    if (why.find("locked") != std::string::npos)
        return why + " (is something else using it?); progress will not be kept after this run";
    const bool folderReadOnly = ::access(directory.c_str(), W_OK) != 0 && errno != ENOENT;
    return "cannot keep saves in '" + directory + "' (" +
           (folderReadOnly ? std::string("the folder is read-only") : why) +
           "); progress will not be kept after this run (--data-dir chooses another folder)";
}

}  // namespace

SavesState openSaves() {
    engine::FileUtils& files = engine::FileUtils::getInstance();
    SavesState state;
    state.directory = files.getWritablePath();  // creates it when it can
    engine::UserStore& store = engine::UserStore::getInstance();
    const std::string path = engine::defaultUserStorePath();
    const bool tryOpen = !store.isOpen() && path != failedPath();
    StoredRanges::applyTo(store);
    if (tryOpen) {
        failedPath().clear();
        if (!store.open(path)) failedPath() = path;
    }
    state.mode = store.getMode();
    if (!files.isDirectoryExist(state.directory)) {
        state.message = "cannot keep saves in '" + state.directory +
                        "' (the folder cannot be made); progress will not be kept after this run (--data-dir "
                        "chooses another folder)";
    } else {
        state.message = messageFor(store, state.directory);
    }
    if (state.mode == engine::UserStore::Mode::Writable)
        files.createDirectory(state.directory + kPictureCacheFolder);
    if (tryOpen && !state.message.empty()) {
        std::fprintf(stderr, "glimmora: %s\n", state.message.c_str());
        if (state.message.find("will not be kept") != std::string::npos) pendingToast() = kNotKeptToast;
    }

    LivesClock::loadAtStartUp();
    ViewSettings::load();
    static EngineAudioPlayback playback;  // lives for the process, as the audio manager does
    AudioManager* audio = AudioManager::getInstance();
    if (!audio->getPlayback()) audio->setPlayback(&playback);

    // A write refused by a lock or a full disk is retried across frames
    // rather than waited for within one.
    // (The director runs copies of its pollers, so the count lives outside.)
    static int frames = 0;
    engine::Director::getInstance()->addFramePoller(
        kPollerKey,
        [] {
            showPendingToast();
            if (++frames % kRetryEveryFrames == 0)
                engine::UserStore::getInstance().flush();  // cheap when all is saved
        },
        [] {  // with nothing to show or save, the frames may sleep
            const bool busy = !pendingToast().empty() || engine::UserStore::getInstance().unsavedCount() > 0;
            return busy ? 0.0f : std::numeric_limits<float>::infinity();
        });
    return state;
}

void closeSaves() {
    engine::Director::getInstance()->removeFramePoller(kPollerKey);
    engine::UserStore::getInstance().close();
    // The sounds and music go while SDL_mixer is still open: left to the
    // end of the process they would be dropped unfreed with the cache.
    engine::AudioEngine::getInstance()->close();
    SoundNotice::forget();
    failedPath().clear();
    pendingToast().clear();
}
