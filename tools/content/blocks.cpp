// Jelly blocks of the six colours and the cell overlays drawn on the board.
#include <cmath>

#include "job.h"
#include "style.h"

namespace content {

// Appends the 52 × 52 textures for the coloured blocks and the board and tray cells to the list of
// plans. Each plan pairs a path and a size with a function that draws on the cairo context it is
// given, so nothing is painted here. The coloured blocks share one drawing function that differs
// only in its captured colour, while the other tiles layer fills, strokes and highlights from back
// to front.
void addBlockTextures(std::vector<TexturePlan>& out) {
    const struct {
        const char* name;
        Rgb colour;
    } blocks[] = {{"yellow", palette::yellow}, {"cyan", palette::cyan},   {"orange", palette::orange},
                  {"pink", palette::pink},     {"green", palette::green}, {"purple", palette::purple}};
    for (const auto& b : blocks) {
        Rgb c = b.colour;
        // The colour is captured by value because the table and the loop variable are gone once
        // this function returns, while the plan lives on in out.
        out.push_back({std::string("textures/block_") + b.name + ".png", 52, 52,
                       [c](cairo_t* cr, double w, double) { jellyBlock(cr, 0, 0, w, c); }});
    }

    // Landing preview: a translucent jelly outline with dashed glow.
    out.push_back({"textures/snare.png", 52, 52, [](cairo_t* cr, double s, double) {
                       roundRect(cr, 4, 4, s - 8, s - 8, 12);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
                       // Keeps the path, so the stroke below follows the same outline.
                       cairo_fill_preserve(cr);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.9);
                       cairo_set_line_width(cr, 3.5);
                       cairo_stroke(cr);
                       roundRect(cr, 9, 9, s - 18, s - 18, 8);
                       cairo_set_source_rgba(cr, 0.55, 0.85, 1, 0.5);
                       cairo_set_line_width(cr, 2);
                       cairo_stroke(cr);
                   }});

    // Magic ground: a glowing translucent violet tile with a rune-like sparkle.
    out.push_back({"textures/brick_snare.png", 52, 52, [](cairo_t* cr, double s, double) {
                       roundRect(cr, 2, 2, s - 4, s - 4, 10);
                       // The outer radius of 0.7 s is 36.4 on a 52-unit tile, beyond the tile's
                       // corners at less than 34 from the centre, so the gradient spans the whole
                       // shape.
                       cairo_pattern_t* g = cairo_pattern_create_radial(s / 2, s / 2, 2, s / 2, s / 2, s * 0.7);
                       addStop(g, 0, hex(0xfff6a8), 0.85);
                       addStop(g, 0.45, hex(0xc38bff), 0.6);
                       addStop(g, 1, hex(0x7a3cff), 0.35);
                       cairo_set_source(cr, g);
                       cairo_fill_preserve(cr);
                       cairo_pattern_destroy(g);
                       cairo_set_source_rgba(cr, 1, 0.95, 1, 0.9);
                       cairo_set_line_width(cr, 2.5);
                       cairo_stroke(cr);
                       sparkle(cr, s / 2, s / 2, s * 0.28, 0.95);
                       sparkle(cr, s * 0.24, s * 0.26, s * 0.09, 0.8);
                       sparkle(cr, s * 0.78, s * 0.74, s * 0.08, 0.8);
                   }});

    // Empty jelly mould of the next-piece tray: a recessed, glassy cup.
    out.push_back({"textures/tray_jelly.png", 52, 52, [](cairo_t* cr, double s, double) {
                       roundRect(cr, 2, 2, s - 4, s - 4, 12);
                       // The stroke below sets no path of its own: it outlines this same rounded
                       // shape and depends on fillVertical leaving the path in place.
                       fillVertical(cr, 0, s, hex(0x9fb3c8), hex(0xdfe9f3));
                       setColor(cr, hex(0x6e7f96));
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                       roundRect(cr, 8, 8, s - 16, s - 16, 8);
                       fillVertical(cr, 8, s - 8, hex(0x7d8fa6), hex(0xc6d4e3));
                       // Without this the cup's path would still be current and the highlight's
                       // fill could whiten all of it.
                       cairo_new_path(cr);
                       // A bar 30 wide and 6 high at (11, 35) on the 52-unit tile, near the lower
                       // rim of the cup.
                       roundRect(cr, 11, s - 17, s - 22, 6, 3);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                       cairo_fill(cr);
                   }});
}

}  // namespace content
