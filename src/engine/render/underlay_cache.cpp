/*
 * Keeps one freshness flag per tile of the saved underlay, and decides how many leading draw calls
 * that underlay holds. noteLead picks the depth from the call that leads frame after frame, and a
 * move of the depth makes all tiles stale. Questions about an area and markStale round outward to
 * the tiles it touches, while markFresh rounds inward to tiles covered whole, so a partly drawn
 * tile is not taken for fresh.
 */
#include "engine/render/underlay_cache.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UnderlayCache::reset(int widthPx, int heightPx) {
    width_ = std::max(0, widthPx);
    height_ = std::max(0, heightPx);
    // Rounds up: an output 100 pixels wide has (100 + 31) / 32 = 4 tiles, the last only 4 pixels
    // wide.
    tilesX_ = (width_ + kTile - 1) / kTile;
    tilesY_ = (height_ + kTile - 1) / kTile;
    fresh_.assign(std::size_t(tilesX_) * std::size_t(tilesY_), 0);
    depth_ = 0;
    lead_ = 0;
    leadFrames_ = 0;
}

// With no depth yet, lead 5 returns false for three frames; the fourth sets the depth to 5 and
// returns true, and the fifth returns false because the depth already matches.
bool UnderlayCache::noteLead(std::size_t lead) {
    if (lead == lead_) {
        ++leadFrames_;
    } else {
        lead_ = lead;
        leadFrames_ = 1;
    }
    if (leadFrames_ < kSteadyFrames || lead == depth_) return false;
    // Without this, a lead too shallow for an underlay would report a move on each frame while
    // there is none to give up.
    if (lead < kMinDepth && depth_ == 0) return false;
    depth_ = lead < kMinDepth ? 0 : lead;
    markAllStale();
    return true;
}

// The lead count is kept, so a call that has already led long enough can set the depth again at
// the next noteLead.
void UnderlayCache::drop() {
    depth_ = 0;
    markAllStale();
}

// The ranges are half open. A box from x = 30 to 70 gives tx0 = 30 / 32 = 0 and tx1 = (70 + 31) /
// 32 = 3, so tiles 0, 1 and 2. A box wholly outside the output clamps to an empty range and
// returns false.
bool UnderlayCache::tiles(const Rect& a, int& tx0, int& ty0, int& tx1, int& ty1) const {
    if (a.size.width <= 0 || a.size.height <= 0) return false;
    tx0 = std::clamp(int(std::floor(a.getMinX())) / kTile, 0, tilesX_);
    ty0 = std::clamp(int(std::floor(a.getMinY())) / kTile, 0, tilesY_);
    tx1 = std::clamp((int(std::ceil(a.getMaxX())) + kTile - 1) / kTile, 0, tilesX_);
    ty1 = std::clamp((int(std::ceil(a.getMaxY())) + kTile - 1) / kTile, 0, tilesY_);
    return tx1 > tx0 && ty1 > ty0;
}

void UnderlayCache::markStale(const Rect& box) {
    int tx0, ty0, tx1, ty1;
    if (!tiles(box, tx0, ty0, tx1, ty1)) return;
    for (int ty = ty0; ty < ty1; ++ty)
        std::fill_n(fresh_.begin() + std::ptrdiff_t(ty * tilesX_ + tx0), tx1 - tx0, std::uint8_t(0));
}

void UnderlayCache::markAllStale() { std::fill(fresh_.begin(), fresh_.end(), std::uint8_t(0)); }

bool UnderlayCache::isFresh(const Rect& area) const {
    if (depth_ == 0) return false;
    int tx0, ty0, tx1, ty1;
    if (!tiles(area, tx0, ty0, tx1, ty1)) return false;
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx)
            if (!fresh_[std::size_t(ty * tilesX_ + tx)]) return false;
    return true;
}

Rect UnderlayCache::snap(const Rect& area) const {
    int tx0, ty0, tx1, ty1;
    if (!tiles(area, tx0, ty0, tx1, ty1)) return area;
    const float x0 = float(tx0 * kTile), y0 = float(ty0 * kTile);
    // The last column and row may be cut by the output's edge, so the rectangle ends there and not
    // at the full tile.
    const float x1 = float(std::min(width_, tx1 * kTile)), y1 = float(std::min(height_, ty1 * kTile));
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

void UnderlayCache::tileRects(const Rect& area, bool fresh, std::vector<Rect>& out) const {
    out.clear();
    int tx0, ty0, tx1, ty1;
    if (!tiles(area, tx0, ty0, tx1, ty1)) return;
    const auto tileRect = [&](int x0, int y0, int x1, int y1) {
        const float px0 = float(x0 * kTile), py0 = float(y0 * kTile);
        const float px1 = float(std::min(width_, x1 * kTile)), py1 = float(std::min(height_, y1 * kTile));
        return Rect(px0, py0, px1 - px0, py1 - py0);
    };
    // Runs of such tiles row by row; a run the same as one ending on the
    // row above grows that one.
    std::vector<std::size_t> above, row;
    for (int ty = ty0; ty < ty1; ++ty) {
        row.clear();
        for (int tx = tx0; tx < tx1;) {
            if (bool(fresh_[std::size_t(ty * tilesX_ + tx)]) != fresh) {
                ++tx;
                continue;
            }
            int end = tx;
            while (end < tx1 && bool(fresh_[std::size_t(ty * tilesX_ + end)]) == fresh) ++end;
            const Rect run = tileRect(tx, ty, end, ty + 1);
            // An index equal to out.size() means that no rectangle above matches and a new one is
            // needed.
            std::size_t into = out.size();
            for (std::size_t i : above)
                if (out[i].origin.x == run.origin.x && out[i].size.width == run.size.width) into = i;
            if (into == out.size())
                out.push_back(run);
            else
                out[into].size.height = run.getMaxY() - out[into].origin.y;
            // Indices rather than pointers, since push_back may move the rectangles. Only runs of
            // the row just above can grow: tiles 0 to 2 on one row and 0 to 1 on the next stay two
            // rectangles.
            row.push_back(into);
            tx = end;
        }
        std::swap(above, row);
    }
}

void UnderlayCache::markFresh(const Rect& area) {
    // Only the tiles the area covers whole.
    const int tx0 = std::clamp((int(std::ceil(area.getMinX())) + kTile - 1) / kTile, 0, tilesX_);
    const int ty0 = std::clamp((int(std::ceil(area.getMinY())) + kTile - 1) / kTile, 0, tilesY_);
    // An area from x = 30 to 70 gives tx0 = 61 / 32 = 1 and tx1 = 70 / 32 = 2, so only tile 1 (32
    // to 64) is marked. On an output 100 wide, an area ending at 100 gives 3 here and is raised to
    // 4 below, or the cut tile would never become fresh.
    int tx1 = int(std::floor(area.getMaxX())) / kTile, ty1 = int(std::floor(area.getMaxY())) / kTile;
    // A tile cut by the output's edge counts as covered up to it.
    if (int(std::floor(area.getMaxX())) >= width_) tx1 = tilesX_;
    if (int(std::floor(area.getMaxY())) >= height_) ty1 = tilesY_;
    tx1 = std::clamp(tx1, 0, tilesX_);
    ty1 = std::clamp(ty1, 0, tilesY_);
    for (int ty = ty0; ty < ty1; ++ty)
        for (int tx = tx0; tx < tx1; ++tx) fresh_[std::size_t(ty * tilesX_ + tx)] = 1;
}

void UnderlayCache::markAllFresh() { std::fill(fresh_.begin(), fresh_.end(), std::uint8_t(1)); }

}  // namespace engine
