/*
 * Keeps the current pose of one skeleton and turns it into world transforms. Local bone values,
 * slot colours and attachments start from the shared data and may then be changed from outside;
 * the world matrices follow only when updateWorldTransform runs, so call it after changing bones.
 * Attachments are pointers into the skins of the data, which the skeleton keeps alive by sharing
 * ownership.
 */
#include "engine/skeleton/skeleton.h"

#include <cmath>

namespace engine {

namespace {
constexpr float kDegToRad = 3.14159265358979f / 180.0f;
}

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : data_(std::move(data)) {
    bones_.resize(data_->bones.size());
    slots_.resize(data_->slots.size());
    skinName_ = "default";
    setToSetupPose();
    updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        const BoneData& bd = data_->bones[i];
        Bone& b = bones_[i];
        b.x = bd.x, b.y = bd.y, b.rotation = bd.rotation, b.scaleX = bd.scaleX, b.scaleY = bd.scaleY;
    }
}

void Skeleton::setSlotsToSetupPose() {
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const SlotData& sd = data_->slots[i];
        slots_[i].color = sd.color;
        slots_[i].attachment =
            sd.attachment.empty() ? nullptr : findAttachment(static_cast<int>(i), sd.attachment);
    }
}

// A name missing from the chosen skin falls through to skins[0], so a skin need hold only what
// differs from the default. Null when neither has it.
const RegionAttachment* Skeleton::findAttachment(int slot, const std::string& name) const {
    if (skin_) {
        if (const RegionAttachment* a = skin_->find(slot, name)) return a;
    }
    return data_->skins.empty() ? nullptr : data_->skins[0].find(slot, name);
}

bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = nullptr;
    // The default skin is kept as a null skin_, since findAttachment falls back to it anyway. An
    // unknown name returns before anything is changed.
    if (!name.empty() && name != "default") {
        skin = data_->findSkin(name);
        if (!skin) return false;
    }
    skin_ = skin;
    skinName_ = name.empty() ? "default" : name;
    for (std::size_t i = 0; i < slots_.size(); ++i) {
        const std::string& setup = data_->slots[i].attachment;
        if (!setup.empty()) slots_[i].attachment = findAttachment(static_cast<int>(i), setup);
    }
    return true;
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& attachmentName) {
    int slot = data_->findSlot(slotName);
    if (slot < 0) return false;
    if (attachmentName.empty()) {
        slots_[slot].attachment = nullptr;
        return true;
    }
    const RegionAttachment* a = findAttachment(slot, attachmentName);
    if (!a) return false;
    slots_[slot].attachment = a;
    return true;
}

void Skeleton::updateWorldTransform() {
    for (std::size_t i = 0; i < bones_.size(); ++i) {
        Bone& b = bones_[i];
        float cr = std::cos(b.rotation * kDegToRad), sr = std::sin(b.rotation * kDegToRad);
        float la = cr * b.scaleX, lb = -sr * b.scaleY, lc = sr * b.scaleX, ld = cr * b.scaleY;
        int parent = data_->bones[i].parent;
        if (parent < 0) {
            b.a = la, b.b = lb, b.c = lc, b.d = ld, b.worldX = b.x, b.worldY = b.y;
            continue;
        }
        // One forward pass is enough because a parent comes before its children, so p is already
        // up to date. Example: an unscaled root at (10, 0) turned by 90 degrees has a = 0, b = -1,
        // c = 1, d = 0, and a child at x = 5, y = 0 lands at (10, 5).
        const Bone& p = bones_[parent];
        b.a = p.a * la + p.b * lc;
        b.b = p.a * lb + p.b * ld;
        b.c = p.c * la + p.d * lc;
        b.d = p.c * lb + p.d * ld;
        b.worldX = p.a * b.x + p.b * b.y + p.worldX;
        b.worldY = p.c * b.x + p.d * b.y + p.worldY;
    }
}

}  // namespace engine
