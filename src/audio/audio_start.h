#pragma once
// Start of audio, run by the main menu when it is built: reads the two
// switches and their levels from the store, preloads everything once per process, then starts
// the menu music.

void startMenuAudio();
