#pragma once

// Tells the Board whether the player is holding a move control, which decides
// how long a resting piece may wait before it locks. Implemented by the play
// screen; the Board keeps a non-owning pointer (null disables the checks).
class ControlTracking {
public:
    virtual ~ControlTracking() = default;
    virtual bool isUserControlling() = 0;
};
