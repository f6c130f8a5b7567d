#pragma once
// Game controllers through SDL's game-controller interface, delivered as
// keys: the d-pad and the left stick give KEY_PAD_LEFT/RIGHT/UP/DOWN (held
// while either holds them), the face buttons, Start, Back and the shoulders
// their KEY_PAD_ codes. A controller unplugged while open has its held
// buttons released, then KEY_PAD_DETACHED pressed and released once.
// Main thread only; SDL must be initialised.

union SDL_Event;

namespace engine {

// Starts SDL's game-controller subsystem and opens every controller present
// (the others are opened as they are plugged in). False, with one line on
// stderr, when the subsystem cannot start: the game plays on without them.
bool openGameControllers();
// Closes them all and stops the subsystem.
void closeGameControllers();
// Controllers open now.
int openGameControllerCount();
// True if the event was a controller's; its keys went to the director's dispatcher.
bool dispatchControllerEvent(const SDL_Event& event);
// Shakes every open controller that can (strength 0 to 1).
void rumbleGameControllers(float strength, int milliseconds);

}  // namespace engine
