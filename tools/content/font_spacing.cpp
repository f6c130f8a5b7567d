/*
 * Patches the advances and left bearings of ASCII glyphs straight into the bytes of a font, so the
 * table layout and file size stay as they were. Both entry points locate the metric tables and
 * check their bounds, then let FreeType map characters to glyphs while a callback writes the new
 * values. FreeType reads the caller's bytes and the edits land in a separate copy, so measurements
 * never see changed metrics.
 */
#include "font_spacing.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstdint>
#include <string>

namespace content {
namespace {

// Font fields are big-endian. The cast through uint8_t stops a negative char from spreading its
// sign bits over the other bytes; the caller must have checked that o + 3 is inside the string.
uint32_t be32(const std::string& s, size_t o) {
    return uint32_t(uint8_t(s[o])) << 24 | uint32_t(uint8_t(s[o + 1])) << 16 |
           uint32_t(uint8_t(s[o + 2])) << 8 | uint32_t(uint8_t(s[o + 3]));
}
uint16_t be16(const std::string& s, size_t o) { return uint16_t(uint8_t(s[o]) << 8 | uint8_t(s[o + 1])); }
void put16(std::string& s, size_t o, int v) {
    s[o] = char((v >> 8) & 0xff);
    s[o + 1] = char(v & 0xff);
}

// Offset and length of a table, or false when it is missing or out of the file.
bool findTable(const std::string& f, const char* tag, size_t& offset, size_t& length) {
    // The file header takes 12 bytes, with the table count at offset 4; 16-byte records of tag,
    // checksum, offset and length follow.
    if (f.size() < 12) return false;
    int count = be16(f, 4);
    for (int i = 0; i < count; ++i) {
        size_t rec = 12 + 16 * size_t(i);
        if (rec + 16 > f.size()) return false;
        if (f.compare(rec, 4, tag) == 0) {
            offset = be32(f, rec + 8);
            length = be32(f, rec + 12);
            return offset + length <= f.size();
        }
    }
    return false;
}

// Calls edit(glyph, advance offset in hmtx) for every printable ASCII glyph with a long
// metric; glyphs past the long metrics share the last advance and are left alone.
template <class Edit>
bool forAsciiGlyphs(const std::string& font, size_t hmtx, unsigned longMetrics, Edit edit) {
    FT_Library lib;
    if (FT_Init_FreeType(&lib) != 0) return false;
    FT_Face face;
    if (FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(font.data()), FT_Long(font.size()), 0,
                           &face) != 0) {
        FT_Done_FreeType(lib);
        return false;
    }
    for (FT_ULong c = 0x20; c < 0x7f; ++c) {
        FT_UInt g = FT_Get_Char_Index(face, c);
        // Glyph 0 means the font has no such character. A long metric is 4 bytes, advance then
        // left bearing, so glyph 36 is edited at hmtx + 144.
        if (g != 0 && g < longMetrics) edit(face, c, g, hmtx + 4 * size_t(g));
    }
    FT_Done_Face(face);
    FT_Done_FreeType(lib);
    return true;
}

}  // namespace

std::string respaceAscii(const std::string& font, int pad, int space) {
    size_t hmtx = 0, hmtxLen = 0, hhea = 0, hheaLen = 0, glyf = 0, glyfLen = 0;
    // Only TrueType outlines: FreeType places them by the left bearing of hmtx.
    if (!findTable(font, "hmtx", hmtx, hmtxLen) || !findTable(font, "hhea", hhea, hheaLen) || hheaLen < 36 ||
        !findTable(font, "glyf", glyf, glyfLen))
        return {};
    // The number of long metrics sits in bytes 34 and 35 of hhea, which is why a table under 36
    // bytes is refused.
    const unsigned longMetrics = be16(font, hhea + 34);
    if (size_t(longMetrics) * 4 > hmtxLen) return {};

    std::string out = font;
    int widest = be16(font, hhea + 10);
    bool ok =
        forAsciiGlyphs(font, hmtx, longMetrics, [&](FT_Face face, FT_ULong c, FT_UInt g, size_t metric) {
            int advance = space, bearing = 0;
            if (c != ' ') {
                if (FT_Load_Glyph(face, g, FT_LOAD_NO_SCALE) != 0) return;
                FT_BBox box;
                FT_Outline_Get_CBox(&face->glyph->outline, &box);
                if (box.xMax <= box.xMin) return;
                // Ink from 100 to 500 with a pad of 62 gives an advance of 400 + 124 = 524.
                advance = int(box.xMax - box.xMin) + 2 * pad;
                bearing = pad;
            }
            put16(out, metric, advance);
            put16(out, metric + 2, bearing);
            if (advance > widest) widest = advance;
        });
    if (!ok) return {};
    put16(out, hhea + 10, widest);  // advanceWidthMax
    return out;
}

std::string trackLetters(const std::string& font, int extra, int space) {
    size_t hmtx = 0, hmtxLen = 0, hhea = 0, hheaLen = 0;
    if (!findTable(font, "hmtx", hmtx, hmtxLen) || !findTable(font, "hhea", hhea, hheaLen) || hheaLen < 36)
        return {};
    const unsigned longMetrics = be16(font, hhea + 34);
    if (size_t(longMetrics) * 4 > hmtxLen) return {};
    std::string out = font;
    int widest = be16(font, hhea + 10);
    bool ok = forAsciiGlyphs(font, hmtx, longMetrics, [&](FT_Face, FT_ULong c, FT_UInt, size_t metric) {
        bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        if (c != ' ' && !letter) return;
        // The old advance comes from font, not out, so a glyph shared by two letters gets extra
        // once rather than twice.
        int advance = c == ' ' ? space : be16(font, metric) + extra;
        put16(out, metric, advance);
        if (advance > widest) widest = advance;
    });
    if (!ok) return {};
    put16(out, hhea + 10, widest);
    return out;
}

}  // namespace content
