// Atlas and skeleton files, posing by every timeline kind, skins, tracks
// and their listeners.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/skeleton/animation_state.h"
#include "engine/skeleton/atlas.h"
#include "engine/skeleton/skeleton.h"
#include "engine/skeleton/skeleton_data.h"

namespace {

using namespace engine;

// One page with four regions in two spellings: separate xy, size, orig and offset lines, or the
// combined bounds and offsets. body_eye is both turned and trimmed, and arm leaves out its offsets
// so that the defaults get used. Several tests below repeat these numbers, so a change here must
// be carried over to them.
const char* kAtlas =
    "\n"
    "toy.png\n"
    "size: 64,64\n"
    "format: RGBA8888\n"
    "filter: Linear,Linear\n"
    "repeat: none\n"
    "body\n"
    "  rotate: false\n"
    "  xy: 0, 0\n"
    "  size: 20, 20\n"
    "  orig: 20, 20\n"
    "  offset: 0, 0\n"
    "  index: -1\n"
    "body_eye\n"
    "  rotate: true\n"
    "  xy: 20, 0\n"
    "  size: 20, 10\n"
    "  orig: 24, 12\n"
    "  offset: 2, 1\n"
    "  index: -1\n"
    "arm\n"
    "  bounds: 0, 20, 40, 8\n"
    "arm2\n"
    "  bounds: 0, 30, 40, 8\n"
    "  offsets: 0, 0, 40, 8\n";

// A chain of three bones, root, arm at x 10 and hand 50 further along, with one small animation
// for each timeline kind, so a test can pose one property alone. Keys may leave values out: the
// first translate key means 0, 0 and the first scale key 1, 1. The eye skin reuses the slot and
// attachment name "body" but points at another region through "path".
const char* kSkeleton = R"({
  "skeleton": { "width": 120, "height": 80 },
  "bones": [
    { "name": "root" },
    { "name": "arm", "parent": "root", "x": 10, "length": 50 },
    { "name": "hand", "parent": "arm", "x": 50 }
  ],
  "slots": [
    { "name": "body", "bone": "root", "attachment": "body" },
    { "name": "armSlot", "bone": "arm", "attachment": "arm", "color": "ffffffff" }
  ],
  "skins": {
    "default": {
      "body": { "body": { "width": 20, "height": 20 } },
      "armSlot": { "arm": { "x": 20, "width": 40, "height": 8 }, "arm2": { "x": 20, "width": 40, "height": 8 } }
    },
    "eye": { "body": { "body": { "path": "body_eye", "width": 24, "height": 12 } } }
  },
  "animations": {
    "rotate_linear": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 1, "angle": 90 } ] } } },
    "rotate_stepped": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": "stepped" }, { "time": 1, "angle": 90 } ] } } },
    "rotate_curve": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 0, "curve": [0.5, 0, 1, 0.5] }, { "time": 1, "angle": 90 } ] } } },
    "rotate_wrap": { "bones": { "arm": { "rotate": [ { "time": 0, "angle": 170 }, { "time": 1, "angle": -170 } ] } } },
    "translate": { "bones": { "arm": { "translate": [ { "time": 0 }, { "time": 2, "x": 20, "y": -10 } ] } } },
    "scale": { "bones": { "arm": { "scale": [ { "time": 0 }, { "time": 1, "x": 2, "y": 0.5 } ] } } },
    "color": { "slots": { "armSlot": { "color": [ { "time": 0, "color": "ff000000" }, { "time": 1, "color": "0000ffff" } ] } } },
    "attach": { "slots": { "armSlot": { "attachment": [ { "time": 0, "name": "arm" }, { "time": 0.5, "name": "arm2" }, { "time": 1, "name": null } ] } } },
    "loop": { "bones": { "root": { "rotate": [ { "time": 0, "angle": 0 }, { "time": 0.5, "angle": 10 } ] } } }
  }
})";

