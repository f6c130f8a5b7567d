#pragma once
// The next-piece tray of one game and its candy machine: the tray shows the
// board's next piece as moulds in the next frame's window, and the machine
// drops a candy into each mould in turn. While the tray fills, the board
// holds its spawn.
//
// Ownership: the preview and the machine are children of the layer given at
// creation; the board, the frame and the layer are not owned. The play
// layer owns this object and outlives its nodes' callbacks into it. Main
// thread only.

#include <functional>

#include "engine/core/geometry.h"

namespace engine {
class Node;
class SkeletonAnimation;
class Sprite;
}  // namespace engine

class BlockBoard;
class BlockElement;
class PointMaker;

class PlayTray {
public:
    using Deal = std::function<void(BlockElement* piece)>;  // gives a new next piece its items

    // The tray, filled from the board's next piece, in layer at z 4 in frame's window.
    PlayTray(engine::Node* layer, BlockBoard* board, engine::Sprite* frame, PointMaker* maker, Deal deal);
    ~PlayTray();
    PlayTray(const PlayTray&) = delete;
    PlayTray& operator=(const PlayTray&) = delete;

    // The machine in layer at z 5 (made after the tray: it goes over it),
    // resting at the place homeFor gives for its unscaled size.
    void buildMachine(engine::Node* layer, const std::function<engine::Vec2(const engine::Size&)>& homeFor);
    // The layer's content moved by `by` (a resize): the machine's rest place moves along.
    void shiftHome(const engine::Vec2& by) { machineHome_ = machineHome_ + by; }
    const engine::Vec2& machineHome() const { return machineHome_; }

    // Fast pace: each next piece's tray is up and filled at once (the machine
    // stays home), so the board never waits for it. Off: candy by candy.
    void setFastPace(bool fast);
    bool isFastPace() const { return fast_; }

    BlockElement* preview() const { return preview_; }
    engine::SkeletonAnimation* machine() const { return machine_; }

private:
    void place();
    void routine();
    void machineDone();
    void fillNow();

    BlockBoard* board_;
    engine::Sprite* frame_;
    Deal deal_;
    BlockElement* preview_ = nullptr;
    engine::SkeletonAnimation* machine_ = nullptr;
    engine::Vec2 machineHome_;
    bool fast_ = false;
};
