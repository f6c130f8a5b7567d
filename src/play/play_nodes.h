#pragma once
// Small builders for the play scene's nodes. A picture or skeleton that
// cannot be loaded gives an empty node (the loaders say so once), so a
// damaged content tree leaves holes in the display instead of stopping it.

#include <functional>
#include <string>

#include "engine/actions/interval_actions.h"
#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace engine {
class Label;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

namespace play {

// The sprite of file, or an empty sprite.
engine::Sprite* sprite(const std::string& file);
// A TrueType label; outlineWidth 0 draws no outline.
engine::Label* label(const std::string& text, const std::string& font, float size,
                     const engine::Color4B& color, const engine::Color4B& outline = engine::Color4B::BLACK,
                     int outlineWidth = 0);
// "spine/<name>.json" with "spine/<name>.atlas".
engine::SkeletonAnimation* skeleton(const std::string& name);
// Unscaled width and height of a skeleton's data (zero when it did not load).
engine::Size skeletonSize(const engine::SkeletonAnimation* anim);
// A particle effect added to parent at `at`, removed after 1.5 s.
void burst(engine::Node* parent, const std::string& file, const engine::Vec2& at);

// Scales node down (never up) so that its width fits room; back to 1 when it fits.
void fitWidth(engine::Node* node, float room);

// A move to a place read when the move starts, not when it is made: a node
// that flies to a HUD node after a delay still lands on it when the window
// was resized in between. Once started it behaves as MoveTo.
class MoveToward : public engine::MoveBy {
public:
    static MoveToward* create(float duration, std::function<engine::Vec2()> place);
    void startWithTarget(engine::Node* target) override;
    MoveToward* clone() const override;

private:
    std::function<engine::Vec2()> place_;
};

// The fonts of the play scene.
inline constexpr const char* FONT_BLOCKY = "fonts/Minecrafter.Reg.ttf";
inline constexpr const char* FONT_ROUND = "fonts/GROBOLD.TTF";
inline constexpr const char* FONT_SQUARE = "fonts/FORCED SQUARE.ttf";
inline constexpr const char* FONT_HEADLINE = "fonts/COOKIES.TTF";

}  // namespace play
