// Item pictures (one cell each) and their greyed, locked versions for the goals panel.
#include <cmath>
#include <functional>
#include <map>

#include "job.h"
#include "style.h"

namespace content {
namespace {

using ItemDraw = std::function<void(cairo_t*, double s)>;

void tile(cairo_t* cr, double s, Rgb c) { jellyBlock(cr, 0, 0, s, c); }

void bomb(cairo_t* cr, double s) {
    tile(cr, s, palette::red);
    // The body sits left of and below the centre to leave room for the fuse and spark at the upper
    // right. With s = 52, r is 13 and the centre is near (24, 29).
    double cx = s * 0.46, cy = s * 0.56, r = s * 0.25;
    // Fuse.
    cairo_move_to(cr, cx + r * 0.55, cy - r * 0.75);
    cairo_curve_to(cr, cx + r * 0.9, cy - r * 1.4, cx + r * 1.3, cy - r * 1.1, cx + r * 1.35, cy - r * 1.45);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, hex(0x3a2a1c));
    cairo_set_line_width(cr, s * 0.07);
    cairo_stroke(cr);
    circle(cr, cx, cy, r);
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.4, cy - r * 0.4, r * 0.1, cx, cy, r);
    addStop(g, 0, hex(0x6a6f85));
    addStop(g, 1, hex(0x15161f));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    setColor(cr, hex(0x2a0d1a));
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
    // Painted after the fuse, so this cap hides the fuse's lower end, which starts inside it.
    roundRect(cr, cx + r * 0.25, cy - r * 1.0, r * 0.55, r * 0.4, r * 0.1);
    setColor(cr, hex(0x8a8fa5));
    cairo_fill(cr);
    circle(cr, cx - r * 0.38, cy - r * 0.38, r * 0.2);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    // Spark.
    star(cr, cx + r * 1.4, cy - r * 1.5, s * 0.13, 0.4, 6);
    setColor(cr, hex(0xfff27a));
    cairo_fill_preserve(cr);
    setColor(cr, hex(0xff9b1a));
    cairo_set_line_width(cr, s * 0.025);
    cairo_stroke(cr);
}

void left(cairo_t* cr, double s) {
    tile(cr, s, palette::cyan);
    arrowSymbol(cr, s * 0.5, s * 0.48, s * 0.72, M_PI, {1, 1, 1}, hex(0x0f5d86));
}

void down(cairo_t* cr, double s) {
    // Bricks with transparent mortar, so a black tint still reads as a brick wall.
    Rgb brick = hex(0xe0643a);
    const double rowH = s / 3.0, gap = s * 0.055;
    for (int row = 0; row < 3; ++row) {
        double y = row * rowH;
        // Odd rows shift left by half a brick. With s = 52 a brick is 26 wide, so row 0 holds 0-26
        // and 26-52, and row 1 holds 0-13, 13-39 and 39-52 after clamping to the cell.
        double offset = (row % 2) ? -s / 4 : 0;
        for (int k = -1; k < 3; ++k) {
            double x0 = offset + k * s / 2, x1 = x0 + s / 2;
            x0 = std::max(x0, 0.0);
            x1 = std::min(x1, s);
            // Pieces wholly outside the cell come out of the clamp with zero or negative width.
            // Requiring two gaps also keeps the gloss strip below, which is inset by a gap on each
            // side, from getting a negative width.
            if (x1 - x0 < gap * 2) continue;
            roundRect(cr, x0 + gap / 2, y + gap / 2, x1 - x0 - gap, rowH - gap, s * 0.06);
            fillVertical(cr, y, y + rowH, lighten(brick, 0.25), darken(brick, 0.15));
            cairo_new_path(cr);
            roundRect(cr, x0 + gap, y + gap, x1 - x0 - 2 * gap, rowH * 0.25, s * 0.03);
            cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
            cairo_fill(cr);
        }
    }
    arrowSymbol(cr, s * 0.5, s * 0.5, s * 0.66, M_PI / 2, {1, 1, 1}, hex(0x6b1d0c));
}