// Parses the atlas anew on each call, because it is moved into the skeleton data. Returns null
// when the JSON is refused, with the reason in errorOut if the caller passed one. The atlas in use
// is kAtlas whatever JSON is given, so region names are looked up there.
std::shared_ptr<SkeletonData> loadToy(std::string* errorOut = nullptr, const char* json = kSkeleton) {
    Atlas atlas;
    std::string error;
    EXPECT_TRUE(parseAtlas(kAtlas, std::strlen(kAtlas), atlas, error)) << error;
    auto data = parseSkeletonJson(json, std::strlen(json), std::move(atlas), 1.0f, error);
    if (errorOut) *errorOut = error;
    return data;
}

TEST(Atlas, ReadsPagesAndBothRegionSpellings) {
    Atlas a;
    std::string error;
    ASSERT_TRUE(parseAtlas(kAtlas, std::strlen(kAtlas), a, error)) << error;
    ASSERT_EQ(a.pages.size(), 1u);
    EXPECT_EQ(a.pages[0].name, "toy.png");
    EXPECT_EQ(a.pages[0].width, 64);
    ASSERT_EQ(a.regions.size(), 4u);
    const AtlasRegion* eye = a.findRegion("body_eye");
    ASSERT_NE(eye, nullptr);
    // "rotate: true" is read as 90 degrees. Width and height keep the upright size, 20 x 10,
    // although the region covers 10 x 20 pixels in the page.
    EXPECT_EQ(eye->degrees, 90);
    EXPECT_EQ(eye->x, 20);
    EXPECT_EQ(eye->width, 20);
    EXPECT_EQ(eye->originalWidth, 24);
    EXPECT_EQ(eye->offsetY, 1);
    const AtlasRegion* arm = a.findRegion("arm");
    ASSERT_NE(arm, nullptr);
    // bounds packs x, y, width and height into one line: 0, 20, 40, 8.
    EXPECT_EQ(arm->y, 20);
    EXPECT_EQ(arm->width, 40);
    EXPECT_EQ(arm->originalWidth, 40);  // no orig: the packed size
}

// A blank line closes a page, and the next plain line names a new page instead of a region.
TEST(Atlas, SeveralPages) {
    const char* text =
        "a.png\nsize: 8,8\nr1\n  xy: 0,0\n  size: 4,4\n\nb.png\nsize: 8,8\nr2\n  xy: 4,4\n  size: 4,4\n";
    Atlas a;
    std::string error;
    ASSERT_TRUE(parseAtlas(text, std::strlen(text), a, error)) << error;
    ASSERT_EQ(a.pages.size(), 2u);
    // Regions refer to their page by its index in pages, counted from 0, so b.png is 1.
    EXPECT_EQ(a.findRegion("r2")->page, 1);
}

