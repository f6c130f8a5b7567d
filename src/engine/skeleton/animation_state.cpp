/*
 * Keeps per track one current entry and a queue of followers, advances them in time and poses a
 * skeleton from the current ones. Changes to the tracks only post events; dispatch delivers them
 * once the tracks are consistent, so listeners can call back in. Later tracks are applied over
 * earlier ones. The usual order per frame is update, then apply, which changes no playback state.
 */
#include "engine/skeleton/animation_state.h"

#include <cmath>

#include "engine/skeleton/animation_apply.h"

namespace engine {

namespace {
constexpr int kMaxTracks = 64;
constexpr int kMaxLoopEventsPerUpdate = 100;  // a huge dt on a tiny animation fires at most this many
}  // namespace

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {}

AnimationState::Track& AnimationState::track(int index) {
    // Growing the vector moves its tracks, so a Track reference obtained earlier is no longer
    // valid after this.
    if (static_cast<int>(tracks_.size()) <= index) tracks_.resize(index + 1);
    return tracks_[index];
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int trackIndex, const std::string& name, bool loop) {
    // Rejects bad indexes before track() could grow the vector: 0 to 63 are accepted.
    if (trackIndex < 0 || trackIndex >= kMaxTracks || !data_) return nullptr;
    const Animation* anim = data_->findAnimation(name);
    if (!anim) return nullptr;
    auto e = std::make_shared<TrackEntry>();
    e->trackIndex = trackIndex;
    e->animation = anim;
    e->animationName = name;
    e->loop = loop;
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::setAnimation(int trackIndex, const std::string& name, bool loop) {
    auto e = makeEntry(trackIndex, name, loop);
    if (!e) return nullptr;
    Track& t = track(trackIndex);
    if (t.current) post(Event::End, t.current);
    // Queued entries get an End although they never had a Start.
    for (auto& q : t.queue) post(Event::End, q);
    t.queue.clear();
    t.current = e;
    post(Event::Start, e);
    // Comes last, since a listener may add a track and so move the one t refers to. It may also
    // have replaced e by the time e is returned.
    dispatch();
    return e;
}

std::shared_ptr<TrackEntry> AnimationState::addAnimation(int trackIndex, const std::string& name, bool loop,
                                                         float delay) {
    auto e = makeEntry(trackIndex, name, loop);
    if (!e) return nullptr;
    Track& t = track(trackIndex);
    if (!t.current && t.queue.empty()) {
        t.current = e;
        // A negative time is the remaining wait: a delay of 2 starts at -2, and apply skips the
        // entry until it reaches 0. Start is posted now, not when the wait ends.
        if (delay > 0) e->time = -delay;  // waits before its first key
        post(Event::Start, e);
        dispatch();
        return e;
    }
    const TrackEntry& prev = t.queue.empty() ? *t.current : *t.queue.back();
    // Measured on the previous entry's own clock. After an animation of 2 seconds, a delay of 3
    // gives 3, -0.5 gives 1.5, and -5 gives -3, which is raised to 0.
    e->startAt = delay > 0 ? delay : prev.animation->duration + delay;
    if (e->startAt < 0) e->startAt = 0;
    t.queue.push_back(e);
    return e;
}

void AnimationState::clearTrack(int trackIndex) {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return;
    Track& t = tracks_[trackIndex];
    if (t.current) post(Event::End, t.current);
    for (auto& q : t.queue) post(Event::End, q);
    t.current.reset();
    t.queue.clear();
    dispatch();
}

void AnimationState::clearTracks() {
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        Track& t = tracks_[i];
        if (t.current) post(Event::End, t.current);
        for (auto& q : t.queue) post(Event::End, q);
        t.current.reset();
        t.queue.clear();
    }
    dispatch();
}

std::shared_ptr<const TrackEntry> AnimationState::getCurrent(int trackIndex) const {
    if (trackIndex < 0 || trackIndex >= static_cast<int>(tracks_.size())) return nullptr;
    return tracks_[trackIndex].current;
}

// Moves one entry forward by dt and posts a Complete for each end reached. ref is the shared
// pointer to the same entry, so the event keeps it alive after the track has let it go.
void AnimationState::advance(TrackEntry& e, double dt, const std::shared_ptr<TrackEntry>& ref) {
    double before = e.time;
    e.time += dt;
    if (e.time < 0) return;  // still in its initial delay
    double d = e.animation->duration;
    int completions = 0;
    if (e.loop) {
        if (d > 0) {
            // Counts the loop ends crossed: with a duration of 2, going from 1.5 to 4.5 gives
            // floor(2.25) - floor(0.75) = 2. A time still in the delay counts as no loops done.
            double loopsBefore = before < 0 ? 0 : std::floor(before / d);
            completions = static_cast<int>(std::floor(e.time / d) - loopsBefore);
        } else {
            completions = dt > 0 ? 1 : 0;
        }
    } else if (e.completedLoops == 0 && e.time >= d && (before < d || (d == 0 && dt >= 0))) {
        // Fires on the step that crosses the end, or on the first step when the duration is 0.
        // completedLoops stops a second firing.
        completions = 1;
    }
    // completedLoops is capped along with the events.
    if (completions > kMaxLoopEventsPerUpdate) completions = kMaxLoopEventsPerUpdate;
    for (int i = 0; i < completions; ++i) {
        ++e.completedLoops;
        post(Event::Complete, ref);
    }
}

void AnimationState::update(float dt) {
    if (!std::isfinite(dt) || dt < 0) return;
    float scaled = dt * timeScale_;
    // A negative or non-finite time scale leaves the tracks where they are.
    if (!std::isfinite(scaled) || scaled < 0) return;
    for (Track& t : tracks_) {
        if (!t.current) continue;
        double remaining = scaled;
        // Hand over to queued entries whose start time falls within this step.
        while (!t.queue.empty() && t.current->time + remaining >= t.queue.front()->startAt) {
            // Splits the step at the handover. At time 1.8 with a start at 2 and a step of 0.5,
            // the old entry gets 0.2 and the new one 0.3. The start may already have passed when
            // the entry was queued; max then keeps the old entry from running backwards.
            double used = std::max(0.0, t.queue.front()->startAt - t.current->time);
            advance(*t.current, used, t.current);
            remaining -= used;
            post(Event::End, t.current);
            t.current = t.queue.front();
            t.queue.erase(t.queue.begin());
            post(Event::Start, t.current);
        }
        advance(*t.current, remaining, t.current);
    }
    dispatch();
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Starting from the set-up pose clears what earlier calls left behind, so the result depends
    // only on the current entries.
    skeleton.setToSetupPose();
    for (const Track& t : tracks_) {
        if (!t.current || t.current->time < 0) continue;
        const TrackEntry& e = *t.current;
        double d = e.animation->duration;
        // A looping entry wraps: time 4.5 with duration 2 shows 0.5, and exactly 4 shows the first
        // moment again. A single play holds its final pose.
        double time = e.loop && d > 0 ? std::fmod(e.time, d) : std::min(e.time, d);
        applyAnimation(*e.animation, static_cast<float>(time), skeleton);
    }
    skeleton.updateWorldTransform();
}

void AnimationState::dispatch() {
    if (dispatching_) return;  // the outer call delivers what listeners add
    dispatching_ = true;
    // Walks by index and reads the size each time, because listeners may append and reallocate
    // events_. What they add is delivered in this same loop.
    for (std::size_t i = 0; i < events_.size(); ++i) {
        auto [ev, entry] = events_[i];  // copies: listeners may append to events_
        const Listener& l = ev == Event::Start ? onStart_ : ev == Event::Complete ? onComplete_ : onEnd_;
        if (l) {
            Listener copy = l;  // a listener may replace itself
            copy(*entry);
        }
    }
    events_.clear();
    dispatching_ = false;
}

}  // namespace engine
