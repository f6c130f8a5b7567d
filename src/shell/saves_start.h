#pragma once
// Opens what the game keeps between runs, once per process before the first
// scene: the store "glimmora.sqlite" in the writable directory, the picture
// cache folder "downloaded_img/" beside it, the lives state, and the engine's
// audio behind the audio manager. While the game runs, values the store could
// not write (a full disk, a lock held for a moment) are retried every half
// second; closeSaves() at exit writes what is left, closes the file, and
// closes the engine's audio with every sound it loaded.
//
// When the directory cannot be written, or another running game holds the
// saves, the game runs on: in memory, or on the file's values read-only,
// with one line saying that progress will not be kept (the same words are
// in SavesState::message for the screen). A disk full at start is said in
// one line too, but the values wait in memory and are saved once there is
// room. Stored values out of their range read as their defaults (a line each).
// Calling openSaves() again opens nothing twice: an open store is kept, and
// a file that could not be opened is neither tried nor reported again until
// closeSaves(). Main thread only.

#include <string>

#include "engine/platform/user_store.h"

struct SavesState {
    engine::UserStore::Mode mode = engine::UserStore::Mode::InMemory;
    std::string directory;  // the writable directory, ending in '/'
    std::string message;    // what the player should know; empty when saves work
};

SavesState openSaves();
void closeSaves();