TEST(Atlas, BadInputNamesTheLine) {
    struct Case {
        // A std::string rather than a C string, since the last case holds a NUL: its length of 17
        // is 16 characters plus that NUL, which a plain literal would lose.
        std::string text;
        const char* expect;
    };
    const Case cases[] = {
        {"", "no page"},
        {"size: 4,4\n", "line 1"},
        {"p.png\nr\n  xy: a, b\n", "line 3: bad xy"},
        {"p.png\nr\n  rotate: 45\n", "line 3: rotate"},
        {"p.png\nr\n  size: -4, 2\n", "bad size"},
        {std::string("p.png\nr\n  xy: 0,\0", 17), "NUL"},
    };
    for (const Case& c : cases) {
        Atlas a;
        std::string error;
        EXPECT_FALSE(parseAtlas(c.text.data(), c.text.size(), a, error)) << c.text;
        // Looks for a part of the message, so the wording around it may change, but the line
        // number, counted from 1, and the reason must stay.
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

TEST(SkeletonData, ReadsSetupAndSize) {
    auto d = loadToy();
    ASSERT_TRUE(d);
    EXPECT_FLOAT_EQ(d->width, 120);
    EXPECT_FLOAT_EQ(d->height, 80);
    EXPECT_EQ(d->bones.size(), 3u);
    // Parents are stored as indices into bones: hand is bone 2 and its parent arm is bone 1.
    EXPECT_EQ(d->bones[2].parent, 1);
    EXPECT_EQ(d->slots.size(), 2u);
    EXPECT_EQ(d->skins.size(), 2u);
    // The duration comes from the time of the last key, here 2.
    EXPECT_FLOAT_EQ(d->findAnimation("translate")->duration, 2);
}

TEST(SkeletonData, RegionQuadAndTextureCorners) {
    auto d = loadToy();
    ASSERT_TRUE(d);
    // arm: 40 x 8 centred at x = 20 on its bone.
    const RegionAttachment* arm = d->skins[0].find(d->findSlot("armSlot"), "arm");
    ASSERT_NE(arm, nullptr);
    // Corners run lower left, lower right, upper right, upper left, as x, y pairs in bone space: x
    // is 20 ± 20 and y is 0 ± 4.
    const float quad[8] = {0, -4, 40, -4, 40, 4, 0, 4};
    // Page pixels, not 0 to 1. y grows downward in the page, so the lower edge of the quad reads
    // row 28 (20 + 8) and the upper edge row 20.
    const float tex[8] = {0, 28, 40, 28, 40, 20, 0, 20};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(arm->offset[i], quad[i], 1e-4) << i;
        EXPECT_NEAR(arm->texCoords[i], tex[i], 1e-4) << i;
    }
    // body_eye: trimmed (20 x 10 inside 24 x 12 at offset 2, 1) and stored
    // turned clockwise, so it spans 10 x 20 pixels from (20, 0) in the page.
    const RegionAttachment* eye = d->findSkin("eye")->find(d->findSlot("body"), "body");
    ASSERT_NE(eye, nullptr);
    // The untrimmed 24 x 12 rectangle is centred on the bone and starts at -12, -6. The offset 2,
    // 1 moves the visible part to -10, -5, and its 20 x 10 size ends it at 10, 5.
    const float eyeQuad[8] = {-10, -5, 10, -5, 10, 5, -10, 5};
    // Because the region is stored turned, the quad's lower edge runs down the page from (20, 0)
    // to (20, 20) instead of across it.
    const float eyeTex[8] = {20, 0, 20, 20, 30, 20, 30, 0};
    for (int i = 0; i < 8; ++i) {
        EXPECT_NEAR(eye->offset[i], eyeQuad[i], 1e-4) << i;
        EXPECT_NEAR(eye->texCoords[i], eyeTex[i], 1e-4) << i;
    }
}

// Each case breaks one rule, and the message has to name the culprit, such as the missing parent
// or bone, so that an author can find it in the file.
TEST(SkeletonData, BadFilesAreRefusedWithAReason) {
    struct Case {
        const char* json;
        const char* expect;
    };
    const Case cases[] = {
        {"", "JSON error"},
        {"{\"bones\": [", "JSON error"},
        {"[]", "not an object"},
        {"{}", "bones"},
        {R"({"bones":[{"name":"a"},{"name":"b","parent":"zz"}]})", "parent 'zz'"},
        {R"({"bones":[{"name":"a"},{"name":"b"}]})", "no parent"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"x"}]})", "unknown bone 'x'"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a","color":"zz"}]})", "bad colour"},
        {R"({"bones":[{"name":"a"}],"slots":[{"name":"s","bone":"a"}],"skins":{"default":{"s":{"nope":{}}}}})",
         "region 'nope'"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"time":1},{"time":0.5}]}}}}})",
         "must not decrease"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"q":{}}}}})", "unknown bone 'q'"},
        {R"({"bones":[{"name":"a"}],"animations":{"x":{"bones":{"a":{"rotate":[{"curve":"wobbly"}]}}}}})",
         "unknown curve"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(loadToy(&error, c.json)) << c.json;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.json << " -> " << error;
    }
}

TEST(SkeletonData, DeepNestingDoesNotExhaustTheStack) {
    // A parser that recurses once per bracket would need 200000 nested calls here. The input must
    // come back as an ordinary failure, not end the process.
    std::string json(200000, '[');
    std::string error;
    Atlas atlas;
    EXPECT_FALSE(parseSkeletonJson(json.data(), json.size(), atlas, 1.0f, error));
}

