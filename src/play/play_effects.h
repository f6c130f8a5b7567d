#pragma once
// The play effects: what the board's events look like on the heads-up
// display. Score popups and the score's pulse, the combo and quick banners,
// the hard-drop wobble, the rows counter, the lock doors under the board
// that guard the rising rows, the spring, the markers of the next rising
// row, the mascot's dance and the board-cleared bonus life. Only the
// spring's delay and the bonus life matter to the rules; the rest decorates.
//
// Ownership: its nodes (spring, doors, lock icon, notice, effect layer,
// popup, banners) and the short-lived popups are children of the layer given
// at creation; the board and the HUD whose nodes it animates are not owned.
// The play layer owns this object and outlives its nodes' callbacks into it.
// Main thread only.

#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "model/type_score.h"

namespace engine {
class Label;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class BlockBoard;
class PlayHud;

class PlayEffects {
public:
    // A four-row clear's rumble on a game controller.
    static constexpr float RUMBLE_STRENGTH = 0.8f;
    static constexpr int RUMBLE_MS = 350;

    explicit PlayEffects(engine::Node* layer);
    ~PlayEffects();
    PlayEffects(const PlayEffects&) = delete;
    PlayEffects& operator=(const PlayEffects&) = delete;

    // Set-up, in the layer's order. Under the board (centre line bx, bottom
    // edge boardBottom): the spring and the closed doors.
    void buildUnderBoard(float bx, float boardBottom);
    // The lock icon and the first-game notice, beside the stop sign.
    void buildLock(const engine::Sprite* stopSign);
    // The board view's effect layer (z 20), over the board.
    void buildEffectLayer(BlockBoard* board);
    // The unlock popup (hidden; only its height is used) and the combo and quick banners (z 25).
    void buildBanners();
    // What the effects work on, once it exists: the board, and the HUD whose
    // score, lives, stop sign, rise counter, markers and mascot they animate.
    void attach(BlockBoard* board, const PlayHud* hud);

    // ---- the handlers (the play scene's entry points of the same names)
    void effectAddScore(int points, const engine::Vec2& position, TypeScore kind);
    void effQuickDown(int col, int row);
    void effectAddRow(int rows, const engine::Vec2& position);
    void lockOpen();
    void lockClose();
    float springUp();  // seconds before the row rises
    void enableRowClone(int col);
    void disableRowClone();
    void jellyEff();
    void addLifeEffect();

    // ---- read by the layout and by tests
    bool isDoorsOpen() const { return doorsOpen_; }
    bool isDoorsMoving() const { return doorsMoving_; }
    engine::Sprite* doorLeft() const { return doorLeft_; }
    engine::Sprite* doorRight() const { return doorRight_; }
    engine::Sprite* lockIcon() const { return lockIcon_; }
    engine::Sprite* notice() const { return notice_; }
    engine::Sprite* popup() const { return popup_; }
    engine::SkeletonAnimation* comboBanner() const { return comboAnim_; }
    engine::SkeletonAnimation* quickBanner() const { return quickAnim_; }
    const std::vector<engine::Node*>& springParts() const { return springParts_; }

private:
    void scorePulse(int points);
    void showBanner(engine::SkeletonAnimation* anim, const std::string& animation, int points, float fontSize,
                    const engine::Color4B& outline, int outlineWidth, float y);
    void openDoors(bool withHint);

    engine::Node* layer_;
    BlockBoard* board_ = nullptr;
    const PlayHud* hud_ = nullptr;

    bool doorsOpen_ = false;
    bool doorsMoving_ = false;
    bool lockHintShown_ = false;
    bool doorsOpening_ = false;  // an accepted lockOpen has not finished yet
    bool closePending_ = false;  // a lockClose arrived while the doors were opening

    std::vector<engine::Node*> springParts_;  // bottom to top
    engine::Sprite* doorLeft_ = nullptr;
    engine::Sprite* doorRight_ = nullptr;
    engine::Sprite* lockIcon_ = nullptr;
    engine::Sprite* notice_ = nullptr;
    engine::Node* effectLayer_ = nullptr;
    engine::Sprite* popup_ = nullptr;
    engine::SkeletonAnimation* comboAnim_ = nullptr;
    engine::SkeletonAnimation* quickAnim_ = nullptr;
};