void down5(cairo_t* cr, double s) {
    tile(cr, s, palette::green);
    // The arrow is centred above the middle, at 0.4, to leave the lower part of the tile to the
    // digit, which is drawn last and so lies on top.
    doubleArrowSymbol(cr, s * 0.5, s * 0.4, s * 0.62, M_PI / 2, {1, 1, 1}, hex(0x1f6b12));
    TextStyle st{Face::Bubbly, s * 0.34, hex(0xfff27a), hex(0x1f6b12), s * 0.09, false};
    drawText(cr, "5", s * 0.5, s * 0.77, st);
}

void speed(cairo_t* cr, double s) {
    // Drawn pointing right: the game turns it 90 degrees, so it points down.
    tile(cr, s, palette::orange);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int i = 0; i < 3; ++i) {
        double y = s * (0.3 + 0.2 * i);
        cairo_move_to(cr, s * 0.16, y);
        cairo_line_to(cr, s * (0.34 + 0.06 * (i % 2)), y);
    }
    cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
    cairo_set_line_width(cr, s * 0.06);
    cairo_stroke(cr);
    // Lightning bolt lying on its side.
    cairo_move_to(cr, s * 0.38, s * 0.3);
    cairo_line_to(cr, s * 0.64, s * 0.3);
    cairo_line_to(cr, s * 0.58, s * 0.45);
    cairo_line_to(cr, s * 0.86, s * 0.5);
    cairo_line_to(cr, s * 0.5, s * 0.74);
    cairo_line_to(cr, s * 0.56, s * 0.56);
    cairo_line_to(cr, s * 0.34, s * 0.54);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xfff27a), hex(0x8a3a00), s * 0.06);
}

void holes(cairo_t* cr, double s) {
    tile(cr, s, palette::purple);
    const double spots[][3] = {{0.32, 0.36, 0.14}, {0.68, 0.42, 0.11}, {0.45, 0.7, 0.12}};
    for (const auto& p : spots) {
        double cx = s * p[0], cy = s * p[1], r = s * p[2];
        circle(cr, cx, cy, r);
        // The dark inner circle is shifted up by 0.3 of the radius, so the lower side of the hole
        // looks lighter than the upper and gives it depth.
        cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy - r * 0.3, r * 0.1, cx, cy, r);
        addStop(g, 0, hex(0x0d0418));
        addStop(g, 1, hex(0x3c1870));
        cairo_set_source(cr, g);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(g);
        setColor(cr, hex(0xe6d4ff));
        cairo_set_line_width(cr, s * 0.035);
        cairo_stroke(cr);
    }
}

// Draws the beam upright and gets the level one by turning the same drawing. The panel, the centre
// sparkle and the frame stay outside the turn.
void beam(cairo_t* cr, double s, bool vertical, Rgb glow) {
    roundRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.24);
    fillVertical(cr, 0, s, hex(0x3b2c6b), hex(0x1b1238));
    cairo_new_path(cr);
    cairo_save(cr);
    if (!vertical) {
        // Turns about the cell's centre: the last translate acts on the shapes first, moving the
        // centre to the origin, then comes the rotation, then the move back. The emitter at (0.5,
        // 0.16) ends up at (0.84, 0.5).
        cairo_translate(cr, s / 2, s / 2);
        cairo_rotate(cr, M_PI / 2);
        cairo_translate(cr, -s / 2, -s / 2);
    }
    // Runs across the beam: clear at both edges, glowing further in and white in the core. It must
    // become the source before the restore, since Cairo fixes a pattern to the transform in force
    // at that moment.
    cairo_pattern_t* g = cairo_pattern_create_linear(s * 0.2, 0, s * 0.8, 0);
    addStop(g, 0, glow, 0);
    addStop(g, 0.35, glow, 0.8);
    addStop(g, 0.5, {1, 1, 1}, 1);
    addStop(g, 0.65, glow, 0.8);
    addStop(g, 1, glow, 0);
    cairo_rectangle(cr, s * 0.2, s * 0.08, s * 0.6, s * 0.84);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Emitters at both ends.
    for (double y : {0.16, 0.84}) {
        roundRect(cr, s * 0.28, s * y - s * 0.07, s * 0.44, s * 0.14, s * 0.05);
        fillOutlined(cr, hex(0xc8d0e0), hex(0x20183a), s * 0.04);
    }
    cairo_restore(cr);
    sparkle(cr, s * 0.5, s * 0.5, s * 0.2, 0.95);
    roundRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.24);
    setColor(cr, glow);
    cairo_set_line_width(cr, s * 0.05);
    cairo_stroke(cr);
}

