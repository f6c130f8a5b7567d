#pragma once
// Tracks of animations playing on a skeleton, with queued follow-ups, a time
// scale and start / complete / end listeners.
//
// Listeners: start when an entry becomes the current one of its track;
// complete at the end of every loop of a looping entry, and once when a
// single play reaches its end; end when an entry is replaced, cleared or
// followed by a queued one. Listeners run after the state has been updated
// (never in the middle of it), so they may set or add animations.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton.h"

namespace engine {

struct TrackEntry {
    int trackIndex = 0;
    const Animation* animation = nullptr;
    std::string animationName;
    bool loop = false;
    double time = 0;  // seconds played (scaled time); double so that many small steps add up exactly enough
    double startAt = 0;  // queued entries: the previous entry's time at which this one starts
    int completedLoops = 0;
};

class AnimationState {
public:
    using Listener = std::function<void(const TrackEntry&)>;

    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    // Plays an animation on a track at once, replacing what plays there and
    // dropping the queue. Null (and nothing changes) for an unknown name.
    std::shared_ptr<TrackEntry> setAnimation(int track, const std::string& name, bool loop);
    // Queues an animation after the last one of the track. delay > 0: start
    // that many seconds after the previous entry starts; delay <= 0: at the
    // previous entry's duration plus delay. On an empty track it starts now.
    std::shared_ptr<TrackEntry> addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();
    std::shared_ptr<const TrackEntry> getCurrent(int track) const;

    void setTimeScale(float scale) { timeScale_ = scale; }
    float getTimeScale() const { return timeScale_; }

    // Advances every track by dt * time scale and fires the listeners.
    void update(float dt);
    // Poses the skeleton: set-up pose, then every track in index order.
    void apply(Skeleton& skeleton) const;

    void setStartListener(Listener l) { onStart_ = std::move(l); }
    void setCompleteListener(Listener l) { onComplete_ = std::move(l); }
    void setEndListener(Listener l) { onEnd_ = std::move(l); }

private:
    enum class Event { Start, Complete, End };
    struct Track {
        std::shared_ptr<TrackEntry> current;
        std::vector<std::shared_ptr<TrackEntry>> queue;
    };

    std::shared_ptr<TrackEntry> makeEntry(int track, const std::string& name, bool loop);
    Track& track(int index);
    void advance(TrackEntry& e, double dt, const std::shared_ptr<TrackEntry>& ref);
    void post(Event ev, std::shared_ptr<TrackEntry> e) { events_.push_back({ev, std::move(e)}); }
    void dispatch();

    std::shared_ptr<const SkeletonData> data_;
    std::vector<Track> tracks_;
    float timeScale_ = 1.0f;
    Listener onStart_, onComplete_, onEnd_;
    std::vector<std::pair<Event, std::shared_ptr<TrackEntry>>> events_;
    bool dispatching_ = false;
};

}  // namespace engine
