/*
 * Draws button symbols and hearts as dark-edged shapes, with coordinates and line widths taken as
 * fractions of the size so that a symbol scales as a whole. Solid shapes typically go through
 * fillOutlined and lines through inkStroke; the dark stroke goes down first and the lighter colour
 * covers its middle. Several functions add to the current path without clearing it, so the context
 * must arrive with an empty one. Apart from chevron, nothing here saves the context, so line
 * width, cap, join and colour stay changed afterwards.
 */
#include "symbols.h"

#include <cmath>

#include "style.h"

namespace content::symbol {
namespace {

const Rgb kWhite{1, 1, 1};

// The white line with its dark outline, 1.9 times as wide, that every symbol uses.
void inkStroke(cairo_t* cr, double width, Rgb ink) { strokeOutlined(cr, kWhite, ink, width, width * 1.9); }

}  // namespace

void pause(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    // Both bars go into one path and are outlined together. The gap between them is 0.14 * s, of
    // which the two outlines take 0.09 * s, so 0.05 * s stays open.
    for (double dx : {-0.17, 0.17})
        roundRect(cr, cx + dx * s - s * 0.1, cy - s * 0.32, s * 0.2, s * 0.64, s * 0.07);
    fillOutlined(cr, kWhite, ink, s * 0.09);
}

void play(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    cairo_move_to(cr, cx - s * 0.24, cy - s * 0.34);
    cairo_line_to(cr, cx + s * 0.36, cy);
    cairo_line_to(cr, cx - s * 0.24, cy + s * 0.34);
    cairo_close_path(cr);
    fillOutlined(cr, kWhite, ink, s * 0.1);
}

// Angles are in radians and grow clockwise on a y-down surface, so the arrow turns clockwise. The
// head runs from 0.07 * s behind the arc's end to 0.22 * s past it, far enough to cover the
// shaft's round white cap.
static void circularArrow(cairo_t* cr, double cx, double cy, double s, Rgb ink, double from, double to) {
    const double r = s * 0.3, lw = s * 0.12, h = s * 0.2;
    // Head at the end of the arc, pointing along it; its base sits a little behind the
    // end so the shaft runs into it.
    double ex = cx + r * std::cos(to), ey = cy + r * std::sin(to);
    double tx = -std::sin(to), ty = std::cos(to);  // tangent direction of increasing angle
    double nx = std::cos(to), ny = std::sin(to);
    double bx = ex - tx * h * 0.35, by = ey - ty * h * 0.35;
    // Stroking or filling uses the path up, so shaft and head are lambdas that rebuild it for the
    // ink pass and again for the white pass.
    auto shaft = [&] {
        cairo_new_path(cr);
        cairo_arc(cr, cx, cy, r, from, to - 0.05);
    };
    auto head = [&] {
        cairo_new_path(cr);
        cairo_move_to(cr, ex + tx * h * 1.1, ey + ty * h * 1.1);
        cairo_line_to(cr, bx + nx * h, by + ny * h);
        cairo_line_to(cr, bx - nx * h, by - ny * h);
        cairo_close_path(cr);
    };
    // Both outlines first, then both whites, so no dark seam parts the shaft from the head.
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    shaft();
    cairo_set_line_width(cr, lw * 1.9);
    cairo_stroke(cr);
    head();
    // Stroke and fill together grow the head by lw * 0.45 all round, the same dark edge that the
    // shaft gets from (1.9 - 1) / 2 * lw.
    cairo_set_line_width(cr, lw * 0.9);
    cairo_stroke_preserve(cr);
    cairo_fill(cr);
    setColor(cr, kWhite);
    shaft();
    cairo_set_line_width(cr, lw);
    cairo_stroke(cr);
    head();
    cairo_fill(cr);
}

void replay(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    // Sweeps 279 degrees and ends near the top, so the head points right into the gap at the upper
    // right.
    circularArrow(cr, cx, cy, s, ink, -0.1 * M_PI, 1.45 * M_PI);
}

void rotate(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    // Starts at the lower left, passes over the top and ends at the right with the head pointing
    // down, leaving the gap at the bottom.
    circularArrow(cr, cx, cy + s * 0.03, s * 1.05, ink, 0.75 * M_PI, 2.15 * M_PI);
}

void home(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    // Roof, walls and doorway are one closed outline. The doorway is a notch in it, so the
    // background shows through the part that the ink leaves open.
    cairo_move_to(cr, cx, cy - s * 0.38);
    cairo_line_to(cr, cx + s * 0.38, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.26, cy - s * 0.02);
    cairo_line_to(cr, cx + s * 0.26, cy + s * 0.34);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.34);
    cairo_line_to(cr, cx + s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.26, cy + s * 0.34);
    cairo_line_to(cr, cx - s * 0.26, cy - s * 0.02);
    cairo_line_to(cr, cx - s * 0.38, cy - s * 0.02);
    cairo_close_path(cr);
    fillOutlined(cr, kWhite, ink, s * 0.09);
}

