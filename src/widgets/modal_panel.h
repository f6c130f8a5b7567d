#pragma once
// The frame a modal panel is built in: it covers the visible screen, takes
// every touch while open, dims what is below (fading the dimming in, or at
// once) and, on closing, leaves its parent (fading out as a whole, or at once). A panel whose card is
// drawn at a fixed size keeps it centred and whole on screen with placeCard,
// and a full-screen swallower in the card's menu keeps taps beside the
// buttons from reaching below.
//
// Ownership: subclasses own their card and buttons; the dimmer and the
// swallower are children like any other.

#include <cstdint>

#include "engine/ui/layout.h"

namespace engine {
class LayerColor;
}  // namespace engine
class GameCustomButton;

class ModalPanel : public engine::ui::Layout {
public:
    static constexpr float FADE_TIME = 0.3f;  // seconds, the dimming in and the closing fade
    static constexpr std::uint8_t DIM_OPACITY = 204;

    bool isClosing() const { return closing; }

    // Keeps the panel on the whole screen; the panel lays itself out again.
    void onVisibleSizeChanged(const engine::Size& oldSize, const engine::Size& newSize) override;

protected:
    ModalPanel() = default;

    // Sizes the panel to the visible screen, makes it modal and adds the
    // dimmer at opacity: faded in over FADE_TIME (the panel then fades as a
    // whole), or there from the first frame. Call first in init, after
    // Layout::init.
    void coverScreen(std::uint8_t opacity = DIM_OPACITY, bool fadeIn = true);
    // A button that does nothing, for the card's menu: sized by placeCard.
    GameCustomButton* makeSwallower();
    // The card (width x height in its own units) at the screen's centre,
    // scaled down to fit but never up; the swallower covers the screen.
    void placeCard(engine::Node* card, float width, float height);
    // The panel's own layout after a resize (the dimmer is already resized).
    virtual void placeContent() {}
    // Starts the removal, after a fade out or on the next step (never from
    // inside the touch that pressed close); false when already closing.
    bool beginClose(bool fadeOut = true);

    engine::LayerColor* dimmer = nullptr;
    GameCustomButton* swallower = nullptr;

private:
    bool closing = false;
};
