#pragma once
// Which part of a kept copy of the frame "underneath" may stand in for
// drawing. The renderer keeps, beside its frame, the pixels that the first
// depth() calls of the shown draw list give (the underlay: background,
// board, veil, panel below a turning light); a box that changed is then
// redrawn by restoring the underlay and drawing only the later calls.
//
// The depth follows the call that changes most (the largest box, frame
// after frame): once the same call has led for a few frames, the underlay
// is cut just below it. The copy is kept fresh tile by tile: a tile goes
// stale when a call below the depth changes there (or the depth moves), and
// fresh again when a box over it is drawn in full and saved. Pixels only:
// this class decides, the back end holds them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/geometry.h"

namespace engine {

class UnderlayCache {
public:
    static constexpr int kTile = 32;             // pixels a side of a freshness tile
    static constexpr int kSteadyFrames = 4;      // frames a call must lead before the depth moves to it
    static constexpr std::size_t kMinDepth = 2;  // fewer calls underneath are not worth a copy

    // A new output size, viewport or clear colour: nothing is fresh, no depth.
    void reset(int widthPx, int heightPx);
    // Calls in the underlay (0: none).
    std::size_t depth() const { return depth_; }
    // This frame's leading change is the call at index lead (cut to where
    // no clip is open); moves the depth there once it has led long enough,
    // and then nothing is fresh. Returns whether the depth moved.
    bool noteLead(std::size_t lead);
    // The depth no longer fits the list (it has fewer calls): no underlay.
    void drop();
    // A call below the depth changed inside box (output pixels).
    void markStale(const Rect& box);
    void markAllStale();
    // Every pixel of area is fresh.
    bool isFresh(const Rect& area) const;
    // area grown to whole tiles (within the output).
    Rect snap(const Rect& area) const;
    // The stale (or fresh) tiles of area (snapped), as few rectangles of whole tiles.
    void staleRects(const Rect& area, std::vector<Rect>& out) const { tileRects(area, false, out); }
    void freshRects(const Rect& area, std::vector<Rect>& out) const { tileRects(area, true, out); }
    // area (snapped) was drawn in full and saved.
    void markFresh(const Rect& area);
    void markAllFresh();

private:
    void tileRects(const Rect& area, bool fresh, std::vector<Rect>& out) const;
    // Tiles touched by area: [tx0, tx1) × [ty0, ty1); false when none.
    bool tiles(const Rect& area, int& tx0, int& ty0, int& tx1, int& ty1) const;

    int width_ = 0, height_ = 0, tilesX_ = 0, tilesY_ = 0;
    std::vector<std::uint8_t> fresh_;  // tilesX_ × tilesY_
    std::size_t depth_ = 0;
    std::size_t lead_ = 0;  // the call leading lately, and for how many frames
    int leadFrames_ = 0;
};

}  // namespace engine
