#pragma once
// A short message in a rounded panel over the running scene: it pops up,
// stays for a moment and shrinks away, 2.5 s in all. One toast serves the
// whole program; it joins the running scene as its child "toast" when shown
// and leaves it when its animation ends. The object itself is never freed.

#include <string>

#include "engine/core/node.h"

namespace engine {
class Scale9Sprite;
namespace ui {
class Text;
}
}  // namespace engine

class Toast : public engine::Node {
public:
    // Created on first use; the accessor keeps it alive.
    static Toast* getInstance();

    // Shows text in a panel of size centred on position; a toast already up
    // starts over with the new text. Nothing happens without a running scene.
    void toast(const std::string& text, const engine::Vec2& position, const engine::Size& size);
    // Hides the toast at once; isShowing() stays true until its animation ends.
    void disable();

    // From the start of a toast until its animation has finished.
    bool isShowing() const { return showing; }
    engine::ui::Text* getText() const { return text; }
    engine::Scale9Sprite* getBackground() const { return background; }

    void cleanup() override;

private:
    Toast() = default;
    bool init() override;

    engine::ui::Text* text = nullptr;            // child
    engine::Scale9Sprite* background = nullptr;  // child
    bool showing = false;
};