void mushroom(cairo_t* cr, double s) {
    tile(cr, s, hex(0x9be36a));
    // Stem.
    roundRect(cr, s * 0.38, s * 0.48, s * 0.24, s * 0.34, s * 0.09);
    fillOutlined(cr, hex(0xfff1dc), hex(0x6b3a2a), s * 0.05);
    // Cap.
    cairo_move_to(cr, s * 0.13, s * 0.56);
    cairo_curve_to(cr, s * 0.1, s * 0.16, s * 0.9, s * 0.16, s * 0.87, s * 0.56);
    cairo_close_path(cr);
    cairo_path_t* cap = cairo_copy_path(cr);
    setColor(cr, hex(0x6b1a22));
    cairo_set_line_width(cr, s * 0.06);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Stroked before the fill, which then covers the inner half of the line and leaves 0.03 of the
    // cell showing outside the cap.
    cairo_stroke_preserve(cr);
    fillVertical(cr, s * 0.2, s * 0.56, hex(0xff5a5f), hex(0xc81e37));
    cairo_new_path(cr);
    cairo_path_destroy(cap);
    const double dots[][3] = {{0.33, 0.4, 0.07}, {0.55, 0.3, 0.06}, {0.7, 0.46, 0.055}};
    for (const auto& d : dots) {
        circle(cr, s * d[0], s * d[1], s * d[2]);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill(cr);
    }
}

void chocolate(cairo_t* cr, double s) {
    Rgb c = palette::choco;
    roundRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.2);
    fillVertical(cr, 0, s, darken(c, 0.2), darken(c, 0.45));
    cairo_new_path(cr);
    // cell is the grid pitch, not the size of a piece: with s = 52 the margin is 5.2, the pitch
    // 20.8 and each piece 18.2 after its inset, so the dark base shows between the pieces.
    double in = s * 0.1, cell = (s - 2 * in) / 2;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < 2; ++k) {
            double x = in + k * cell, y = in + r * cell;
            roundRect(cr, x + s * 0.025, y + s * 0.025, cell - s * 0.05, cell - s * 0.05, s * 0.06);
            fillVertical(cr, y, y + cell, lighten(c, 0.2), darken(c, 0.05));
            cairo_new_path(cr);
            roundRect(cr, x + s * 0.07, y + s * 0.06, cell - s * 0.14, cell * 0.22, s * 0.03);
            cairo_set_source_rgba(cr, 1, 0.9, 0.8, 0.35);
            cairo_fill(cr);
        }
    // A shine dot, like the jelly blocks'.
    circle(cr, s * 0.76, s * 0.74, s * 0.045);
    cairo_set_source_rgba(cr, 1, 0.95, 0.9, 0.5);
    cairo_fill(cr);
    roundRect(cr, s * 0.02, s * 0.02, s * 0.96, s * 0.96, s * 0.2);
    setColor(cr, darken(c, 0.55));
    cairo_set_line_width(cr, s * 0.04);
    cairo_stroke(cr);
}

