#include "app/idle_wake.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "engine/base/main_thread_queue.h"

namespace app {

struct IdleWake::State {
    Uint32 type = SDL_USEREVENT;
    std::atomic<bool> sleeping{false};
};

IdleWake::IdleWake() : state_(std::make_shared<State>()) {
    const Uint32 type = SDL_RegisterEvents(1);
    if (type != Uint32(-1)) type_ = type;
    state_->type = type_;
    std::shared_ptr<State> state = state_;
    engine::MainThreadQueue::getInstance().setWakeHook([state] {
        // Only a sleeping loop needs the event; a running one drains the queue anyway.
        if (!state->sleeping.load()) return;
        SDL_Event e{};
        e.type = state->type;
        SDL_PushEvent(&e);
    });
}

IdleWake::~IdleWake() { engine::MainThreadQueue::getInstance().setWakeHook({}); }

void IdleWake::sleep(double seconds) {
    constexpr double kLongestWait = 0.1;
    const int ms = int(std::ceil(std::clamp(seconds, 0.001, kLongestWait) * 1000));
    state_->sleeping.store(true);
    // A post made before the flag was up sent no event: look before waiting.
    if (engine::MainThreadQueue::getInstance().pending() == 0) SDL_WaitEventTimeout(nullptr, ms);
    state_->sleeping.store(false);
}

}  // namespace app
