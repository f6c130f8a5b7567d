/*
 * Poses a skeleton as an animation has it at time t. Each timeline finds its last frame at or
 * before t, blends towards the next one along the frame's curve, and writes the result to its
 * target bone or slot. Bone values are combined with those in SkeletonData, while colours and
 * attachments replace what the slot had. Time is not wrapped here: past the last frame its values
 * hold.
 */
#include "engine/skeleton/animation_apply.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Index of the last frame whose time is <= t, or -1 when t is before the first.
int frameAt(const std::vector<Timeline::Frame>& frames, float t) {
    // Needs frames sorted by time. For times 0, 1, 2 and t = 1 the search stops at index 2, giving
    // frame 1; of frames with equal times the last wins.
    auto it = std::upper_bound(frames.begin(), frames.end(), t,
                               [](float value, const Timeline::Frame& f) { return value < f.time; });
    return static_cast<int>(it - frames.begin()) - 1;
}

// The eased blend fraction between frame i and i + 1 at time t.
float fraction(const std::vector<Timeline::Frame>& frames, int i, float t) {
    const Timeline::Frame& f = frames[i];
    const Timeline::Frame& n = frames[i + 1];
    float span = n.time - f.time;
    // Frame i + 1 must exist. The test avoids dividing by zero when both frames share a time.
    float linear = span > 0 ? (t - f.time) / span : 1.0f;
    return f.curve.apply(linear);
}

}  // namespace

void applyAnimation(const Animation& anim, float t, Skeleton& skeleton) {
    const SkeletonData& data = skeleton.data();
    for (const Timeline& tl : anim.timelines) {
        const auto& frames = tl.frames;
        int i = frameAt(frames, t);
        // A timeline that has not started leaves its target as it was.
        if (i < 0) continue;
        bool last = i + 1 >= static_cast<int>(frames.size());
        float k = last ? 0.0f : fraction(frames, i, t);
        auto lerp = [&](int c) {
            return last ? frames[i].v[c] : frames[i].v[c] + (frames[i + 1].v[c] - frames[i].v[c]) * k;
        };

        switch (tl.type) {
            case Timeline::Type::Rotate: {
                float angle = frames[i].v[0];
                if (!last) {
                    float delta = frames[i + 1].v[0] - angle;
                    // From 350 to 10 the difference is -340, which becomes 20, so halfway the
                    // angle is 360 and not 180.
                    delta -= 360.0f * std::round(delta / 360.0f);  // the short way round
                    angle += delta * k;
                }
                Bone& b = skeleton.bones()[tl.target];
                // Built from the skeleton's data rather than the bone's current value, so applying
                // again does not add up.
                b.rotation = data.bones[tl.target].rotation + angle;
                break;
            }
            case Timeline::Type::Translate: {
                Bone& b = skeleton.bones()[tl.target];
                b.x = data.bones[tl.target].x + lerp(0);
                b.y = data.bones[tl.target].y + lerp(1);
                break;
            }
            case Timeline::Type::Scale: {
                Bone& b = skeleton.bones()[tl.target];
                b.scaleX = data.bones[tl.target].scaleX * lerp(0);
                b.scaleY = data.bones[tl.target].scaleY * lerp(1);
                break;
            }
            case Timeline::Type::Color: {
                Slot& s = skeleton.slots()[tl.target];
                s.color = {lerp(0), lerp(1), lerp(2), lerp(3)};
                break;
            }
            case Timeline::Type::Attachment: {
                Slot& s = skeleton.slots()[tl.target];
                const std::string& name = frames[i].name;
                // Names are not blended: the attachment switches when its frame is reached, and an
                // empty name clears the slot.
                s.attachment = name.empty() ? nullptr : skeleton.findAttachment(tl.target, name);
                break;
            }
        }
    }
}

}  // namespace engine
