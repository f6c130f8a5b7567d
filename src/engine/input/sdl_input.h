#pragma once
// Turns SDL mouse, finger and key events into touches and keys for the
// director's event dispatcher. The left mouse button is finger 0.

union SDL_Event;

namespace engine {

// True if the event was input and was delivered.
bool dispatchSdlEvent(const SDL_Event& event);

}  // namespace engine
