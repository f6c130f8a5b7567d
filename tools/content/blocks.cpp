// Jelly blocks of the six colours (plain, and marked with a shape of their
// own for players who tell colours apart poorly) and the cell overlays drawn
// on the board.
#include <cmath>

#include "job.h"
#include "style.h"

namespace content {

namespace {

enum class Mark { Slashes, Bars, Cross, Ring, Triangle, Plus };

// A white shape with a dark rim of the block's own colour, centred on the
// cell (on a light colour, where white would hardly show, a dark shape with
// a white rim): it reads on every colour and in grey alike. Shapes are chosen
// so that no two share much of their area.
void drawMark(cairo_t* cr, double s, Rgb base, Mark mark) {
    const double c = s / 2;
    const bool light = 0.299 * base.r + 0.587 * base.g + 0.114 * base.b > 0.7;
    const Rgb ink = light ? darken(base, 0.6) : Rgb{1, 1, 1};
    const Rgb rim = light ? Rgb{1, 1, 1} : darken(base, 0.55);
    const double rimWidth = s * 0.06;
    cairo_save(cr);
    cairo_new_path(cr);
    switch (mark) {
        case Mark::Slashes:
            // Two strokes rising to the right, either side of the centre.
            for (double o : {-s * 0.14, s * 0.14}) {
                const double d = s * 0.16, k = o * 0.7071;
                cairo_move_to(cr, c - d + k, c + d + k);
                cairo_line_to(cr, c + d + k, c - d + k);
            }
            strokeOutlined(cr, ink, rim, s * 0.085, s * 0.085 + rimWidth);
            break;
        case Mark::Ring:
            circle(cr, c, c, s * 0.22);
            strokeOutlined(cr, ink, rim, s * 0.075, s * 0.075 + rimWidth);
            break;
        case Mark::Bars:
            for (double y : {c - s * 0.13, c + s * 0.13}) {
                cairo_move_to(cr, s * 0.24, y);
                cairo_line_to(cr, s * 0.76, y);
            }
            strokeOutlined(cr, ink, rim, s * 0.085, s * 0.085 + rimWidth);
            break;
        case Mark::Cross: {
            const double d = s * 0.2;
            cairo_move_to(cr, c - d, c - d);
            cairo_line_to(cr, c + d, c + d);
            cairo_move_to(cr, c + d, c - d);
            cairo_line_to(cr, c - d, c + d);
            strokeOutlined(cr, ink, rim, s * 0.09, s * 0.09 + rimWidth);
            break;
        }
        case Mark::Plus: {
            const double d = s * 0.24;
            cairo_move_to(cr, c, c - d);
            cairo_line_to(cr, c, c + d);
            cairo_move_to(cr, c - d, c);
            cairo_line_to(cr, c + d, c);
            strokeOutlined(cr, ink, rim, s * 0.09, s * 0.09 + rimWidth);
            break;
        }
        case Mark::Triangle:
            // Pointing up (y grows downwards on the canvas).
            cairo_move_to(cr, c, c - s * 0.22);
            cairo_line_to(cr, c + s * 0.23, c + s * 0.18);
            cairo_line_to(cr, c - s * 0.23, c + s * 0.18);
            cairo_close_path(cr);
            fillOutlined(cr, ink, rim, rimWidth);
            break;
    }
    cairo_restore(cr);
}

}  // namespace

void addBlockTextures(std::vector<TexturePlan>& out) {
    const struct {
        const char* name;
        Rgb colour;
        Mark mark;
    } blocks[] = {{"yellow", palette::yellow, Mark::Slashes}, {"cyan", palette::cyan, Mark::Bars},
                  {"orange", palette::orange, Mark::Cross},   {"pink", palette::pink, Mark::Ring},
                  {"green", palette::green, Mark::Triangle},  {"purple", palette::purple, Mark::Plus}};
    for (const auto& b : blocks) {
        Rgb c = b.colour;
        Mark m = b.mark;
        out.push_back({std::string("textures/block_") + b.name + ".png", 52, 52,
                       [c](cairo_t* cr, double w, double) { jellyBlock(cr, 0, 0, w, c); }});
        // The same block with its mark, for the colour-blind palette.
        out.push_back({std::string("textures/block_") + b.name + "_marked.png", 52, 52,
                       [c, m](cairo_t* cr, double w, double) {
                           jellyBlock(cr, 0, 0, w, c);
                           drawMark(cr, w, c, m);
                       }});
    }

    // Landing preview: a translucent jelly outline with dashed glow.
    out.push_back({"textures/snare.png", 52, 52, [](cairo_t* cr, double s, double) {
                       roundRect(cr, 4, 4, s - 8, s - 8, 12);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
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
                       cairo_pattern_t* g =
                           cairo_pattern_create_radial(s / 2, s / 2, 2, s / 2, s / 2, s * 0.7);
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
                       fillVertical(cr, 0, s, hex(0x9fb3c8), hex(0xdfe9f3));
                       setColor(cr, hex(0x6e7f96));
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                       roundRect(cr, 8, 8, s - 16, s - 16, 8);
                       fillVertical(cr, 8, s - 8, hex(0x7d8fa6), hex(0xc6d4e3));
                       cairo_new_path(cr);
                       roundRect(cr, 11, s - 17, s - 22, 6, 3);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
                       cairo_fill(cr);
                   }});
}

}  // namespace content
