#pragma once
// Opens what the game keeps between runs, once per process before the first
// scene: the store file in the writable directory (in memory, with one clear
// line, when that cannot be had), the lives state, and the engine's audio
// behind the audio manager.

void openGameSaves();
