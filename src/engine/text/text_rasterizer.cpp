/*
 * Lays out a text with SDL_ttf and draws it into an RGBA pixel buffer. Measuring and drawing both
 * go through layout(), which fetches the fonts, splits the text into lines and fixes the canvas
 * size, so the size measureText() reports is the size rasterizeText() fills. Drawing then places
 * each line by its alignment and blends the outline and the fill onto the canvas. The fonts belong
 * to FontCache and are shared, so a Layout is for use at once, before the same face is asked for
 * at another size.
 */
#include "engine/text/text_rasterizer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "engine/text/font_cache.h"

namespace engine {

namespace {

constexpr int kMaxSide = 4096;  // canvases are clipped to this many pixels a side

// Rounds to whole pixels and never below 1, since FontCache refuses size 0: 23.5 becomes 24 and
// 0.2 becomes 1.
int pixelSize(float size) { return std::max(1, static_cast<int>(std::lround(size))); }

int textWidth(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return 0;
    return w;
}

// Height of the drawn line: the font's height, or more where glyphs reach below the
// font's descent (SDL_ttf then makes the line's surface taller).
int lineHeight(TTF_Font* font, const std::string& s) {
    int w = 0, h = 0;
    if (s.empty() || TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) return TTF_FontHeight(font);
    return std::max(h, TTF_FontHeight(font));
}

// Byte length of the UTF-8 sequence starting with c (1 for stray bytes).
std::size_t utf8Length(unsigned char c) {
    // The lead byte alone decides: 0xE2 gives 3, while a continuation byte such as 0x82, or 0xF8
    // and above, gives 1, so the caller always moves forward.
    if (c >= 0xF0 && c < 0xF8) return 4;
    if (c >= 0xE0) return c < 0xF0 ? 3 : 1;
    if (c >= 0xC0) return 2;
    return 1;
}

// Greedy wrapping of one paragraph at maxWidth: at spaces where possible,
// inside a word when the word alone is too wide.
void wrapParagraph(TTF_Font* font, const std::string& para, int maxWidth, std::vector<std::string>& out) {
    // line holds what is not yet written out. An empty paragraph skips the loop and still yields
    // one empty line, which keeps blank lines in the text.
    std::string line;
    std::size_t i = 0;
    while (i < para.size()) {
        std::size_t wordEnd = para.find(' ', i);
        if (wordEnd == std::string::npos) wordEnd = para.size();
        std::string word = para.substr(i, wordEnd - i);
        // Two spaces in a row make an empty word, so the second space is kept within a line; at
        // the start of a line the spaces vanish, because the line is still empty.
        std::string candidate = line.empty() ? word : line + " " + word;
        if (textWidth(font, candidate) <= maxWidth) {
            line = candidate;
        } else if (!line.empty() && textWidth(font, word) <= maxWidth) {
            out.push_back(line);
            line = word;
        } else {
            // Break the word by characters.
            if (!line.empty()) {
                out.push_back(line);
                line.clear();
            }
            std::size_t k = 0;
            while (k < word.size()) {
                // The min keeps a sequence cut off at the end of the word from counting past it.
                std::size_t n = std::min(utf8Length(static_cast<unsigned char>(word[k])), word.size() - k);
                std::string next = line + word.substr(k, n);
                // A line takes at least one character even if that alone is wider than maxWidth;
                // without the empty check an empty line would be written out first.
                if (!line.empty() && textWidth(font, next) > maxWidth) {
                    out.push_back(line);
                    line = word.substr(k, n);
                } else {
                    // The last piece stays in line, so the following word can still join it.
                    line = next;
                }
                k += n;
            }
        }
        i = wordEnd + 1;
    }
    out.push_back(line);
}

// Straight-alpha "over" of an ARGB8888 surface onto the RGBA canvas at (x, y).
void composite(SDL_Surface* src, std::vector<std::uint8_t>& dst, int dw, int dh, int x, int y) {
    SDL_Surface* s = src;
    // The shifts below expect alpha in the top byte of each 32-bit pixel, so other formats are
    // converted into a copy first.
    if (src->format->format != SDL_PIXELFORMAT_ARGB8888) {
        s = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_ARGB8888, 0);
        if (!s) return;
    }
    SDL_LockSurface(s);
    for (int row = 0; row < s->h; ++row) {
        int ty = y + row;
        if (ty < 0 || ty >= dh) continue;
        // Rows are stepped by pitch in bytes, as a surface may pad its rows beyond w * 4.
        const auto* p = reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(s->pixels) +
                                                               row * s->pitch);
        for (int col = 0; col < s->w; ++col) {
            int tx = x + col;
            if (tx < 0 || tx >= dw) continue;
            std::uint32_t px = p[col];
            float sa = ((px >> 24) & 0xFF) / 255.0f;
            // Skipping clear pixels also keeps oa above 0, so mix never divides by zero on an
            // empty canvas.
            if (sa <= 0) continue;
            std::uint8_t* d = &dst[(static_cast<std::size_t>(ty) * dw + tx) * 4];
            float da = d[3] / 255.0f;
            float oa = sa + da * (1 - sa);
            // Colours are weighted by alpha and divided by the resulting alpha, because the canvas
            // is not premultiplied. Red 255 at alpha 128 over opaque blue 255: sa is 0.502 and oa
            // is 1, giving red 128, blue 127, alpha 255.
            auto mix = [&](int sc, int dc) {
                return static_cast<std::uint8_t>(std::lround((sc * sa + dc * da * (1 - sa)) / oa));
            };
            d[0] = mix((px >> 16) & 0xFF, d[0]);
            d[1] = mix((px >> 8) & 0xFF, d[1]);
            d[2] = mix(px & 0xFF, d[2]);
            d[3] = static_cast<std::uint8_t>(std::lround(oa * 255));
        }
    }
    SDL_UnlockSurface(s);
    // Frees only the converted copy; src remains the caller's.
    if (s != src) SDL_FreeSurface(s);
}

}  // namespace

