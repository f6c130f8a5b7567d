#pragma once
// One posed instance of a skeleton: the current local transform of every
// bone, the colour and attachment of every slot, the chosen skin, and the
// world transforms computed from them (in the skeleton's own space, y up).

#include <memory>
#include <string>
#include <vector>

#include "engine/skeleton/skeleton_data.h"

namespace engine {

struct Bone {
    float x = 0, y = 0, rotation = 0, scaleX = 1, scaleY = 1;  // local, as animated
    // World transform: (x, y) -> (a*x + b*y + worldX, c*x + d*y + worldY).
    float a = 1, b = 0, c = 0, d = 1, worldX = 0, worldY = 0;
};

struct Slot {
    SkeletonColor color;
    const RegionAttachment* attachment = nullptr;
};

class Skeleton {
public:
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    const SkeletonData& data() const { return *data_; }
    std::vector<Bone>& bones() { return bones_; }
    const std::vector<Bone>& bones() const { return bones_; }
    std::vector<Slot>& slots() { return slots_; }
    const std::vector<Slot>& slots() const { return slots_; }

    // Bones and slots back to the set-up values of the data.
    void setToSetupPose();
    void setBonesToSetupPose();
    void setSlotsToSetupPose();

    // Chooses a named skin ("" or "default" for the default one). Attachments
    // are looked up in the chosen skin first, then in the default skin.
    // Slots showing their set-up attachment switch to the new skin's.
    bool setSkin(const std::string& name);
    const std::string& skinName() const { return skinName_; }
    const RegionAttachment* findAttachment(int slot, const std::string& name) const;
    // Sets a slot's attachment by name ("" clears it); false when not found.
    bool setAttachment(const std::string& slotName, const std::string& attachmentName);

    void updateWorldTransform();

private:
    std::shared_ptr<const SkeletonData> data_;
    std::vector<Bone> bones_;
    std::vector<Slot> slots_;
    const Skin* skin_ = nullptr;
    std::string skinName_;
};

}  // namespace engine
