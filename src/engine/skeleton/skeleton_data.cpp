/*
 * Looks up parts of loaded skeleton data by name and eases the time between two animation keys.
 * The lookups are linear scans in which the first match wins, apart from the map search in a skin;
 * index lookups answer -1 and pointer lookups null when nothing fits. Returned pointers go into
 * the data, so they last no longer than it does.
 */
#include "engine/skeleton/skeleton_data.h"

#include <algorithm>

namespace engine {

const RegionAttachment* Skin::find(int slot, const std::string& name) const {
    auto it = attachments.find({slot, name});
    return it == attachments.end() ? nullptr : &it->second;
}

float Curve::apply(float t) const {
    t = std::clamp(t, 0.0f, 1.0f);
    if (kind == Kind::Linear) return t;
    // Holds the earlier key until the very end: 0.99 still gives 0.
    if (kind == Kind::Stepped) return t >= 1.0f ? 1.0f : 0.0f;
    // Cubic Bezier from (0,0) to (1,1) with control points (cx1,cy1), (cx2,cy2):
    // find the parameter whose x is t by bisection (x is monotonic for
    // control x in [0,1]), then return its y.
    auto bez = [](float p1, float p2, float s) {
        float u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    float lo = 0, hi = 1;
    // Halving the range 24 times leaves a width of about 6e-8, near the precision of a float.
    for (int i = 0; i < 24; ++i) {
        float mid = (lo + hi) * 0.5f;
        if (bez(cx1, cx2, mid) < t)
            lo = mid;
        else
            hi = mid;
    }
    // With control points (0.25, 1) and (0.75, 1), t = 0.5 is met at parameter 0.5 and the result
    // is 0.875.
    return bez(cy1, cy2, (lo + hi) * 0.5f);
}

int SkeletonData::findBone(const std::string& name) const {
    for (std::size_t i = 0; i < bones.size(); ++i)
        if (bones[i].name == name) return static_cast<int>(i);
    return -1;
}

int SkeletonData::findSlot(const std::string& name) const {
    for (std::size_t i = 0; i < slots.size(); ++i)
        if (slots[i].name == name) return static_cast<int>(i);
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const Skin& s : skins)
        if (s.name == name) return &s;
    return nullptr;
}

const Animation* SkeletonData::findAnimation(const std::string& name) const {
    for (const Animation& a : animations)
        if (a.name == name) return &a;
    return nullptr;
}

}  // namespace engine
