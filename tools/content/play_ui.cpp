// Play-screen pieces around the board: lives heart, spring, doors, stop sign, markers.
#include <cmath>

#include "job.h"
#include "style.h"
#include "symbols.h"

namespace content {
namespace {

void bigHeart(cairo_t* cr, double W, double H) { symbol::glossyHeart(cr, W, H, W * 0.05); }

void door(cairo_t* cr, double W, double H, bool left) {
    glossyRect(cr, 2, 2, W - 4, H - 4, 18, palette::pink, palette::ink);
    // Candy stripes.
    cairo_save(cr);
    roundRect(cr, 12, 10, W - 24, H - 26, 10);
    cairo_clip(cr);
    for (double x = -H; x < W + H; x += 34) {
        cairo_move_to(cr, x, H);
        cairo_line_to(cr, x + H, 0);
        cairo_line_to(cr, x + H + 14, 0);
        cairo_line_to(cr, x + 14, H);
        cairo_close_path(cr);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
    cairo_fill(cr);
    cairo_restore(cr);
    // Handle on the inner edge.
    double hx = left ? W - 26 : 26;
    roundRect(cr, hx - 6, H / 2 - 14, 12, 24, 6);
    fillOutlined(cr, hex(0xffe27a), palette::ink, 4);
}

// Strokes the current path as a steel ring: an ink outline under a steel
// line whose light runs across the piece's width W.
void steelStroke(cairo_t* cr, double W, double outlineWidth, double steelWidth) {
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, outlineWidth);
    cairo_stroke_preserve(cr);
    cairo_pattern_t* steel = cairo_pattern_create_linear(0, 0, W, 0);
    addStop(steel, 0, hex(0x8a96ad));
    addStop(steel, 0.35, hex(0xf1f5ff));
    addStop(steel, 1, hex(0x6b7690));
    cairo_set_source(cr, steel);
    cairo_set_line_width(cr, steelWidth);
    cairo_stroke(cr);
    cairo_pattern_destroy(steel);
}

}  // namespace

void addPlayUiTextures(std::vector<TexturePlan>& out) {
    using namespace palette;
    const std::string ui = "textures/new ui/";
    // Lives heart: the number sits in its middle, the timer near its bottom.
    out.push_back({ui + "heart.png", 200, 180, bigHeart});
    out.push_back({ui + "heart2.png", 100, 90, bigHeart});

    // Rising-row marker: a small upward chip.
    out.push_back({ui + "brick_up.png", 44, 44, [](cairo_t* cr, double W, double H) {
                       jellyBlock(cr, 2, 2, W - 4, hex(0x7fdc4f));
                       arrowSymbol(cr, W / 2, H / 2, W * 0.62, -M_PI / 2, {1, 1, 1}, hex(0x2a6b16));
                   }});

    // Spring: base, coil, top plate.
    // Only the top half of the base shows above the screen's bottom edge: a mount plate
    // like the top plate, with the spring's last, squeezed turns sitting on it, on a
    // sturdy striped pedestal.
    out.push_back({ui + "loxo3.png", 150, 260, [](cairo_t* cr, double W, double H) {
                       // Pedestal, wider at the foot.
                       cairo_move_to(cr, 30, 70);
                       cairo_line_to(cr, W - 30, 70);
                       cairo_line_to(cr, W - 10, H - 8);
                       cairo_line_to(cr, 10, H - 8);
                       cairo_close_path(cr);
                       cairo_path_t* body = cairo_copy_path(cr);
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 7);
                       cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                       cairo_stroke_preserve(cr);
                       cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, 0);
                       addStop(g, 0, darken(purple, 0.25));
                       addStop(g, 0.35, lighten(purple, 0.3));
                       addStop(g, 1, darken(purple, 0.35));
                       cairo_set_source(cr, g);
                       cairo_fill(cr);
                       cairo_pattern_destroy(g);
                       cairo_save(cr);
                       cairo_append_path(cr, body);
                       cairo_clip(cr);
                       for (double y = 90; y < H; y += 36) {
                           cairo_rectangle(cr, 0, y, W, 12);
                       }
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
                       cairo_fill(cr);
                       cairo_restore(cr);
                       cairo_path_destroy(body);
                       // Squeezed turns of the coil on the plate.
                       for (int i = 0; i < 2; ++i) {
                           double cy = 14 + i * 14;
                           ellipse(cr, W / 2, cy, W / 2 - 22, 9);
                           steelStroke(cr, W, 12, 6);
                       }
                       // Mount plate.
                       glossyRect(cr, 4, 34, W - 8, 44, 20, yellow, ink);
                       for (double x : {24.0, W - 24}) {
                           circle(cr, x, 55, 6);
                           fillOutlined(cr, hex(0xfff1b0), ink, 3);
                       }
                   }});
    out.push_back({ui + "loxo2.png", 130, 40, [](cairo_t* cr, double W, double H) {
                       ellipse(cr, W / 2, H / 2, W / 2 - 6, H / 2 - 6);
                       steelStroke(cr, W, 16, 8);
                   }});
    out.push_back({ui + "loxo1_2.png", 150, 70, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 2, 2, W - 4, H - 4, 22, yellow, ink);
                   }});

    // The two lock doors under the board.
    out.push_back({ui + "canh1.png", 200, 60, [](cairo_t* cr, double W, double H) { door(cr, W, H, true); }});
    out.push_back(
        {ui + "canh2.png", 200, 60, [](cairo_t* cr, double W, double H) { door(cr, W, H, false); }});

    // Stop sign: the padlock always sits over its left third (a socket for it there, no
    // lettering the padlock would half hide), the rise counter in the window on the right.
    out.push_back({ui + "stop.png", 210, 100, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 2, 2, W - 4, H - 4, 30, red, ink);
                       roundRect(cr, W * 0.44, 16, W * 0.48, H - 38, 18);
                       setColor(cr, hex(0x7a0f22), 0.75);
                       cairo_fill(cr);
                       circle(cr, 35, H * 0.45, 27);
                       setColor(cr, hex(0x7a0f22), 0.55);
                       cairo_fill(cr);
                       circle(cr, 35, H * 0.45, 27);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                   }});
    out.push_back({ui + "lock.png", 70, 80, [](cairo_t* cr, double W, double H) {
                       padlock(cr, W / 2, H * 0.42, W * 0.98, yellow, hex(0x4a3320));
                   }});
    out.push_back({ui + "notice.png", 90, 96, [](cairo_t* cr, double W, double H) {
                       cairo_move_to(cr, W * 0.36, H * 0.74);
                       cairo_line_to(cr, W * 0.3, H * 0.93);
                       cairo_line_to(cr, W * 0.56, H * 0.76);
                       cairo_close_path(cr);
                       fillOutlined(cr, hex(0xffd23f), ink, 6);
                       circle(cr, W / 2, H * 0.44, W * 0.4);
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 7);
                       cairo_stroke_preserve(cr);
                       fillVertical(cr, 0, H * 0.84, hex(0xffe98a), hex(0xffb81f));
                       cairo_new_path(cr);
                       roundRect(cr, W / 2 - 7, H * 0.2, 14, H * 0.3, 7);
                       circle(cr, W / 2, H * 0.63, 7.5);
                       setColor(cr, hex(0xc2261d));
                       cairo_fill(cr);
                   }});
}

}  // namespace content
