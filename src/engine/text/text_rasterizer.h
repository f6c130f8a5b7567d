#pragma once
// Lays out and draws a text into RGBA pixels: lines split at '\n', optional
// wrapping at a width, alignment inside an optional box, text colour and an
// outline drawn around the glyphs. One pixel per unit.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace engine {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

struct TextStyle {
    std::string fontFile;
    float fontSize = 12;
    Color4B textColor = Color4B::WHITE;
    Color4B outlineColor = Color4B::BLACK;
    int outlineWidth = 0;  // pixels; 0 = no outline
    TextHAlignment hAlign = TextHAlignment::LEFT;
    TextVAlignment vAlign = TextVAlignment::TOP;
    Size dimensions;  // 0 width: no wrapping, width fitted; 0 height: height fitted

    bool operator==(const TextStyle& o) const;
    bool operator!=(const TextStyle& o) const { return !(*this == o); }
};

struct RasterizedText {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // straight alpha, rows from the top
    bool ok = false;                 // false: the font could not be opened
};

RasterizedText rasterizeText(const std::string& text, const TextStyle& style);

// The size rasterizeText would produce, without drawing; false (and zero)
// when the font cannot be opened.
bool measureText(const std::string& text, const TextStyle& style, Size& size);

// The lines the text breaks into for the style (wrapping included).
std::vector<std::string> layoutLines(const std::string& text, const TextStyle& style);

}  // namespace engine
