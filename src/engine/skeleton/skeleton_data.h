#pragma once
// The set-up data of a skeleton as read from its JSON file: bones, slots,
// skins with region attachments, animations. Immutable once loaded and
// shared by every skeleton made from it. Lengths in points (already
// multiplied by the load scale), angles in degrees, y up, colours 0..1.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/atlas.h"

namespace engine {

struct SkeletonColor {
    float r = 1, g = 1, b = 1, a = 1;
};

struct BoneData {
    std::string name;
    int parent = -1;  // index into SkeletonData::bones, always before this bone
    float length = 0;
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
};

struct SlotData {
    std::string name;
    int bone = 0;
    SkeletonColor color;
    std::string attachment;  // set-up attachment name; empty = none
    bool additive = false;   // "blend": "additive"
};

struct RegionAttachment {
    std::string name;
    const AtlasRegion* region = nullptr;  // points into SkeletonData::atlas
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    SkeletonColor color;
    // The quad in bone space, counter-clockwise from bottom-left (x, y pairs),
    // and the matching texture coordinates in page pixels (y down).
    float offset[8] = {};
    float texCoords[8] = {};
};

struct Skin {
    std::string name;
    // (slot index, attachment name) -> attachment
    std::map<std::pair<int, std::string>, RegionAttachment> attachments;
    const RegionAttachment* find(int slot, const std::string& name) const;
};

struct Curve {
    enum class Kind { Linear, Stepped, Bezier };
    Kind kind = Kind::Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    // Eased fraction for a linear fraction t in [0, 1].
    float apply(float t) const;
};

struct Timeline {
    enum class Type { Rotate, Translate, Scale, Color, Attachment };
    Type type = Type::Rotate;
    int target = 0;  // bone index, or slot index for Color and Attachment
    struct Frame {
        float time = 0;
        float v[4] = {0, 0, 0, 0};  // angle | x, y | x, y | r, g, b, a
        std::string name;           // attachment name; empty = none
        Curve curve;                // towards the next frame
    };
    std::vector<Frame> frames;  // sorted by time
};

struct Animation {
    std::string name;
    float duration = 0;  // seconds: the time of the last key
    std::vector<Timeline> timelines;
};

struct SkeletonData {
    float width = 0, height = 0;  // the skeleton's bounding size as exported
    std::vector<BoneData> bones;
    std::vector<SlotData> slots;
    std::vector<Skin> skins;  // skins[0] is "default" (possibly empty)
    std::vector<Animation> animations;
    Atlas atlas;

    int findBone(const std::string& name) const;
    int findSlot(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Animation* findAnimation(const std::string& name) const;
};

// Parses skeleton JSON, resolving region attachments against the atlas
// (which is moved into the result). Positions and sizes are multiplied by
// scale. On failure returns null and sets error to a short description.
std::shared_ptr<SkeletonData> parseSkeletonJson(const char* text, std::size_t size, Atlas atlas, float scale,
                                                std::string& error);

}  // namespace engine