// Pose of bone "arm" (or slot "armSlot") with one animation at a time.
struct PoseCase {
    const char* animation;
    float time;
    // Expected local values with the set-up pose included: an arm that no timeline touches reads
    // rotation 0, x 10, y 0 and scale 1, 1.
    float rotation, x, y, scaleX, scaleY;
};

TEST(SkeletonAnimation, TimelinesPoseBonesAtChosenTimes) {
    auto d = loadToy();
    ASSERT_TRUE(d);
    // The curve (0.5, 0, 1, 0.5) starts slowly: at half time well below half way.
    Curve slow{Curve::Kind::Bezier, 0.5f, 0, 1, 0.5f};
    const PoseCase cases[] = {
        {"rotate_linear", 0, 0, 10, 0, 1, 1},
        {"rotate_linear", 0.5f, 45, 10, 0, 1, 1},
        {"rotate_linear", 1, 90, 10, 0, 1, 1},
        {"rotate_linear", 5, 90, 10, 0, 1, 1},  // past the end: last key
        {"rotate_stepped", 0.99f, 0, 10, 0, 1, 1},
        {"rotate_stepped", 1, 90, 10, 0, 1, 1},
        {"rotate_curve", 0.5f, 90 * slow.apply(0.5f), 10, 0, 1, 1},
        {"rotate_wrap", 0.5f, 180, 10, 0, 1, 1},  // the short way across ±180
        {"translate", 1, 0, 20, -5, 1, 1},        // added to the set-up x of 10
        {"scale", 0.5f, 0, 10, 0, 1.5f, 0.75f},
    };
    // The rotate_curve case computes its expected angle with the same Curve code, so it would also
    // pass if both were linear. This bound rules that out, as a linear curve gives 0.5.
    EXPECT_LT(slow.apply(0.5f), 0.4f);
    for (const PoseCase& c : cases) {
        // A new skeleton and state for each case, so no pose or track time carries over from the
        // one before.
        Skeleton sk(d);
        AnimationState state(d);
        state.setAnimation(0, c.animation, false);
        // update() moves the track time in a single jump and apply() then writes the pose. Halfway
        // through translate, at 1 of 2 s, the offset is 10, -5, which gives x = 10 + 10 = 20.
        state.update(c.time);
        state.apply(sk);
        const Bone& arm = sk.bones()[1];
        // Compares angles modulo a full turn. From 170 to -170 the short way is 20 degrees, so the
        // middle is 180, and a result of -180 is the same pose.
        EXPECT_NEAR(std::remainder(arm.rotation - c.rotation, 360.0f), 0, 0.01)
            << c.animation << " @" << c.time;
        EXPECT_NEAR(arm.x, c.x, 1e-3) << c.animation << " @" << c.time;
        EXPECT_NEAR(arm.y, c.y, 1e-3) << c.animation << " @" << c.time;
        EXPECT_NEAR(arm.scaleX, c.scaleX, 1e-3) << c.animation << " @" << c.time;
        EXPECT_NEAR(arm.scaleY, c.scaleY, 1e-3) << c.animation << " @" << c.time;
    }
}

TEST(SkeletonAnimation, WorldTransformsFollowTheHierarchy) {
    auto d = loadToy();
    Skeleton sk(d);
    AnimationState state(d);
    state.setAnimation(0, "rotate_linear", false);
    state.update(1);
    // Nothing else is called before the world position is read, so apply() must also bring the
    // world transforms up to date.
    state.apply(sk);
    const Bone& hand = sk.bones()[2];
    EXPECT_NEAR(hand.worldX, 10, 1e-3);  // the arm turned 90° up, the hand 50 along it
    EXPECT_NEAR(hand.worldY, 50, 1e-3);
}

