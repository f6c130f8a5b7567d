/*
 * Keeps the gallery's one list of pages and turns a page index into a scene. Registrar objects add
 * their builders to the list, which is kept sorted by page order. To show a page, its index is
 * wrapped into range and its builder fills a new layer, with the navigation layer placed above it.
 * A key or corner button asks for the neighbouring index and replaces the whole scene, so each
 * visit builds its page anew.
 */
#include "app/gallery/gallery.h"

#include <algorithm>
#include <map>

#include "engine/core/director.h"
#include "engine/core/layer.h"
#include "engine/core/layer_color.h"
#include "engine/core/scene.h"
#include "engine/menu/menu.h"
#include "engine/menu/menu_item.h"
#include "engine/render/sprite.h"

namespace gallery {
namespace {

struct Page {
    int order;
    std::string name;
    PageBuilder build;
};

// A function-local static is made on first use, so a registrar in another source file can add its
// page whatever order the files' static objects are set up in.
std::vector<Page>& pages() {
    static std::vector<Page> list;
    return list;
}

// The remainder of a negative number is negative in C++, hence the second step: with 7 pages, -1
// gives -1, then 6, the last page. An empty list gives 0 instead of dividing by zero.
int wrap(int index) {
    const int n = int(pages().size());
    return n == 0 ? 0 : ((index % n) + n) % n;
}

// The navigation layer: arrow keys and two corner buttons.
class NavigationLayer : public engine::Layer {
public:
    static NavigationLayer* create(int index) {
        auto* l = new NavigationLayer();
        l->index_ = index;
        if (!l->init()) {
            delete l;
            return nullptr;
        }
        l->autorelease();
        return l;
    }

    bool init() override {
        if (!Layer::init()) return false;
        const engine::Size s = getContentSize();
        auto* next =
            engine::MenuItemSprite::create(engine::Sprite::createWithTexture(texture("arrow")),
                                           tinted(engine::Sprite::createWithTexture(texture("arrow"))),
                                           [this](engine::Ref*) { go(index_ + 1); });
        // A tint and a flip belong to the sprite, not the texture, so each look of each button
        // needs a sprite of its own.
        auto* prevImage = engine::Sprite::createWithTexture(texture("arrow"));
        prevImage->setFlippedX(true);
        auto* prevSelected = engine::Sprite::createWithTexture(texture("arrow"));
        prevSelected->setFlippedX(true);
        auto* prev = engine::MenuItemSprite::create(prevImage, tinted(prevSelected),
                                                    [this](engine::Ref*) { go(index_ - 1); });
        next->setScale(1.5f);
        prev->setScale(1.5f);
        next->setPosition(s.width - 70, s.height - 70);
        prev->setPosition(70, s.height - 70);
        auto* menu = engine::Menu::create(prev, next, nullptr);
        menu->setPosition(0, 0);
        addChild(menu, 100);
        setKeyboardEnabled(true);
        return true;
    }

    void onKeyReleased(engine::KeyCode key, engine::Event*) override {
        if (key == engine::KeyCode::KEY_RIGHT_ARROW || key == engine::KeyCode::KEY_N) go(index_ + 1);
        if (key == engine::KeyCode::KEY_LEFT_ARROW || key == engine::KeyCode::KEY_P) go(index_ - 1);
        if (key == engine::KeyCode::KEY_BACK || key == engine::KeyCode::KEY_Q)
            engine::Director::getInstance()->end();
    }

private:
    static engine::Sprite* tinted(engine::Sprite* s) {
        s->setColor(engine::Color3B(255, 200, 80));
        return s;
    }
    // index may be one step out of range, such as -1 from the first page; createGalleryScene wraps
    // it.
    void go(int index) { engine::Director::getInstance()->replaceScene(createGalleryScene(index)); }
    int index_ = 0;
};

}  // namespace

// Sorting after each insert keeps the list right at any moment, however the registrars run. Pages
// of equal order stay in the order they registered.
PageRegistrar::PageRegistrar(int order, const std::string& name, PageBuilder build) {
    pages().push_back({order, name, std::move(build)});
    std::stable_sort(pages().begin(), pages().end(),
                     [](const Page& a, const Page& b) { return a.order < b.order; });
}

std::vector<std::string> pageNames() {
    std::vector<std::string> names;
    for (const Page& p : pages()) names.push_back(p.name);
    return names;
}

engine::Scene* createGalleryScene(int index) {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(engine::LayerColor::create(engine::Color4B(30, 34, 48, 255)), -10);
    if (!pages().empty()) {
        // This reference points into the list, so a builder must not register pages: growing the
        // list could move its entries.
        const Page& page = pages()[std::size_t(wrap(index))];
        engine::Layer* layer = engine::Layer::create();
        layer->setName(page.name);
        page.build(layer);
        scene->addChild(layer);
    }
    scene->addChild(NavigationLayer::create(wrap(index)), 10);
    return scene;
}

}  // namespace gallery
