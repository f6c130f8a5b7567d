#pragma once
// The window loop's sleep between changes: a wait for SDL events with a
// time-out, which work posted to the main-thread queue from another thread
// (a decoded picture, a host's answer) also ends. One at a time, on the
// main thread.

#include <SDL.h>

#include <memory>

namespace app {

class IdleWake {
public:
    IdleWake();   // hooks the main-thread queue
    ~IdleWake();  // unhooks it
    IdleWake(const IdleWake&) = delete;
    IdleWake& operator=(const IdleWake&) = delete;

    // Waits until an event arrives or the time is up, at most a tenth of a
    // second at once so that a stop signal is seen soon. Returns at once
    // when posted work waits.
    void sleep(double seconds);
    // Whether e is the wake-up a post sent (nothing for the game).
    bool owns(const SDL_Event& e) const { return e.type == type_; }

private:
    struct State;
    Uint32 type_ = SDL_USEREVENT;
    std::shared_ptr<State> state_;  // shared with the hook, which may outlive us on another thread
};

}  // namespace app
