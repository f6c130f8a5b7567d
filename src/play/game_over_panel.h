#pragma once
// The game-over panel: the score, the best score, the goals reached and the
// lives, with replay, main menu, leaderboard and invitations. Built once, in
// the frame the game ends, over a veil that covers the screen; it stores a
// new best score at once. What only the play scene can do (open the no-life
// pop-up, leave the scene) it asks through its hooks.
//
// Ownership: the veil and the panel's board are children of the layer given
// at creation, every other node a child of the board. The play layer owns
// this object and outlives its buttons. Main thread only.

#include <functional>
#include <string>
#include <vector>

namespace engine {
class Label;
class LayerColor;
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class GameOverPanel {
public:
    // What the panel asks of the play scene.
    struct Hooks {
        std::function<void()> noLife;    // replay without a life: the no-life pop-up over the layer
        std::function<void()> replay;    // leave for a new game of the mode just played
        std::function<void()> mainMenu;  // leave for the main menu
    };

    // How the panel lays out n goal icons: rows of perRow (the last one
    // shorter, each centred), step units apart, drawn at scale.
    struct IconLayout {
        int perRow = 5;
        float step = 80;
        float scale = 1;
    };
    static IconLayout iconLayout(int icons);
    // The files the panel shows besides the goals' own pictures (for a
    // prefetch while the game runs).
    static std::vector<std::string> pictures();
    // Those of them it draws turning (the light behind the score).
    static std::vector<std::string> turnedPictures();

    // The veil (z 60) and the board (z 61) in layer for a game that ended
    // with score; the board slides in from the left.
    GameOverPanel(engine::Node* layer, int score, Hooks hooks);
    ~GameOverPanel();
    GameOverPanel(const GameOverPanel&) = delete;
    GameOverPanel& operator=(const GameOverPanel&) = delete;

    // The layer was laid out again: the veil covers the whole screen, also
    // the bands of a layer drawn smaller.
    void fitVeil();
    bool isVeil(const engine::Node* node) const;

    engine::Sprite* board() const { return board_; }
    engine::Node* replayButton() const { return replay_; }
    engine::Node* menuButton() const { return menu_; }
    engine::Node* leaderboardButton() const { return leaderboard_; }
    engine::Node* inviteButton() const { return invite_; }
    const std::vector<engine::Node*>& goalIcons() const { return goalIcons_; }
    // The lives count on the resting heart (shown once the heart has played).
    engine::Label* livesCount() const { return heartLabel_; }

private:
    void buildButtons();
    void buildHeart();
    void heartDone();  // the resting heart with the count
    void slideIn(engine::Label* scoreText, float fit);
    void tapReplay();

    engine::Node* layer_;
    Hooks hooks_;
    engine::LayerColor* veil_ = nullptr;
    engine::Sprite* board_ = nullptr;
    engine::Node* replay_ = nullptr;
    engine::Node* menu_ = nullptr;
    engine::Node* leaderboard_ = nullptr;
    engine::Node* invite_ = nullptr;
    engine::SkeletonAnimation* heartAnim_ = nullptr;
    engine::SkeletonAnimation* heartIdle_ = nullptr;
    engine::Label* heartLabel_ = nullptr;
    std::vector<engine::Node*> goalIcons_;
};
