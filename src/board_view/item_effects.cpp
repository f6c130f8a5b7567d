/*
 * Supplies the parts item effects are drawn with: block and copied sprites, flying pieces,
 * particle bursts and a colour flash. Nothing is stored between calls. Debris and burst attach a
 * node, give it an action sequence and return, so the engine's actions do the timing and the
 * removal.
 */
#include "board_view/item_effects.h"

#include <cmath>

#include "base/random.h"
#include "board_view/block_element.h"
#include "engine/actions/actions.h"
#include "engine/particle/particle_system.h"
#include "engine/render/scale9_sprite.h"
#include "engine/render/sprite.h"
#include "model/form_color.h"

using namespace engine;

namespace ItemEffects {

Sprite* blockSprite() {
    Sprite* s = Sprite::create();
    BlockElement::make(s, static_cast<Element::Type>(glimmora::randInt(0, 8)), MapPoint::BLOCK, true, "",
                       FORM_COLOR::FORM_1);
    BlockElement::scaleToCell(s);
    return s;
}

Sprite* copyOf(const Sprite* source) {
    // A source without a texture yields an empty sprite. Position and opacity are not carried
    // over.
    Sprite* s = source->getTexture()
                    ? Sprite::createWithTexture(source->getTexture(), source->getTextureRect())
                    : Sprite::create();
    s->setScale(source->getScaleX(), source->getScaleY());
    s->setRotation(source->getRotation());
    s->setFlippedX(source->isFlippedX());
    s->setFlippedY(source->isFlippedY());
    s->setColor(source->getColor());
    return s;
}

void debris(Node* layer, Vec2 at, const Debris& how) {
    constexpr double PI = 3.14159265358979323846;
    const long a = glimmora::rand31();
    const long b = glimmora::rand31();
    const long k = glimmora::rand31();
    // Both values go in steps of 3: 0 to 357 degrees and 30 to 117 units. Remainders of 30 and 10
    // give 90 degrees and 60 units, straight up.
    const double angle = double(a % 120) * 3 * PI / 180;
    const double distance = double(b % 30) * 3 + 30;
    const Vec2 to(at.x + float(distance * std::cos(angle)), at.y + float(distance * std::sin(angle)));

    Sprite* piece = blockSprite();
    piece->setPosition(at);
    piece->setOpacity(0);
    layer->addChild(piece);
    // Spawn lasts as long as its longer part, so removal waits for both the flight and the
    // shrinking.
    piece->runAction(
        Sequence::create(DelayTime::create(how.wait), FadeIn::create(0.1f),
                         Spawn::create(MoveTo::create(how.moveTime, to),
                                       ScaleTo::create(float(k % 3) / 10 + how.shrinkBase, how.shrinkTo)),
                         RemoveSelf::create()));
}

ParticleSystem* burst(Node* parent, const std::string& file, Vec2 at, float showAfter, float removeAfter) {
    ParticleSystem* p = ParticleSystem::create(file);
    p->setPosition(at);
    p->setVisible(false);
    parent->addChild(p);
    // The lambda can hold the bare pointer because the sequence runs on p itself. removeAfter
    // counts from the showing: 0.2 and 1.5 remove it after 1.7 s.
    p->runAction(Sequence::create(DelayTime::create(showAfter), CallFunc::create([p] { showBurst(p); }),
                                  DelayTime::create(removeAfter), RemoveSelf::create()));
    return p;
}

void showBurst(ParticleSystem* particle) {
    particle->resetSystem();
    particle->setVisible(true);
}

void flashBackground(Scale9Sprite* background) {
    if (!background) return;
    background->runAction(Sequence::create(
        CallFunc::create([background] { background->setColor(Color3B::BLACK); }), DelayTime::create(0.5f),
        CallFunc::create([background] { background->setColor(Color3B::WHITE); }), DelayTime::create(0.5f)));
}

}  // namespace ItemEffects
