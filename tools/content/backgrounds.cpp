// Full-screen backgrounds (play, menu with the logo) and the mode title picture.
#include <cmath>
#include <cstdint>

#include "job.h"
#include "logo.h"
#include "style.h"

namespace content {
namespace {

// Fixed pseudo-random sequence for scattering decorations (same bytes on every run).
struct Scatter {
    // The whole state, set from the seed. Every draw moves it on, so adding or removing one shifts
    // all values after it.
    uint32_t s;
    double next() {
        // Relies on unsigned arithmetic wrapping at 2^32, which is well defined.
        s = s * 1664525u + 1013904223u;
        // Drops the low 8 bits, the least random ones in a generator of this kind, and divides the
        // other 24 by 2^24. The result is at least 0 and always below 1.
        return (s >> 8) / 16777216.0;
    }
};

void candySky(cairo_t* cr, double W, double H, Rgb top, Rgb bottom, uint32_t seed) {
    cairo_rectangle(cr, 0, 0, W, H);
    fillVertical(cr, 0, H, top, bottom);
    // A rectangle left in the path would be filled along with the stripes.
    cairo_new_path(cr);
    // Soft diagonal stripes.
    cairo_save(cr);
    // Each stripe leans right by H on its way up, so the first must start at -H to reach the top
    // left corner. They are 40 wide and 90 apart and never overlap.
    for (double x = -H; x < W; x += 90) {
        cairo_move_to(cr, x, H);
        cairo_line_to(cr, x + H, 0);
        cairo_line_to(cr, x + H + 40, 0);
        cairo_line_to(cr, x + 40, H);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.08);
    cairo_fill(cr);
    cairo_restore(cr);
    // Bokeh bubbles and little sparkles.
    Scatter rnd{seed};
    const Rgb tints[] = {palette::yellow, palette::pink, palette::cyan, palette::green, palette::purple};
    for (int i = 0; i < 40; ++i) {
        // Radii run from 8 to 42 and centres may lie on the border, so bubbles can be cut off by
        // the edge.
        double x = rnd.next() * W, y = rnd.next() * H, r = 8 + rnd.next() * 34;
        circle(cr, x, y, r);
        setColor(cr, lighten(tints[i % 5], 0.5), 0.18 + rnd.next() * 0.12);
        cairo_fill(cr);
    }
    // Goes on with the sequence after the bubbles' 160 draws (40 × 4), so a change to the bubbles
    // moves the sparkles too.
    for (int i = 0; i < 24; ++i) sparkle(cr, rnd.next() * W, rnd.next() * H, 6 + rnd.next() * 10, 0.55);
}

// The blobs are x, y and radius in units of s around (cx, cy). The cloud reaches from 0.8 s left
// of cx to 0.84 s right of it.
void puffyCloud(cairo_t* cr, double cx, double cy, double s, double alpha) {
    const double blobs[][3] = {{-0.5, 0.1, 0.3}, {-0.15, -0.12, 0.4}, {0.3, -0.02, 0.34}, {0.6, 0.14, 0.24}};
    for (const auto& b : blobs) circle(cr, cx + b[0] * s, cy + b[1] * s, b[2] * s);
    roundRect(cr, cx - 0.75 * s, cy, 1.5 * s, 0.36 * s, 0.18 * s);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    // One fill for blobs and base together: filled one by one, their overlaps would come out more
    // opaque than alpha.
    cairo_fill(cr);
}

void jellyRow(cairo_t* cr, double y, double W, double s, uint32_t seed) {
    const Rgb colours[] = {palette::yellow, palette::cyan,  palette::orange,
                           palette::pink,   palette::green, palette::purple};
    Scatter rnd{seed};
    // Starts 0.3 s off the left edge and runs until W is passed, so both ends look cut off. At s =
    // 96 and W = 800 that makes nine blocks, the last starting at 754.56.
    for (double x = -s * 0.3; x < W; x += s * 1.02) {
        // y grows downwards, so the lift raises a block by up to a quarter of its size; y is the
        // lowest its top can be.
        double lift = rnd.next() * s * 0.25;
        // next() stays below 1, so the index is 0 to 5, one for each of the six colours.
        jellyBlock(cr, x, y - lift, s, colours[static_cast<int>(rnd.next() * 6) % 6]);
    }
}

}  // namespace

// Appends four plans and keeps what out already holds. The draw functions capture nothing, so they
// can run after this returns.
void addBackgroundTextures(std::vector<TexturePlan>& out) {
    using namespace palette;
    // Play screen: calm and light so the board reads on top of it.
    out.push_back({"textures/new ui/background.png", 600, 1080, [](cairo_t* cr, double W, double H) {
                       candySky(cr, W, H, hex(0xbfe8ff), hex(0xffd9ec), 7);
                       puffyCloud(cr, W * 0.15, H * 0.12, 80, 0.6);
                       puffyCloud(cr, W * 0.85, H * 0.3, 60, 0.5);
                       // Candy hills at the bottom.
                       cairo_move_to(cr, 0, H * 0.86);
                       // The curve stays between its control heights, 0.8 H and 0.9 H, so the
                       // gradient that starts at 0.8 H covers the whole hill.
                       cairo_curve_to(cr, W * 0.3, H * 0.8, W * 0.6, H * 0.9, W, H * 0.83);
                       cairo_line_to(cr, W, H);
                       cairo_line_to(cr, 0, H);
                       cairo_close_path(cr);
                       fillVertical(cr, H * 0.8, H, hex(0xa6e884), hex(0x5fbf4a));
                       cairo_new_path(cr);
                   }});

    // Title screen with the logo in the upper third.
    out.push_back({"textures/menu/background.png", 800, 1200, [](cairo_t* cr, double W, double H) {
                       candySky(cr, W, H, hex(0x8fd3ff), hex(0xffc4e1), 11);
                       // Rays behind the logo.
                       cairo_save(cr);
                       cairo_translate(cr, W / 2, H * 0.23);
                       for (int i = 0; i < 16; ++i) {
                           // The turns add up: 16 × π/8 is a full circle. Points are transformed
                           // as they join the path, so the earlier rays stay where they were put.
                           cairo_rotate(cr, M_PI / 8);
                           cairo_move_to(cr, 0, 0);
                           // About 8.6° wide at each 22.5° turn, which leaves gaps between the
                           // rays.
                           cairo_line_to(cr, -90, -H);
                           cairo_line_to(cr, 90, -H);
                           cairo_close_path(cr);
                       }
                       cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 20, 0, 0, W * 0.7);
                       cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.45);
                       // Fades to nothing at 0.7 W (560 units), so the rays' far ends do not show.
                       cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
                       cairo_set_source(cr, g);
                       cairo_fill(cr);
                       // The context keeps its own reference to the pattern; this releases ours.
                       cairo_pattern_destroy(g);
                       cairo_restore(cr);
                       puffyCloud(cr, W * 0.14, H * 0.1, 70, 0.75);
                       puffyCloud(cr, W * 0.86, H * 0.44, 60, 0.7);
                       puffyCloud(cr, W * 0.2, H * 0.5, 46, 0.6);
                       // A tumble of jelly blocks at the bottom.
                       jellyRow(cr, H - 240, W, 96, 5);
                       // Drawn second, so these larger blocks lie in front of the row behind.
                       jellyRow(cr, H - 150, W, 110, 3);
                       // The logo is a picture of its own (textures/menu/title.png): this one is
                       // cropped to cover the screen, which cuts it off on wide windows.
                   }});
    out.push_back({"textures/menu/title.png", 900, 300,
                   [](cairo_t* cr, double W, double H) { drawLogo(cr, W / 2, H / 2, W * 0.98); }});

    // Mode screen title picture.
    out.push_back({"textures/mode/image1.png", 640, 320, [](cairo_t* cr, double W, double H) {
                       const Rgb c[] = {yellow, cyan, pink, green};
                       for (int i = 0; i < 4; ++i) {
                           cairo_save(cr);
                           // At 640 wide the centres are at x = 128, 256, 384 and 512, with the
                           // second and fourth 14 lower. The save and restore keep one block's
                           // shift and turn out of the next.
                           cairo_translate(cr, W * (0.2 + 0.2 * i), H * 0.72 + (i % 2) * 14);
                           // Gives -0.18, -0.06, 0.06 and 0.18 radians, so the blocks fan out
                           // evenly about the middle.
                           cairo_rotate(cr, (i - 1.5) * 0.12);
                           // Half the size to each side of the origin, so the block turns about
                           // its own centre.
                           jellyBlock(cr, -40, -40, 80, c[i]);
                           cairo_restore(cr);
                       }
                       // Drawn last, to lie over any block it meets.
                       drawLogo(cr, W / 2, H * 0.3, W * 0.9);
                   }});
}

}  // namespace content
