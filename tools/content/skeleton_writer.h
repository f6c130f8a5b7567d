// Builds skeleton files in the widely used skeleton JSON layout, with a text atlas and
// one atlas page PNG packed from Cairo-drawn regions.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <vector>

#include "job.h"

namespace content::skel {

struct Region {
    std::string name;
    int w = 0, h = 0;
    std::function<void(cairo_t*, double w, double h)> draw;
};

struct Bone {
    std::string name, parent;  // parent empty for the root
    double x = 0, y = 0, rotation = 0, length = 0;
};

struct Slot {
    std::string name, bone, attachment;  // attachment shown in the set-up pose ("" = none)
};

struct Attachment {
    std::string slot, name;  // name is also the atlas region
    double x = 0, y = 0, rotation = 0;
    int w = 0, h = 0;
};

struct Skin {
    std::string name;
    std::vector<Attachment> attachments;
};

struct Key2 {
    double t, x, y;
};
struct Key1 {
    double t, v;
};
struct ColorKey {
    double t;
    unsigned rgba;
};
struct AttachKey {
    double t;
    std::string name;  // "" hides the slot
};

struct BoneTimeline {
    std::string bone;
    std::vector<Key1> rotate;
    std::vector<Key2> translate, scale;
};
struct SlotTimeline {
    std::string slot;
    std::vector<ColorKey> color;
    std::vector<AttachKey> attachment;
    bool steppedColor = false;
};

struct Animation {
    std::string name;
    std::vector<BoneTimeline> bones;
    std::vector<SlotTimeline> slots;
    BoneTimeline& bone(const std::string& name);
    SlotTimeline& slot(const std::string& name);
};

struct Skeleton {
    std::string name;              // file stem under spine/
    double width = 0, height = 0;  // bounds centred on the origin
    std::vector<Region> regions;
    std::vector<Bone> bones;
    std::vector<Slot> slots;
    std::vector<Skin> skins;
    std::vector<Animation> animations;
};

// Dense linear keys sampled from a motion function over [0, duration] (30 per second),
// so the motion keeps its easing with any reader.
std::vector<Key1> sample1(double duration, const std::function<double(double)>& f);
std::vector<Key2> sample2(double duration, const std::function<std::pair<double, double>(double)>& f);

// The JSON, the atlas and the page: spine/<name>.json, .atlas, .png.
std::vector<OutputFile> write(const Skeleton& s);

}  // namespace content::skel
