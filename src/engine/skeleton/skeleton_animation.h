#pragma once
// A node that plays a skeletal animation loaded from a skeleton JSON file
// and a text atlas (with its page images beside the atlas). The skeleton's
// origin is the node's origin; its content size is the skeleton data's
// width and height. Drawn with the node's transform, opacity and colour.
// Files that cannot be read or parsed are reported in one line and give an
// empty node (every call is then harmless, setAnimation returns null).
// Loaded data is shared between nodes made from the same files and scale.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/render/renderer.h"
#include "engine/skeleton/animation_state.h"

namespace engine {

class Texture2D;

class SkeletonAnimation : public Node {
public:
    using Listener = std::function<void(TrackEntry* entry)>;

    static SkeletonAnimation* createWithJsonFile(const std::string& jsonFile, const std::string& atlasFile,
                                                 float scale = 1.0f);
    ~SkeletonAnimation() override;

    bool isLoaded() const { return skeleton_ != nullptr; }
    // Null when not loaded.
    const SkeletonData* getSkeletonData() const { return data_.get(); }
    Skeleton* getSkeleton() const { return skeleton_.get(); }
    AnimationState* getState() const { return state_.get(); }

    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay = 0);
    TrackEntry* getCurrent(int track = 0) const;
    void clearTrack(int track = 0);
    void clearTracks();
    bool setSkin(const std::string& skinName);
    void setToSetupPose();
    void setTimeScale(float scale);
    float getTimeScale() const;

    void setStartListener(Listener l);
    void setCompleteListener(Listener l);
    void setEndListener(Listener l);

    // Advances the animation by dt (called every frame while running).
    void update(float dt) override;
    void onEnter() override;
    void draw(Renderer& renderer, const Transform& world) override;

    // Drops the shared data of every file (tests; later loads read again).
    static void clearDataCache();

protected:
    SkeletonAnimation();
    bool initWithFiles(const std::string& jsonFile, const std::string& atlasFile, float scale);

private:
    std::shared_ptr<const SkeletonData> data_;
    std::unique_ptr<Skeleton> skeleton_;
    std::unique_ptr<AnimationState> state_;
    std::vector<Texture2D*> pages_;  // retained, one per atlas page (null when missing)
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