// Compares the floats exactly. A new style field has to be added here, or styles differing only in
// it count as equal.
bool TextStyle::operator==(const TextStyle& o) const {
    return fontFile == o.fontFile && fontSize == o.fontSize && textColor == o.textColor &&
           outlineColor == o.outlineColor && outlineWidth == o.outlineWidth && hAlign == o.hAlign &&
           vAlign == o.vAlign && dimensions == o.dimensions;
}

// Returns no lines when the font cannot be had, otherwise at least one: an empty text, or the part
// after a final '\n', gives an empty line.
std::vector<std::string> layoutLines(const std::string& text, const TextStyle& style) {
    std::vector<std::string> lines;
    TTF_Font* font = FontCache::getInstance().get(style.fontFile, pixelSize(style.fontSize));
    if (!font) return lines;
    // The outline takes its width on both sides: a box of 100 with an outline of 2 wraps at 96. At
    // 0 or less nothing is wrapped.
    int maxWidth = static_cast<int>(style.dimensions.width) - 2 * style.outlineWidth;
    std::size_t start = 0;
    while (true) {
        std::size_t nl = text.find('\n', start);
        std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (maxWidth > 0)
            wrapParagraph(font, para, maxWidth, lines);
        else
            lines.push_back(para);
        if (nl == std::string::npos) break;
        start = nl + 1;
    }
    return lines;
}

