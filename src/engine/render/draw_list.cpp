#include "engine/render/draw_list.h"

#include <algorithm>

#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {
namespace {

bool sameTransform(const Transform& x, const Transform& y) {
    return x.a == y.a && x.b == y.b && x.c == y.c && x.d == y.d && x.tx == y.tx && x.ty == y.ty;
}

bool sameVertex(const Vertex& x, const Vertex& y) {
    return x.position == y.position && x.color == y.color && x.uv == y.uv;
}

}  // namespace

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

const Vertex* DrawList::vertices(const DrawCommand& c) const { return vertices_.data() + c.firstVertex; }

bool DrawList::operator==(const DrawList& o) const {
    // Vertex and index offsets follow from the counts, so equal commands
    // plus equal arrays mean equal calls.
    return commands_ == o.commands_ && indices_ == o.indices_ &&
           std::equal(vertices_.begin(), vertices_.end(), o.vertices_.begin(), o.vertices_.end(), sameVertex);
}

}  // namespace engine