// Must be drawn after the symbol it strikes out, since it simply paints over it.
static void slash(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.36, cy - s * 0.36);
    cairo_line_to(cr, cx + s * 0.36, cy + s * 0.36);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke_preserve(cr);
    setColor(cr, hex(0xff4b5c));
    cairo_set_line_width(cr, s * 0.1);
    cairo_stroke(cr);
}

void note(cairo_t* cr, double cx, double cy, double s, Rgb ink, bool off) {
    // Two beamed eighth notes.
    double y0 = cy - s * 0.32, y1 = cy + s * 0.22;
    // Both stems are 0.46 * s long: the right one starts and ends 0.08 * s higher, which slopes
    // the beam. The note heads are drawn afterwards and cover the lower ends.
    double xl = cx - s * 0.14, xr = cx + s * 0.26;
    cairo_move_to(cr, xl, y1);
    cairo_line_to(cr, xl, y0 + s * 0.08);
    cairo_line_to(cr, xr, y0);
    cairo_line_to(cr, xr, y1 - s * 0.08);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.2);
    cairo_stroke_preserve(cr);
    setColor(cr, kWhite);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke(cr);
    for (auto [x, y] : {std::pair{xl, y1}, std::pair{xr, y1 - s * 0.08}}) {
        ellipse(cr, x - s * 0.09, y, s * 0.14, s * 0.1, -0.4);
        fillOutlined(cr, kWhite, ink, s * 0.07);
    }
    if (off) slash(cr, cx, cy, s, ink);
}

void speaker(cairo_t* cr, double cx, double cy, double s, Rgb ink, bool off) {
    // Shifts the cone left so that its front edge lands on cx, leaving the right half for the
    // sound waves.
    double x = cx - s * 0.12;
    cairo_move_to(cr, x - s * 0.24, cy - s * 0.12);
    cairo_line_to(cr, x - s * 0.08, cy - s * 0.12);
    cairo_line_to(cr, x + s * 0.12, cy - s * 0.3);
    cairo_line_to(cr, x + s * 0.12, cy + s * 0.3);
    cairo_line_to(cr, x - s * 0.08, cy + s * 0.12);
    cairo_line_to(cr, x - s * 0.24, cy + s * 0.12);
    cairo_close_path(cr);
    fillOutlined(cr, kWhite, ink, s * 0.09);
    if (!off) {
        // The radii differ by 0.14 * s and a wave's ink is 0.133 * s wide, so the second wave does
        // not paint over the first.
        for (double r : {0.2, 0.34}) {
            cairo_new_path(cr);
            cairo_arc(cr, x + s * 0.12, cy, s * r, -0.9, 0.9);
            inkStroke(cr, s * 0.07, ink);
        }
    } else {
        slash(cr, cx, cy, s, ink);
    }
}

void question(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    cairo_new_path(cr);
    // Runs from the left over the top to the lower right; the line that follows bends back to the
    // middle as the stem.
    cairo_arc(cr, cx, cy - s * 0.14, s * 0.17, M_PI * 1.05, M_PI * 2.35);
    cairo_line_to(cr, cx, cy + s * 0.12);
    inkStroke(cr, s * 0.13, ink);
    circle(cr, cx, cy + s * 0.32, s * 0.075);
    fillOutlined(cr, kWhite, ink, s * 0.06);
}

