#pragma once
// Tells the player, once per run, that the game is silent because sound
// could not start (no sound device, or no SDL2_mixer): a toast over the
// main menu, after any toast already showing. stderr has the reason too.
// Main thread only.

namespace engine {
class Node;
}

class SoundNotice {
public:
    static constexpr const char* NO_DEVICE = "Sound is off: no sound device";
    static constexpr const char* NO_LIBRARY = "Sound is off: the sound library is missing";
    static constexpr const char* WAIT_KEY = "soundNotice";  // schedule key on the owner

    // When the engine's audio failed to open and the notice was not shown
    // yet this run, shows it as soon as no other toast is up, while owner
    // (the menu layer) is running.
    static void showIfSilent(engine::Node* owner);
    // The run is over (the audio engine is closed): the next run may say it again.
    static void forget();
};