namespace {

struct Layout {
    TTF_Font* font = nullptr;
    TTF_Font* outlineFont = nullptr;
    std::vector<std::string> lines;
    int lineSkip = 0, contentW = 0, contentH = 0, w = 0, h = 0;
};

bool layout(const std::string& text, const TextStyle& style, Layout& l) {
    int size = pixelSize(style.fontSize);
    int outline = std::max(0, style.outlineWidth);
    l.font = FontCache::getInstance().get(style.fontFile, size);
    // The cache keeps a separate face per outline width, so fetching this one does not disturb
    // l.font. layoutLines() asks for l.font again at the same size, which leaves it as it is.
    l.outlineFont = outline > 0 ? FontCache::getInstance().get(style.fontFile, size, outline) : nullptr;
    if (!l.font || (outline > 0 && !l.outlineFont)) return false;
    l.lines = layoutLines(text, style);
    l.lineSkip = TTF_FontLineSkip(l.font);
    for (const std::string& line : l.lines) l.contentW = std::max(l.contentW, textWidth(l.font, line));
    l.contentW += 2 * outline;
    // Lines sit lineSkip apart; the box reaches down to the lowest ink of any line, so a
    // descender that runs past the font's descent is not cut off.
    int bottom = l.lineSkip * static_cast<int>(l.lines.size());
    for (std::size_t i = 0; i < l.lines.size(); ++i)
        bottom = std::max(bottom, l.lineSkip * static_cast<int>(i) + lineHeight(l.font, l.lines[i]));
    l.contentH = bottom + 2 * outline;
    // An empty text still has one empty line, which would give it a height; it is to take no room
    // unless dimensions are set.
    if (text.empty()) l.contentW = 0, l.contentH = 0;
    // A dimension that is set wins over the content, even if the text is larger, and is rounded up
    // so that a part of a pixel is not lost.
    l.w = style.dimensions.width > 0 ? static_cast<int>(std::ceil(style.dimensions.width)) : l.contentW;
    l.h = style.dimensions.height > 0 ? static_cast<int>(std::ceil(style.dimensions.height)) : l.contentH;
    l.w = std::min(l.w, kMaxSide);
    l.h = std::min(l.h, kMaxSide);
    return true;
}

}  // namespace

bool measureText(const std::string& text, const TextStyle& style, Size& size) {
    Layout l;
    if (!layout(text, style, l)) {
        size = Size::ZERO;
        return false;
    }
    size = Size(static_cast<float>(l.w), static_cast<float>(l.h));
    return true;
}

RasterizedText rasterizeText(const std::string& text, const TextStyle& style) {
    RasterizedText out;
    Layout l;
    if (!layout(text, style, l)) return out;
    // From here on the result counts as ok, even with a zero size; callers check width and height
    // separately.
    out.ok = true;
    int outline = std::max(0, style.outlineWidth);
    TTF_Font* font = l.font;
    TTF_Font* outlineFont = l.outlineFont;
    const std::vector<std::string>& lines = l.lines;
    int lineSkip = l.lineSkip, contentH = l.contentH, w = l.w, h = l.h;
    out.width = w;
    out.height = h;
    out.rgba.assign(static_cast<std::size_t>(w) * h * 4, 0);
    if (w == 0 || h == 0) return out;

    // Negative when the content is taller than the box: 70 in a box of 50, centred, gives -10, and
    // composite() cuts off the rows outside.
    int top = 0;
    if (style.vAlign == TextVAlignment::CENTER)
        top = (h - contentH) / 2;
    else if (style.vAlign == TextVAlignment::BOTTOM)
        top = h - contentH;

    SDL_Color fg{style.textColor.r, style.textColor.g, style.textColor.b, style.textColor.a};
    SDL_Color oc{style.outlineColor.r, style.outlineColor.g, style.outlineColor.b, style.outlineColor.a};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (line.empty()) continue;
        // Each line is aligned by its own width, outline included: 120 in a canvas of 200 starts
        // at 40 when centred and at 80 when right-aligned.
        int lw = textWidth(font, line) + 2 * outline;
        int left = 0;
        if (style.hAlign == TextHAlignment::CENTER)
            left = (w - lw) / 2;
        else if (style.hAlign == TextHAlignment::RIGHT)
            left = w - lw;
        int y = top + static_cast<int>(i) * lineSkip;
        // The outline goes first so that the fill covers its inner part. Its glyphs reach outline
        // pixels further on each side, hence the fill's shift by outline in both directions.
        if (outlineFont) {
            if (SDL_Surface* s = TTF_RenderUTF8_Blended(outlineFont, line.c_str(), oc)) {
                composite(s, out.rgba, w, h, left, y);
                SDL_FreeSurface(s);
            }
        }
        if (SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), fg)) {
            composite(s, out.rgba, w, h, left + outline, y + outline);
            SDL_FreeSurface(s);
        }
    }
    return out;
}

}  // namespace engine
