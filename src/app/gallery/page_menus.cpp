// Menus: items with normal, selected and disabled images; a disabled menu;
// two menus side by side take one finger each.

#include "app/gallery/gallery.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/menu/menu.h"
#include "engine/menu/menu_item.h"
#include "engine/render/sprite.h"

namespace gallery {
namespace {

// Makes a new sprite on each call, since every item needs its own three looks. White as the tint
// shows the picture in its own colours.
engine::Sprite* look(const engine::Color3B& c) {
    engine::Sprite* s = engine::Sprite::createWithTexture(texture("box"));
    s->setColor(c);
    return s;
}

// Builds three menus that all act on one lamp: a tapped item fades the lamp to that item's colour,
// which shows which taps got through.
void build(engine::Layer* page) {
    using namespace engine;
    const Size s = page->getContentSize();
    Sprite* lamp = Sprite::createWithTexture(texture("ball"));
    lamp->setScale(3);
    lamp->setPosition(s.width / 2, s.height - 300);
    page->addChild(lamp);

    // The callback runs long after build has returned, so it copies the lamp pointer and the
    // colour instead of referring to locals. It stops the running tint first; otherwise two quick
    // taps would leave two tints pulling at the lamp together.
    auto item = [&](const Color3B& colour, float x, float y) {
        MenuItemSprite* it = MenuItemSprite::create(look(colour), look(Color3B::WHITE), look(Color3B::GRAY),
                                                    [lamp, colour](Ref*) {
                                                        lamp->stopAllActions();
                                                        lamp->runAction(TintTo::create(0.3f, colour));
                                                    });
        it->setScale(3);
        it->setPosition(x, y);
        return it;
    };
    const float cx = s.width / 2;
    Menu* left =
        Menu::create(item(Color3B::RED, cx - 300, 900), item(Color3B::GREEN, cx - 300, 700), nullptr);
    // Only this item is switched off, so it shows its grey look while the two others in the same
    // menu still work. The orange item below is the other case: there the menu as a whole is off.
    MenuItem* off = item(Color3B::BLUE, cx - 300, 500);
    off->setEnabled(false);
    left->addChild(off);
    Menu* right =
        Menu::create(item(Color3B::YELLOW, cx + 300, 900), item(Color3B::MAGENTA, cx + 300, 700), nullptr);
    Menu* disabled = Menu::create(item(Color3B::ORANGE, cx, 300), nullptr);
    disabled->setEnabled(false);
    // With each menu at the origin, the item positions above are page coordinates.
    for (Menu* m : {left, right, disabled}) {
        m->setPosition(0, 0);
        page->addChild(m);
    }
}

PageRegistrar registrar(40, "menus", build);

}  // namespace
}  // namespace gallery
