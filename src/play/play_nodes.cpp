/*
 * Wraps the engine's factories so that callers get nodes already set up. Most come back for the
 * caller to place, while the particle effect is attached to its parent and timed for removal at
 * once. The free functions share no state. MoveToward keeps a function from its creation and calls
 * it at the start to turn a place into an offset for the inherited relative move.
 */
#include "play/play_nodes.h"

#include <algorithm>
#include <utility>

#include "engine/actions/actions.h"
#include "engine/core/node.h"
#include "engine/particle/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/skeleton/skeleton_data.h"
#include "engine/text/label.h"

namespace play {

engine::Sprite* sprite(const std::string& file) {
    if (engine::Sprite* s = engine::Sprite::create(file)) return s;
    return engine::Sprite::create();
}

engine::Label* label(const std::string& text, const std::string& font, float size,
                     const engine::Color4B& color, const engine::Color4B& outline, int outlineWidth) {
    engine::Label* l = engine::Label::createWithTTF(text, font, size);
    l->setTextColor(color);
    if (outlineWidth > 0) l->enableOutline(outline, outlineWidth);
    return l;
}

engine::SkeletonAnimation* skeleton(const std::string& name) {
    return engine::SkeletonAnimation::createWithJsonFile("spine/" + name + ".json",
                                                         "spine/" + name + ".atlas", 1.0f);
}

engine::Size skeletonSize(const engine::SkeletonAnimation* anim) {
    const engine::SkeletonData* data = anim ? anim->getSkeletonData() : nullptr;
    return data ? engine::Size(data->width, data->height) : engine::Size(0, 0);
}

void burst(engine::Node* parent, const std::string& file, const engine::Vec2& at) {
    engine::ParticleSystem* p = engine::ParticleSystem::create(file);
    if (!p || !parent) return;
    p->setPosition(at);
    parent->addChild(p, 40);
    p->runAction(engine::Sequence::create(engine::DelayTime::create(1.5f), engine::RemoveSelf::create()));
}

void fitWidth(engine::Node* node, float room) {
    const float w = node->getContentSize().width;
    // A width of 200 in a room of 150 gives 0.75; a width of 100 gives 1. An empty node or a room
    // of zero also gives 1, so nothing is divided by zero.
    node->setScale(w > room && w > 0 && room > 0 ? room / w : 1.0f);
}

MoveToward* MoveToward::create(float duration, std::function<engine::Vec2()> place) {
    auto* a = new MoveToward();
    a->place_ = std::move(place);
    a->setDuration(std::max(0.0f, duration));
    a->autorelease();
    return a;
}

void MoveToward::startWithTarget(engine::Node* target) {
    engine::MoveBy::startWithTarget(target);
    // Set after the base start, so this offset is the one that counts: from (10, 0) to (110, 50)
    // it is (100, 50). Without a function it is zero.
    delta_ = (place_ ? place_() : target->getPosition()) - target->getPosition();
}

// Passes on the function, not an offset, so a clone reads the place at its own start.
MoveToward* MoveToward::clone() const { return create(getDuration(), place_); }

}  // namespace play
