// Skeleton JSON from arbitrary bytes against a fixed atlas; whatever loads
// is posed with every animation at a few times.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace {
// Three regions that each take a different route through the atlas reader: a is trimmed (16 x 16
// kept of 20 x 20), b is stored rotated, c gives place and size in one bounds line.
const char* kAtlas =
    "page.png\nsize: 64,64\n"
    "a\n  xy: 0, 0\n  size: 16, 16\n  orig: 20, 20\n  offset: 2, 2\n"
    "b\n  rotate: true\n  xy: 16, 0\n  size: 16, 8\n"
    "c\n  bounds: 0, 32, 32, 32\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    engine::Atlas atlas;
    std::string error;
    engine::parseAtlas(kAtlas, std::strlen(kAtlas), atlas, error);
    auto skeletonData =
        engine::parseSkeletonJson(reinterpret_cast<const char*>(data), size, atlas, 1.0f, error);
    if (!skeletonData) return 0;
    engine::Skeleton skeleton(skeletonData);
    engine::AnimationState state(skeletonData);
    for (const engine::Skin& skin : skeletonData->skins) skeleton.setSkin(skin.name);
    int track = 0;
    for (const engine::Animation& anim : skeletonData->animations) {
        // Tracks go 0, 1, 2, 0, so the fourth animation (track 3) lands on track 0 while it is
        // still in use, and does not loop since 3 is odd.
        state.setAnimation(track % 3, anim.name, track % 2 == 0);
        state.addAnimation(track % 3, anim.name, false, 0);
        for (int i = 0; i < 4; ++i) {
            state.update(0.13f);
            state.apply(skeleton);
        }
        // Stops after the 21st animation, which bounds a run at 84 updates however many the input
        // declares.
        if (++track > 20) break;
    }
    return 0;
}
