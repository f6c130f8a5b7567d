// Letter spacing of shipped faces, rewritten in their horizontal metrics: even,
// ink-based spacing for a monospaced pixel face (so "i", "l", "1" stop floating in wide
// cells), and a little tracking for a face whose letters touch.
#pragma once

#include <string>

namespace content {

// Returns a copy of the font file bytes with the horizontal metrics of the printable
// ASCII glyphs rewritten: left bearing `pad`, advance ink width + 2 * pad, space
// advance `space` (all in font units). Other glyphs and tables are kept byte for byte.
// Empty when the bytes are not a TrueType font whose metrics can be rewritten in place.
std::string respaceAscii(const std::string& font, int pad, int space);

// Returns a copy with `extra` font units added to the advance of every ASCII letter
// (tracking for a face whose letters touch; digits keep their tabular widths) and the
// space advance set to `space` units. Works for TrueType and CFF outlines alike.
// Empty when the metrics cannot be rewritten in place.
std::string trackLetters(const std::string& font, int extra, int space);

}  // namespace content
