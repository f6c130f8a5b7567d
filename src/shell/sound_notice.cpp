/*
 * Turns the audio engine's failure, if there is one, into a toast text and polls on the owner's
 * schedule until the toast slot is free to show it. A single flag shared by both methods keeps the
 * notice from being queued twice, until forget() clears it.
 */
#include "shell/sound_notice.h"

#include <algorithm>

#include "engine/core/director.h"
#include "engine/core/node.h"
#include "engine/sound/audio_engine.h"
#include "widgets/toast.h"

namespace {

bool shown = false;

const char* textFor(engine::AudioEngine::Failure failure) {
    switch (failure) {
        case engine::AudioEngine::Failure::NoDevice:
            return SoundNotice::NO_DEVICE;
        case engine::AudioEngine::Failure::NoLibrary:
            return SoundNotice::NO_LIBRARY;
        case engine::AudioEngine::Failure::None:
            break;
    }
    return nullptr;
}

}  // namespace

void SoundNotice::showIfSilent(engine::Node* owner) {
    if (shown || !owner) return;
    const char* text = textFor(engine::AudioEngine::getInstance()->getFailure());
    if (!text) return;
    // Set when the wait begins, not when the toast appears, so a second call during the wait
    // queues nothing. Without a failure the flag stays clear and a later call looks again.
    shown = true;
    owner->schedule(
        [owner, text](float) {
            Toast* toast = Toast::getInstance();
            if (toast->isShowing()) return;  // another message first (saves not kept)
            owner->unschedule(WAIT_KEY);
            engine::Director* d = engine::Director::getInstance();
            const engine::Size size = d->getVisibleSize();
            const engine::Vec2 origin = d->getVisibleOrigin();
            toast->toast(text, engine::Vec2(origin.x + size.width / 2, origin.y + size.height * 0.45f),
                         engine::Size(std::min(size.width * 0.9f, 900.0f), 150));
        },
        WAIT_KEY);
}

void SoundNotice::forget() { shown = false; }
