#pragma once
// One frame's drawing as data: the renderer's draw and clip calls in order,
// with copies of their vertices. The frame step records a frame, compares it
// with the frame last shown, and draws and presents it only when they
// differ, so a still scene costs a visit and no pixels.
//
// Textures are kept by address and content version (Texture2D::getVersion):
// a texture freed and another made at the same address compare different.
// The addresses of a list already shown are compared, never dereferenced.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"
#include "engine/render/blend_func.h"

namespace engine {

class Renderer;
class Texture2D;
struct Vertex;

// A box in output pixels (y down), edges [x0, x1) × [y0, y1); empty when x1 <= x0.
struct PixelBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    void add(const Vec2& p);
    void add(const PixelBox& b);
};

struct DrawCommand {
    enum class Kind : std::uint8_t { TEXTURE, TRIANGLES, SOLID_RECT, PUSH_CLIP, POP_CLIP };
    Kind kind = Kind::TEXTURE;
    bool flipX = false, flipY = false;
    Texture2D* texture = nullptr;
    std::uint64_t textureVersion = 0;
    Rect rect;  // texture: the source texels; push clip: the world rectangle
    Size size;
    Transform world;
    Color4B color;
    BlendFunc blend;
    int firstVertex = 0, vertexCount = 0;
    int firstIndex = 0, indexCount = 0;

    bool operator==(const DrawCommand& o) const;
};

class DrawList {
public:
    void clear();
    bool empty() const { return commands_.empty(); }
    std::size_t size() const { return commands_.size(); }

    void addTexture(Texture2D* texture, const Rect& src, const Size& size, const Transform& world,
                    const Color4B& color, const BlendFunc& blend, bool flipX, bool flipY);
    void addTriangles(Texture2D* texture, const Vertex* vertices, int vertexCount, const int* indices,
                      int indexCount, const BlendFunc& blend);
    void addSolidRect(const Size& size, const Transform& world, const Color4B& color, const BlendFunc& blend);
    void addPushClip(const Rect& worldRect);
    void addPopClip();

    const std::vector<DrawCommand>& commands() const { return commands_; }
    const Vertex* vertices(const DrawCommand& c) const;
    const int* indices(const DrawCommand& c) const { return indices_.data() + c.firstIndex; }

    // Same calls with the same values, in the same order.
    bool operator==(const DrawList& o) const;
    // Where drawing this list may give other pixels than drawing older, as
    // placed by r: calls compared in order, and for each that differs its
    // old and new bounds. False when the clip structure changed: anything
    // may differ then.
    // With detail: also the boxes of the calls below detail->below that
    // differ, and the index of the call whose change is largest.
    struct DamageDetail {
        std::size_t below = 0;
        std::vector<PixelBox> belowBoxes;
        std::size_t lead = SIZE_MAX;  // SIZE_MAX: no call of this list changed
    };
    bool damageSince(const DrawList& older, const Renderer& r, std::vector<PixelBox>& boxes,
                     DamageDetail* detail = nullptr) const;
    // The last index at or before i where no clip is open (calls before it
    // push and pop as many clips).
    std::size_t clipFreeAtOrBefore(std::size_t i) const;
    // The bounds of every call as placed by r (empty for a clip's end).
    void callBounds(const Renderer& r, std::vector<PixelBox>& out) const;
    // The bounds of one call of this list as placed by r.
    PixelBox bounds(const DrawCommand& c, const Renderer& r) const;

private:
    bool sameCall(std::size_t i, const DrawList& o) const;

    std::vector<DrawCommand> commands_;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