void gear(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    const int teeth = 8;
    double ro = s * 0.4, ri = s * 0.3;
    cairo_new_path(cr);
    // Four points make up one tooth: two at the outer radius, then two at the inner. Points 0 and
    // 1 lie at 0 and 11.25 degrees on ro, points 2 and 3 at 22.5 and 33.75 on ri. With no current
    // point, the first cairo_line_to acts as a move, so the path has to be empty here.
    for (int i = 0; i < teeth * 4; ++i) {
        double a = i * 2 * M_PI / (teeth * 4);
        double r = (i % 4 < 2) ? ro : ri;
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
    circle(cr, cx, cy, s * 0.13);
    // Even-odd turns the inner circle into a hole, because it lies inside both outlines. The rule
    // would affect later fills, hence the return to cairo's default.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    fillOutlined(cr, kWhite, ink, s * 0.08);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
}

void podium(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    const double bars[][2] = {{-0.27, 0.3}, {0.0, 0.55}, {0.27, 0.2}};
    // The pairs are horizontal offset and height, measured up from a shared base at cy + 0.32 * s.
    // Neighbouring bars are 0.03 * s apart, less than their outlines cover, so the gaps become
    // solid dark lines.
    for (const auto& b : bars) {
        roundRect(cr, cx + s * b[0] - s * 0.12, cy + s * 0.32 - s * b[1], s * 0.24, s * b[1], s * 0.04);
    }
    fillOutlined(cr, kWhite, ink, s * 0.08);
    star(cr, cx, cy - s * 0.34, s * 0.13);
    fillOutlined(cr, hex(0xffd23f), ink, s * 0.05);
}

void cross(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx + s * 0.25, cy + s * 0.25);
    cairo_move_to(cr, cx + s * 0.25, cy - s * 0.25);
    cairo_line_to(cr, cx - s * 0.25, cy + s * 0.25);
    // Both strokes share one path; drawn separately, the second one's ink would cut across the
    // first one's white.
    inkStroke(cr, s * 0.16, ink);
}

void check(cairo_t* cr, double cx, double cy, double s, Rgb fill, Rgb ink) {
    cairo_new_path(cr);
    cairo_move_to(cr, cx - s * 0.3, cy);
    cairo_line_to(cr, cx - s * 0.08, cy + s * 0.24);
    cairo_line_to(cr, cx + s * 0.34, cy - s * 0.28);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.3);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, s * 0.16);
    cairo_stroke(cr);
}

void chevron(cairo_t* cr, double cx, double cy, double s, double angle, Rgb ink) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_new_path(cr);
    cairo_move_to(cr, -s * 0.14, -s * 0.3);
    cairo_line_to(cr, s * 0.16, 0);
    cairo_line_to(cr, -s * 0.14, s * 0.3);
    inkStroke(cr, s * 0.16, ink);
    cairo_restore(cr);
}

void quickDown(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    chevron(cr, cx, cy - s * 0.2, s * 0.8, M_PI / 2, ink);
    chevron(cr, cx, cy + s * 0.02, s * 0.8, M_PI / 2, ink);
    // Drawn last because the lower chevron's ink reaches about cy + 0.27 * s, past the top of this
    // bar at 0.24 * s.
    roundRect(cr, cx - s * 0.3, cy + s * 0.24, s * 0.6, s * 0.12, s * 0.05);
    fillOutlined(cr, kWhite, ink, s * 0.08);
}

void heart(cairo_t* cr, double cx, double cy, double s, Rgb ink) {
    heartPath(cr, cx, cy, s * 0.8);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, ink);
    cairo_set_line_width(cr, s * 0.09);
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - s * 0.4, cy + s * 0.4, hex(0xff7a8e), hex(0xe0203c));
    // fillVertical kept the heart path; without this the highlight colour would wash over the
    // whole heart.
    cairo_new_path(cr);
    ellipse(cr, cx - s * 0.17, cy - s * 0.16, s * 0.1, s * 0.06, -0.6);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

void glossyHeart(cairo_t* cr, double W, double H, double line) {
    HeartBox box = heartInBox(cr, 0, 0, W, H, line);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, line);
    cairo_stroke_preserve(cr);
    // Gradient and highlight are placed by the box that heartInBox returns, not by W and H, so
    // they follow the heart itself.
    cairo_pattern_t* g = cairo_pattern_create_radial(box.x + box.w * 0.35, box.y + box.h * 0.3, box.w * 0.05,
                                                     box.x + box.w / 2, box.y + box.h / 2, box.w * 0.6);
    addStop(g, 0, hex(0xff9aab));
    addStop(g, 0.6, hex(0xff3d5e));
    addStop(g, 1, hex(0xc8102e));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    ellipse(cr, box.x + box.w * 0.29, box.y + box.h * 0.27, box.w * 0.12, box.w * 0.065, -0.55);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

}  // namespace content::symbol