void ghost(cairo_t* cr, double s) {
    tile(cr, s, hex(0x7fb8ff));
    cairo_move_to(cr, s * 0.22, s * 0.82);
    cairo_line_to(cr, s * 0.22, s * 0.45);
    cairo_curve_to(cr, s * 0.22, s * 0.14, s * 0.78, s * 0.14, s * 0.78, s * 0.45);
    cairo_line_to(cr, s * 0.78, s * 0.82);
    for (int i = 0; i < 3; ++i) {
        // The hem runs from right to left in three notches, each 0.56 / 3 of the cell wide. The
        // first rises to 0.72 at x = 0.687 and returns to 0.82 at x = 0.594; the last ends near x
        // = 0.22, where the outline began, so closing the path adds no visible edge.
        double x = s * (0.78 - (i + 0.5) * 0.56 / 3);
        cairo_line_to(cr, x, s * 0.72);
        cairo_line_to(cr, x - s * 0.093, s * 0.82);
    }
    cairo_close_path(cr);
    fillOutlined(cr, {1, 1, 1}, hex(0x2b4f8a), s * 0.06);
    for (double x : {0.4, 0.6}) {
        ellipse(cr, s * x, s * 0.45, s * 0.055, s * 0.08);
        setColor(cr, hex(0x223355));
        cairo_fill(cr);
    }
    circle(cr, s * 0.5, s * 0.6, s * 0.04);
    setColor(cr, hex(0x223355));
    cairo_fill(cr);
}

void magicGround(cairo_t* cr, double s) {
    tile(cr, s, hex(0xc77dff));
    // A glowing ground strip with a star rising from it.
    roundRect(cr, s * 0.14, s * 0.66, s * 0.72, s * 0.16, s * 0.08);
    fillOutlined(cr, hex(0xfff27a), hex(0x5a1f8a), s * 0.05);
    star(cr, s * 0.5, s * 0.4, s * 0.24, 0.45);
    fillOutlined(cr, {1, 1, 1}, hex(0x5a1f8a), s * 0.05);
    sparkle(cr, s * 0.22, s * 0.28, s * 0.08, 0.9);
    sparkle(cr, s * 0.8, s * 0.3, s * 0.07, 0.9);
}

const std::map<std::string, ItemDraw>& items() {
    // Built on the first call and kept for the rest of the run, so references to it stay valid.
    // The keys become part of the texture file names; changing one changes the path that is
    // produced.
    static const std::map<std::string, ItemDraw> m = {
        {"bomb", bomb},
        {"left", left},
        {"down", down},
        {"down5", down5},
        {"speed", speed},
        {"thung", holes},
        {"laze", [](cairo_t* cr, double s) { beam(cr, s, true, hex(0x4fe3ff)); }},
        {"lazengang", [](cairo_t* cr, double s) { beam(cr, s, false, hex(0xff4f8b)); }},
        {"mushroom", mushroom},
        {"socola", chocolate},
        {"ghost", ghost},
        {"snare", magicGround},
    };
    return m;
}

}  // namespace

// Plans a coloured picture for every entry of the table, then a locked one for the seven names
// listed below.
void addItemTextures(std::vector<TexturePlan>& out) {
    for (const auto& [name, draw] : items()) {
        // The plan is drawn later, so the lambda owns a copy of the draw function. The named copy
        // also avoids capturing a structured binding, which C++17 does not allow.
        ItemDraw d = draw;
        out.push_back(
            {"textures/item_" + name + ".png", 52, 52, [d](cairo_t* cr, double s, double) { d(cr, s); }});
    }
    for (const char* name : {"snare", "ghost", "left", "bomb", "lazengang", "socola", "down"}) {
        // at() throws for a name that is absent from the table, so a misspelt one raises an error
        // instead of giving a blank picture.
        ItemDraw d = items().at(name);
        out.push_back({std::string("textures/nextGoal/itemlock_") + name + ".png", 52, 52,
                       [d](cairo_t* cr, double s, double) {
                           // The picture gets a surface of its own so that only it is greyed: the
                           // padlock is added afterwards and keeps its colours. The size here must
                           // follow the 52 x 52 of the plan.
                           cairo_surface_t* pic = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 52, 52);
                           cairo_t* pc = cairo_create(pic);
                           d(pc, s);
                           cairo_destroy(pc);
                           desaturate(pic, 1.0, 0.75);
                           cairo_set_source_surface(cr, pic, 0, 0);
                           cairo_paint(cr);
                           cairo_surface_destroy(pic);
                           padlock(cr, s * 0.7, s * 0.66, s * 0.5, hex(0xffc933), hex(0x4a3320));
                       }});
    }
}

}  // namespace content