TEST(SkeletonAnimation, SlotColourAndAttachmentTimelines) {
    auto d = loadToy();
    int slot = d->findSlot("armSlot");
    Skeleton sk(d);
    AnimationState state(d);
    state.setAnimation(0, "color", false);
    state.update(0.25f);
    state.apply(sk);
    // Colours are written as RRGGBBAA and blend per channel: a quarter of the way from ff000000 to
    // 0000ffff, red has fallen to 0.75 while blue and alpha have risen to 0.25.
    EXPECT_NEAR(sk.slots()[slot].color.r, 0.75, 1e-3);
    EXPECT_NEAR(sk.slots()[slot].color.b, 0.25, 1e-3);
    EXPECT_NEAR(sk.slots()[slot].color.a, 0.25, 1e-3);

    struct {
        float time;
        const char* attachment;  // null: none
    } keys[] = {{0.1f, "arm"}, {0.5f, "arm2"}, {0.9f, "arm2"}, {1.0f, nullptr}};
    for (auto& k : keys) {
        Skeleton s2(d);
        AnimationState st(d);
        st.setAnimation(0, "attach", false);
        st.update(k.time);
        st.apply(s2);
        const RegionAttachment* a = s2.slots()[slot].attachment;
        if (k.attachment) {
            ASSERT_NE(a, nullptr) << k.time;
            EXPECT_EQ(a->name, k.attachment) << k.time;
        } else {
            EXPECT_EQ(a, nullptr) << k.time;
        }
    }
}

TEST(SkeletonAnimation, SkinsSwitchAttachments) {
    auto d = loadToy();
    Skeleton sk(d);
    int body = d->findSlot("body");
    ASSERT_NE(sk.slots()[body].attachment, nullptr);
    // Compares the region's name, because the attachment is called "body" in both skins and would
    // not show the switch.
    EXPECT_EQ(sk.slots()[body].attachment->region->name, "body");
    EXPECT_TRUE(sk.setSkin("eye"));
    EXPECT_EQ(sk.slots()[body].attachment->region->name, "body_eye");
    // Slots the skin does not cover fall back to the default skin.
    EXPECT_EQ(sk.slots()[d->findSlot("armSlot")].attachment->region->name, "arm");
    // A failed switch returns false and leaves the current skin in place.
    EXPECT_FALSE(sk.setSkin("missing"));
    EXPECT_EQ(sk.skinName(), "eye");
    EXPECT_TRUE(sk.setSkin("default"));
    EXPECT_EQ(sk.slots()[body].attachment->region->name, "body");
}

// Gathers the three kinds of track event in one log, so tests can check their order as well as
// their number. The listeners hold a pointer to this object, so it must not move or go away while
// the state can still call them.
struct Recorder {
    std::vector<std::string> log;
    void attach(AnimationState& s) {
        s.setStartListener([this](const TrackEntry& e) { log.push_back("start " + e.animationName); });
        s.setCompleteListener([this](const TrackEntry& e) { log.push_back("complete " + e.animationName); });
        s.setEndListener([this](const TrackEntry& e) { log.push_back("end " + e.animationName); });
    }
    int count(const std::string& what) const {
        return static_cast<int>(std::count(log.begin(), log.end(), what));
    }
};

TEST(AnimationTracks, CompletionFiresEveryLoopScaledByTimeScale) {
    auto d = loadToy();
    AnimationState state(d);
    Recorder r;
    r.attach(state);
    state.setTimeScale(2);
    state.setAnimation(0, "loop", true);  // 0.5 s long: 0.25 s of real time per loop
    // The start event fires inside setAnimation, before any update.
    EXPECT_EQ(r.log, std::vector<std::string>{"start loop"});
    for (int i = 0; i < 14; ++i) state.update(1.0f / 60);  // 0.233 s
    EXPECT_EQ(r.count("complete loop"), 0);
    // The fifteenth step brings the track time to 0.25 x 2 = 0.5, the animation's length: reaching
    // the end completes the loop, without having to pass it.
    state.update(1.0f / 60);  // 0.25 s
    EXPECT_EQ(r.count("complete loop"), 1);
    for (int i = 0; i < 45; ++i) state.update(1.0f / 60);  // 1 s in all
    // 60 steps make 1 s, or 2 s of track time, and 2 / 0.5 = 4 loops. Looping does not raise the
    // end event, which comes when another animation takes over the track.
    EXPECT_EQ(r.count("complete loop"), 4);
    EXPECT_EQ(r.count("end loop"), 0);
}

