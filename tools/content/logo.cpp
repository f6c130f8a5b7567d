/*
 * Draws a word centred on cx and scaled to fit maxWidth, its letters set along an arc and tilted.
 * It measures the text, derives size and spacing, then paints the whole word three times: shadow,
 * halo with ink outline, and coloured fill with gloss. Working layer by layer keeps one letter's
 * thick outline from covering the fill of its neighbour.
 */
#include "logo.h"

#include <cmath>
#include <string>

#include "style.h"

namespace content {

void drawLogo(cairo_t* cr, double cx, double cy, double maxWidth) {
    const std::string word = "Glimmora";
    const Rgb colours[] = {palette::pink, palette::orange, palette::yellow, palette::green,
                           palette::cyan, palette::purple, palette::pink,   palette::orange};
    cairo_save(cr);
    cairo_set_font_face(cr, fontFace(Face::Bubbly));
    double size = 100;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, word.c_str(), &ext);
    // Widths grow in step with the font size, so one measurement at 100 is enough. An advance of
    // 500 gives 540 + 30 = 570; for a maxWidth of 285 the size becomes 50. The additions leave
    // room for spacing and outlines.
    size *= maxWidth / (ext.x_advance * 1.08 + size * 0.3);
    cairo_set_font_size(cr, size);
    cairo_text_extents(cr, word.c_str(), &ext);
    double spacing = size * 0.02;
    double total = ext.x_advance + spacing * (word.size() - 1);
    double x = cx - total / 2;
    double outline = size * 0.16;
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Each letter hops a little along a gentle arc.
    for (int pass = 0; pass < 3; ++pass) {
        double px = x;
        for (size_t i = 0; i < word.size(); ++i) {
            std::string ch(1, word[i]);
            cairo_text_extents_t e;
            cairo_text_extents(cr, ch.c_str(), &e);
            // t runs from about -1 at the left end of the word to 1 at the right. Its square
            // lowers the outer letters, by up to 6 units at size 50, and its sign leans the two
            // halves opposite ways.
            double t = (px + e.x_advance / 2 - cx) / (total / 2);
            double y = cy + size * 0.32 + t * t * size * 0.12 + ((i % 2) ? size * 0.03 : -size * 0.03);
            cairo_save(cr);
            cairo_translate(cr, px + e.x_advance / 2, y);
            cairo_rotate(cr, t * 0.12 + ((i % 2) ? 0.04 : -0.04));
            cairo_new_path(cr);
            cairo_move_to(cr, -e.x_advance / 2, 0);
            cairo_text_path(cr, ch.c_str());
            if (pass == 0) {
                // Deep shadow and white halo.
                cairo_save(cr);
                cairo_translate(cr, 0, size * 0.07);
                cairo_set_source_rgba(cr, 0.25, 0.05, 0.2, 0.45);
                cairo_set_line_width(cr, outline * 1.9);
                cairo_stroke(cr);
                cairo_restore(cr);
            } else if (pass == 1) {
                cairo_set_source_rgb(cr, 1, 1, 1);
                cairo_set_line_width(cr, outline * 1.8);
                // The ink line covers the middle of this wider one, leaving a white rim of 0.4
                // outlines on each side.
                cairo_stroke_preserve(cr);
                setColor(cr, palette::ink);
                cairo_set_line_width(cr, outline);
                cairo_stroke(cr);
            } else {
                Rgb c = colours[i % 8];
                cairo_pattern_t* g = cairo_pattern_create_linear(0, -size * 0.75, 0, size * 0.05);
                addStop(g, 0, lighten(c, 0.45));
                addStop(g, 0.5, c);
                addStop(g, 1, darken(c, 0.2));
                cairo_set_source(cr, g);
                // The preserved path becomes the clip, which holds the gloss inside the letter.
                cairo_fill_preserve(cr);
                cairo_pattern_destroy(g);
                // Gloss on the upper half of the letter.
                cairo_clip(cr);
                cairo_rectangle(cr, -e.x_advance, -size, e.x_advance * 2, size * 0.6);
                cairo_set_source_rgba(cr, 1, 1, 1, 0.3);
                cairo_fill(cr);
                cairo_reset_clip(cr);
            }
            cairo_restore(cr);
            px += e.x_advance + spacing;
        }
    }
    cairo_restore(cr);
}

}  // namespace content
