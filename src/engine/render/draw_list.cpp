/*
 * Records draw and clip calls as DrawCommand values, then compares two recordings. Triangle calls
 * also copy their geometry into arrays shared by the whole list, where a command finds its part by
 * offset and count. Equality answers whether two lists draw the same; damageSince() pairs calls by
 * index through sameCall() and turns the differing ones into pixel boxes with bounds(). Both lists
 * are measured with the one Renderer passed in, so old and new boxes share the same pixel space.
 */
#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

// Compares exactly, with no tolerance, so even the smallest movement counts as a change.
bool sameTransform(const Transform& x, const Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.color == y.color && x.uv == y.uv;
}

}  // namespace

// Leaves out firstVertex and firstIndex, which depend on earlier calls. If an earlier call grows
// from 3 to 4 vertices, an unchanged later call moves from offset 3 to 4 and still compares equal
// here. The geometry itself must be compared separately.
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
    // Read while recording, because the list keeps only the address: the version stored here stays
    // as it was even if the texture's content changes later.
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
    // Both offsets must be taken before the inserts below. After a call with 4 vertices and 6
    // indices, the next one gets firstVertex 4 and firstIndex 6. The index values are copied as
    // passed, with no offset added.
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

// Points into vertices_, so the result holds only until the next addTriangles() or clear().
const Vertex* DrawList::vertices(const DrawCommand& c) const { return vertices_.data() + c.firstVertex; }

// The first point must leave the box non-empty, or the next one would start it over. Adding (10,
// 20) and then (30, 5) gives x from 10 to 30 and y from 5 to just above 20; without the nudge,
// (10, 20) would be lost.
void PixelBox::add(const Vec2& p) {
    if (empty()) {
        x0 = x1 = p.x;
        y0 = y1 = p.y;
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
    // An empty box may still hold zeros, which would stretch this one to the origin if they were
    // merged.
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

// The index must be valid in both lists. Equal commands have equal counts, which the std::equal
// calls below rely on, as they are given no end for the other list's arrays.
bool DrawList::sameCall(std::size_t i, const DrawList& o) const {
    const DrawCommand& a = commands_[i];
    const DrawCommand& b = o.commands_[i];
    if (!(a == b)) return false;
    if (a.kind != DrawCommand::Kind::TRIANGLES) return true;
    return std::equal(vertices(a), vertices(a) + a.vertexCount, o.vertices(b), sameVertex) &&
           std::equal(indices(a), indices(a) + a.indexCount, o.indices(b));
}

PixelBox DrawList::bounds(const DrawCommand& c, const Renderer& r) const {
    PixelBox b;
    switch (c.kind) {
        case DrawCommand::Kind::TEXTURE:
        case DrawCommand::Kind::SOLID_RECT:
            // All four corners are needed because the transform may rotate the rectangle; two
            // opposite ones would then give too small a box.
            for (const Vec2& corner : {Vec2(0, 0), Vec2(c.size.width, 0), Vec2(c.size.width, c.size.height),
                                       Vec2(0, c.size.height)})
                b.add(r.toPixels(c.world.apply(corner)));
            break;
        case DrawCommand::Kind::TRIANGLES:
            for (int i = 0; i < c.vertexCount; ++i) b.add(r.toPixels(vertices(c)[i].position));
            break;
        // This rectangle is already in world space and has no transform to apply. Two opposite
        // corners are enough, in either order, since add() sorts out minimum and maximum.
        case DrawCommand::Kind::PUSH_CLIP:
            b.add(r.toPixels(c.rect.origin));
            b.add(r.toPixels({c.rect.getMaxX(), c.rect.getMaxY()}));
            break;
        case DrawCommand::Kind::POP_CLIP:
            break;
    }
    return b;
}

// Gives one box per command, including the empty ones, so out[i] belongs to commands()[i].
void DrawList::callBounds(const Renderer& r, std::vector<PixelBox>& out) const {
    out.clear();
    for (const DrawCommand& c : commands_) out.push_back(bounds(c, r));
}

// Calls are paired by position, so one inserted early also makes the shifted calls after it count
// as changed wherever neighbours differ. On false, boxes may already hold some entries and does
// not describe the whole damage.
bool DrawList::damageSince(const DrawList& older, const Renderer& r, std::vector<PixelBox>& boxes) const {
    boxes.clear();
    auto add = [&](const PixelBox& b) {
        if (!b.empty()) boxes.push_back(b);
    };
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
            if (now.kind != DrawCommand::Kind::PUSH_CLIP || then.kind != DrawCommand::Kind::PUSH_CLIP)
                return false;
        }
        add(bounds(now, r));
        // The old call must be measured by its own list, since its vertex offset refers to that
        // list's array. A sprite that moved thus adds both the place it left and the place it now
        // covers.
        add(older.bounds(then, r));
    }
    for (std::size_t i = common; i < commands_.size(); ++i) {
        if (isClip(commands_[i])) return false;
        add(bounds(commands_[i], r));
    }
    // Calls that only the older list has leave pixels to be redrawn. With 7 old calls and 5 new
    // ones, old calls 5 and 6 are added here.
    for (std::size_t i = common; i < older.commands_.size(); ++i) {
        if (isClip(older.commands_[i])) return false;
        add(older.bounds(older.commands_[i], r));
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