TEST(AnimationTracks, SinglePlayCompletesOnceAndEndsWhenReplaced) {
    auto d = loadToy();
    AnimationState state(d);
    Recorder r;
    r.attach(state);
    state.setTimeScale(0.5f);
    state.setAnimation(0, "rotate_linear", false);  // 1 s long: 2 s of real time
    // 119 steps at half speed reach about 0.992 s of track time, just short of the 1 s length.
    for (int i = 0; i < 119; ++i) state.update(1.0f / 60);
    EXPECT_EQ(r.count("complete rotate_linear"), 0);
    for (int i = 0; i < 120; ++i) state.update(1.0f / 60);
    EXPECT_EQ(r.count("complete rotate_linear"), 1);
    EXPECT_EQ(r.count("end rotate_linear"), 0);  // holds its last pose
    state.setAnimation(0, "loop", true);
    // The order matters: the old animation's end is reported before the new one's start.
    EXPECT_EQ(r.log, (std::vector<std::string>{"start rotate_linear", "complete rotate_linear",
                                               "end rotate_linear", "start loop"}));
}

TEST(AnimationTracks, QueuedAnimationFollowsAndListenersMayRestart) {
    auto d = loadToy();
    AnimationState state(d);
    Recorder r;
    r.attach(state);
    state.setAnimation(0, "rotate_linear", false);
    state.addAnimation(0, "loop", true, 0);  // after rotate_linear's 1 s
    for (int i = 0; i < 59; ++i) state.update(1.0f / 60);
    EXPECT_EQ(state.getCurrent(0)->animationName, "rotate_linear");
    // 59 steps left the track at about 0.983 s. This double step carries it past 1 s, so the
    // queued entry takes over within a single update.
    state.update(2.0f / 60);
    EXPECT_EQ(state.getCurrent(0)->animationName, "loop");
    EXPECT_EQ(r.count("end rotate_linear"), 1);
    EXPECT_EQ(r.count("start loop"), 1);

    // A completion listener that plays the animation again (three plays in a row).
    AnimationState s2(d);
    int plays = 0;
    s2.setCompleteListener([&](const TrackEntry& e) {
        // Replaces the entry whose completion is being reported, from inside update(), so the
        // state must cope with its track changing during the call. Completions 1 and 2 restart the
        // animation and the third does not.
        if (++plays < 3) s2.setAnimation(0, "rotate_linear", false);
    });
    s2.setAnimation(0, "rotate_linear", false);
    // 400 steps are about 6.7 s, time for six plays of 1 s, so a count of 3 shows that the
    // listener stopped the restarts and not the clock.
    for (int i = 0; i < 400; ++i) s2.update(1.0f / 60);
    EXPECT_EQ(plays, 3);
}

TEST(AnimationTracks, UnknownAnimationChangesNothing) {
    auto d = loadToy();
    AnimationState state(d);
    // An unknown name returns null and leaves the track empty. A negative track index is refused
    // in the same way.
    EXPECT_EQ(state.setAnimation(0, "nope", true), nullptr);
    EXPECT_EQ(state.getCurrent(0), nullptr);
    EXPECT_EQ(state.setAnimation(-1, "loop", true), nullptr);
}

TEST(AnimationTracks, HigherTracksOverrideLowerOnes) {
    auto d = loadToy();
    Skeleton sk(d);
    AnimationState state(d);
    // Both animations drive the arm bone but different properties of it. Tracks are applied from
    // low to high, and each writes just what its animation has timelines for, so rotation 90 from
    // track 0 and x = 10 + 10 from track 1 end up in one pose.
    state.setAnimation(0, "rotate_linear", false);
    state.setAnimation(1, "translate", false);
    state.update(1);
    state.apply(sk);
    EXPECT_NEAR(sk.bones()[1].rotation, 90, 1e-3);  // track 0 still applies what track 1 leaves alone
    EXPECT_NEAR(sk.bones()[1].x, 20, 1e-3);
}

}  // namespace
