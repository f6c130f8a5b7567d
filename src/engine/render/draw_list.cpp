/*
 * Records a frame's draw and clip calls as commands in order, and works out where two recorded
 * frames differ. The add methods append one command each; triangle data goes into two arrays
 * shared by the whole list, where a command finds its part by offset and count. Two finished lists
 * are then compared, either whole with operator== or index by index in damageSince, which finds
 * changed calls with sameCall and turns them into pixel boxes with bounds. A list must be cleared
 * before it records another frame, or the new calls join the old.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// Exact comparison with no tolerance, so the smallest movement counts as a change. A NaN is
// unequal even to itself and makes the call count as changed.
bool sameTransform(const Transform& x, const Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.color == y.color && x.uv == y.uv;
}

struct Change {
    std::size_t index;
    float area;  // output pixels of its box, before and now
};
// Scratch of damageSince (main thread only, as drawing).
std::vector<Change> changes;
// A change counts as large from this share of the largest one.
constexpr float kLeadShare = 8;

}  // namespace

// Leaves out firstVertex and firstIndex on purpose: when an earlier call gains vertices, the
// offsets of later calls shift though they draw the same. The vertex and index contents are not
// looked at here; sameCall and DrawList::operator== do that.
bool DrawCommand::operator==(const DrawCommand& o) const {
    return kind == o.kind && flipX == o.flipX && flipY == o.flipY && texture == o.texture &&
           textureVersion == o.textureVersion && rect == o.rect && size == o.size &&
           sameTransform(world, o.world) && color == o.color && blend == o.blend &&
           vertexCount == o.vertexCount && indexCount == o.indexCount;
}

void DrawList::clear() {
    commands_.clear();
    vertices_.clear();
    indices_.clear();
}

void DrawList::addTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                          const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::TEXTURE;
    c.texture = texture;
    c.textureVersion = texture ? texture->getVersion() : 0;
    c.rect = src;
    c.size = size;
    c.world = world;
    c.color = color;
    c.blend = blend;
    c.flipX = flipX;
    c.flipY = flipY;
    commands_.push_back(c);
}

void DrawList::addTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                            int indexCount, const BlendFunc& blend) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::TRIANGLES;
    c.texture = texture;
    c.textureVersion = texture ? texture->getVersion() : 0;
    c.blend = blend;
    // The offsets must be read before the inserts below. With 4 vertices and 6 indices already
    // stored, this call gets firstVertex 4 and firstIndex 6. The index values are copied
    // unchanged, so they count from the call's own first vertex, not from the start of vertices_.
    c.firstVertex = int(vertices_.size());
    c.vertexCount = vertexCount;
    c.firstIndex = int(indices_.size());
    c.indexCount = indexCount;
    vertices_.insert(vertices_.end(), vertices, vertices + vertexCount);
    indices_.insert(indices_.end(), indices, indices + indexCount);
    commands_.push_back(c);
}

void DrawList::addSolidRect(const Size& size, const Transform& world, const Color4B& color,
                            const BlendFunc& blend) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::SOLID_RECT;
    c.size = size;
    c.world = world;
    c.color = color;
    c.blend = blend;
    commands_.push_back(c);
}

void DrawList::addPushClip(const Rect& worldRect) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::PUSH_CLIP;
    c.rect = worldRect;
    commands_.push_back(c);
}

void DrawList::addPopClip() {
    DrawCommand c;
    c.kind = DrawCommand::Kind::POP_CLIP;
    commands_.push_back(c);
}

// The pointer goes stale once addTriangles makes the array grow, so fetch it again after
// recording.
const Vertex* DrawList::vertices(const DrawCommand& c) const { return vertices_.data() + c.firstVertex; }

void PixelBox::add(const Vec2& p) {
    if (empty()) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
        // Without this the next add would find the box still empty and start afresh, losing the
        // first point.
        x1 = std::nextafter(x1, x1 + 1);  // a point is a box of no size, but not empty
        y1 = std::nextafter(y1, y1 + 1);
        return;
    }
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
}

void PixelBox::add(const PixelBox& b) {
    // An empty box must not reach the min and max below: its default zeros would stretch the
    // result to the output's origin.
    if (b.empty()) return;
    if (empty()) {
        *this = b;
        return;
    }
    x0 = std::min(x0, b.x0);
    y0 = std::min(y0, b.y0);
    x1 = std::max(x1, b.x1);
    y1 = std::max(y1, b.y1);
}

// Needs i to be within both lists. Equal commands have equal counts, which keeps the array
// comparisons below in range; each list applies its own offsets.
bool DrawList::sameCall(std::size_t i, const DrawList& o) const {
    const DrawCommand& a = commands_[i];
    const DrawCommand& b = o.commands_[i];
    if (!(a == b)) return false;
    if (a.kind != DrawCommand::Kind::TRIANGLES) return true;
    return std::equal(vertices(a), vertices(a) + a.vertexCount, o.vertices(b), sameVertex) &&
           std::equal(indices(a), indices(a) + a.indexCount, o.indices(b));
}

// Takes the upright box around the transformed corners, so a rotated picture gets a box larger
// than itself. Clips that are open around the call are not applied. Triangles skip c.world because
// addTriangles records none: their positions are taken as already placed.
PixelBox DrawList::bounds(const DrawCommand& c, const Renderer& r) const {
    PixelBox b;
    switch (c.kind) {
        case DrawCommand::Kind::TEXTURE:
        case DrawCommand::Kind::SOLID_RECT:
            for (const Vec2& corner : {Vec2(0, 0), Vec2(c.size.width, 0), Vec2(c.size.width, c.size.height),
                                       Vec2(0, c.size.height)})
                b.add(r.toPixels(c.world.apply(corner)));
            break;
        case DrawCommand::Kind::TRIANGLES:
            for (int i = 0; i < c.vertexCount; ++i) b.add(r.toPixels(vertices(c)[i].position));
            break;
        case DrawCommand::Kind::PUSH_CLIP:
            b.add(r.toPixels(c.rect.origin));
            b.add(r.toPixels({c.rect.getMaxX(), c.rect.getMaxY()}));
            break;
        case DrawCommand::Kind::POP_CLIP:
            break;
    }
    return b;
}

void DrawList::callBounds(const Renderer& r, std::vector<PixelBox>& out) const {
    out.clear();
    // One entry per command, even an empty one, so that out and commands() share their indices.
    for (const DrawCommand& c : commands_) out.push_back(bounds(c, r));
}

std::size_t DrawList::clipFreeAtOrBefore(std::size_t i) const {
    std::size_t last = 0;
    int depth = 0;
    for (std::size_t k = 0; k < commands_.size() && k <= i; ++k) {
        // Tested before the command itself is counted, so a push that opens the outermost clip
        // still qualifies. For texture, push, texture, pop, texture: i = 2 and i = 3 both give 1,
        // and i = 4 gives 4.
        if (depth == 0) last = k;
        if (commands_[k].kind == DrawCommand::Kind::PUSH_CLIP) ++depth;
        if (commands_[k].kind == DrawCommand::Kind::POP_CLIP && depth > 0) --depth;
    }
    // With i past the end and all clips closed, the answer is the end of the list: 5 in the
    // example above.
    if (i >= commands_.size() && depth == 0) last = commands_.size();
    return last;
}

// The caller sets detail->below beforehand; the other detail fields are reset here. After a false
// return boxes may be partly filled and must not be used. As calls are paired by index, one
// inserted in the middle makes the later ones differ from their partners too: A B C against A X B
// C compares X with B and B with C, then reports C as new.
bool DrawList::damageSince(const DrawList& older, const Renderer& r, std::vector<PixelBox>& boxes,
                           DamageDetail* detail) const {
    boxes.clear();
    const float outW = float(r.getOutputWidth()), outH = float(r.getOutputHeight());
    if (detail) {
        detail->belowBoxes.clear();
        detail->lead = SIZE_MAX;
    }
    // A changed call of this list at index i, its box now and before.
    auto changed = [&](std::size_t i, const PixelBox& now, const PixelBox& then) {
        // Both places need drawing again: the new one to show the call, the old one to uncover
        // what was behind it.
        if (!now.empty()) boxes.push_back(now);
        if (!then.empty()) boxes.push_back(then);
        if (!detail) return;
        if (i < detail->below) {
            if (!now.empty()) detail->belowBoxes.push_back(now);
            if (!then.empty()) detail->belowBoxes.push_back(then);
        }
        PixelBox both = now;
        both.add(then);
        // What it covers of the output (a label grown far past the screen covers it once).
        const float w = std::clamp(both.x1, 0.0f, outW) - std::clamp(both.x0, 0.0f, outW);
        const float h = std::clamp(both.y1, 0.0f, outH) - std::clamp(both.y0, 0.0f, outH);
        // On an output 200 wide, a box from -100 to 300 counts as 200 wide, and one from 250 to
        // 300 as 0 because both edges clamp to 200.
        const float area = both.empty() ? 0 : std::max(0.0f, w) * std::max(0.0f, h);
        // A call found only in the older list has no index here, so it adds boxes but can't become
        // the lead.
        if (i < commands_.size() && area > 0) changes.push_back({i, area});
    };
    changes.clear();
    auto isClip = [](const DrawCommand& c) {
        return c.kind == DrawCommand::Kind::PUSH_CLIP || c.kind == DrawCommand::Kind::POP_CLIP;
    };
    const std::size_t common = std::min(commands_.size(), older.commands_.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (sameCall(i, older)) continue;
        const DrawCommand& now = commands_[i];
        const DrawCommand& then = older.commands_[i];
        // A clip that moved changes what every later call shows inside both
        // rectangles; any other change of clips changes the structure.
        if (isClip(now) || isClip(then)) {
            // Two pushes at the same index are a moved clip and go on to changed; any other
            // pairing with a clip gives up.
            if (now.kind != DrawCommand::Kind::PUSH_CLIP || then.kind != DrawCommand::Kind::PUSH_CLIP)
                return false;
        }
        changed(i, bounds(now, r), older.bounds(then, r));
    }
    // At most one of these two tail loops runs, since common is the length of the shorter list.
    for (std::size_t i = common; i < commands_.size(); ++i) {
        if (isClip(commands_[i])) return false;
        changed(i, bounds(commands_[i], r), PixelBox{});
    }
    for (std::size_t i = common; i < older.commands_.size(); ++i) {
        if (isClip(older.commands_[i])) return false;
        changed(i, PixelBox{}, older.bounds(older.commands_[i], r));
    }
    if (detail && !changes.empty()) {
        // The lowest of the large changes (a turning light under a growing
        // score): what lies under it holds still the longest.
        float largest = 0;
        for (const Change& c : changes) largest = std::max(largest, c.area);
        // Changes were stored in drawing order, so the first match is the lowest. With areas 500,
        // 2000 and 9000 at indices 3, 5 and 8, 500 × 8 falls short of 9000 but 2000 × 8 reaches
        // it, and lead becomes 5.
        for (const Change& c : changes)
            if (c.area * kLeadShare >= largest) {
                detail->lead = c.index;
                break;
            }
    }
    return true;
}

bool DrawList::operator==(const DrawList& o) const {
    // Vertex and index offsets follow from the counts, so equal commands
    // plus equal arrays mean equal calls.
    return commands_ == o.commands_ && indices_ == o.indices_ &&
           std::equal(vertices_.begin(), vertices_.end(), o.vertices_.begin(), o.vertices_.end(), sameVertex);
}

}  // namespace engine
