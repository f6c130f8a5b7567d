/*
 * Paints the glossy pieces of the game's artwork on a cairo context, in layers from back to front:
 * dark outline, body colour, then white shine. The fill and stroke helpers act on whatever path is
 * current; fillVertical keeps that path, while fillGloss, fillOutlined and strokeOutlined use it
 * up. The larger pieces wrap their work in cairo_save and cairo_restore, which bring back colour,
 * line settings, clip and transform but not the path, so callers should arrive with an empty path.
 */
#include "style.h"

#include <cmath>

namespace content {

// The path survives the fill, so a caller must clear it or turn it into a clip before building the
// next shape, or both get filled together. Beyond y0 and y1 the end colours continue, since cairo
// pads gradients by default.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(g, 0, top, alpha);
    addStop(g, 1, bottom, alpha);
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
}

namespace {

// Fills the current path with white shine, alpha top at y0 fading to bottom at y1.
void fillGloss(cairo_t* cr, double y0, double y1, double top, double bottom) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, top);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, bottom);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

// Paints, inside the current clip, the darker underside of a jelly surface of
// colour c: clear at y0, deepening to alpha at y1.
void paintUnderside(cairo_t* cr, double y0, double y1, Rgb c, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_linear(0, y0, 0, y1);
    addStop(g, 0, darken(c, 0.3), 0);
    addStop(g, 1, darken(c, 0.35), alpha);
    cairo_set_source(cr, g);
    // cairo_paint covers the whole clip rather than a path, so callers clip to their shape first.
    // Above y0 the gradient stays at alpha 0 and changes nothing.
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

// The stroke straddles the path and the fill then covers its inner half, so a width of 10 shows as
// a rim of 5 outside the shape.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width) {
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, outline);
    cairo_set_line_width(cr, width);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_fill(cr);
}

// Strokes one path twice, wide and dark below, narrow on top, leaving an edge of (outlineWidth -
// width) / 2 on either side: widths 8 and 17 give 4.5.
void strokeOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width, double outlineWidth) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    setColor(cr, outline);
    cairo_set_line_width(cr, outlineWidth);
    cairo_stroke_preserve(cr);
    setColor(cr, fill);
    cairo_set_line_width(cr, width);
    cairo_stroke(cr);
}

void jellyBlock(cairo_t* cr, double x, double y, double s, Rgb base) {
    cairo_save(cr);
    double r = s * 0.24;
    // Darker rim.
    roundRect(cr, x + s * 0.02, y + s * 0.02, s * 0.96, s * 0.96, r);
    fillVertical(cr, y, y + s, darken(base, 0.18), darken(base, 0.42));
    // fillVertical kept the rim path; left in place, it would be filled again along with the body.
    cairo_new_path(cr);
    // Body with a soft radial glow from the upper left.
    double in = s * 0.085;
    // The extra 0.03 * s off the height makes the rim thicker below. For s = 100 the rim spans 2
    // to 98 and the body 8.5 to 88.5, leaving 6.5 above and 9.5 beneath.
    roundRect(cr, x + in, y + in, s - 2 * in, s - 2 * in - s * 0.03, r * 0.8);
    cairo_pattern_t* g =
        cairo_pattern_create_radial(x + s * 0.38, y + s * 0.32, s * 0.05, x + s * 0.5, y + s * 0.5, s * 0.62);
    addStop(g, 0, lighten(base, 0.45));
    addStop(g, 0.55, base);
    addStop(g, 1, darken(base, 0.08));
    cairo_set_source(cr, g);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(g);
    // Gentle inner shadow along the bottom edge.
    cairo_clip(cr);
    // The full alpha of 0.55 falls at y + s, past the body's lower edge at 0.885 * s, so the shade
    // reaches about 0.41 where the body ends.
    paintUnderside(cr, y + s * 0.55, y + s, base, 0.55);
    cairo_reset_clip(cr);
    // Glossy highlight band at the top.
    roundRect(cr, x + s * 0.17, y + s * 0.13, s * 0.66, s * 0.26, s * 0.13);
    fillGloss(cr, y + s * 0.13, y + s * 0.39, 0.85, 0.1);
    // A small shine dot.
    circle(cr, x + s * 0.76, y + s * 0.7, s * 0.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
    cairo_restore(cr);
}

void glossyCircle(cairo_t* cr, double cx, double cy, double r, Rgb base, Rgb outline) {
    cairo_save(cr);
    double lw = r * 0.12;
    // Base ring (the darker 3D underside), lowered but kept inside radius r.
    circle(cr, cx, cy + r * 0.04, r - lw / 2 - r * 0.04);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke_preserve(cr);
    setColor(cr, darken(base, 0.3));
    cairo_fill(cr);
    // Dome.
    circle(cr, cx, cy - r * 0.04, r - lw * 1.05);
    // The dome sits higher than the base and is smaller. For r = 100 it ends at cy + 83.4 and the
    // ring's inner edge is at cy + 88, so a crescent of darkened base shows beneath it.
    cairo_pattern_t* g = cairo_pattern_create_radial(cx - r * 0.25, cy - r * 0.35, r * 0.1, cx, cy, r);
    addStop(g, 0, lighten(base, 0.4));
    addStop(g, 0.6, base);
    addStop(g, 1, darken(base, 0.12));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Highlight.
    ellipse(cr, cx, cy - r * 0.45, r * 0.58, r * 0.3);
    fillGloss(cr, cy - r * 0.75, cy - r * 0.15, 0.8, 0.05);
    cairo_restore(cr);
}

void glossyRect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, Rgb outline) {
    cairo_save(cr);
    double lw = std::max(4.0, std::min(w, h) * 0.09);
    double in = lw / 2;
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, radius);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke_preserve(cr);
    setColor(cr, darken(base, 0.3));
    cairo_fill(cr);
    double bottom = h * 0.1;
    // The face stops h * 0.1 short of the outline at the bottom, so the darkened base shows as a
    // lower lip. For w = 300 and h = 100, lw is 9: the face spans 9 to 81 and the lip 81 to 91.
    // The corner radius shrinks by lw / 2, the distance from the stroke's centre line to its inner
    // edge.
    roundRect(cr, x + lw, y + lw, w - 2 * lw, h - 2 * lw - bottom, radius - lw / 2);
    fillVertical(cr, y + lw, y + h - bottom, lighten(base, 0.3), darken(base, 0.05));
    cairo_new_path(cr);
    roundRect(cr, x + lw * 1.8, y + lw * 1.4, w - lw * 3.6, (h - 2 * lw - bottom) * 0.42,
              (radius - lw) * 0.8);
    fillGloss(cr, y + lw, y + h * 0.5, 0.7, 0.05);
    cairo_restore(cr);
}

void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha) {
    cairo_save(cr);
    const int steps = 8;
    // The outermost band gets one translucent layer and the middle gets all eight, which makes the
    // edge fade; with spread 16 the bands are 2 wide. Layers blend rather than add, so alpha 0.4
    // gives about 0.34 in the middle. Nothing is offset here: a drop comes from the x and y passed
    // in.
    for (int i = steps; i >= 1; --i) {
        double k = spread * i / steps;
        roundRect(cr, x - k, y - k, w + 2 * k, h + 2 * k, radius + k);
        cairo_set_source_rgba(cr, 0.2, 0.05, 0.15, alpha / steps);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb fill, Rgb rim,
           double rimWidth) {
    cairo_save(cr);
    double in = rimWidth / 2;
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, radius);
    setColor(cr, rim);
    cairo_set_line_width(cr, rimWidth);
    cairo_stroke_preserve(cr);
    // Covers the inner half of the stroke, so a rimWidth of 20 shows as 10.
    fillVertical(cr, y, y + h, lighten(fill, 0.25), fill);
    cairo_new_path(cr);
    // Light inner line that gives the rim its rounded edge.
    roundRect(cr, x + rimWidth * 1.25, y + rimWidth * 1.25, w - rimWidth * 2.5, h - rimWidth * 2.5,
              std::max(1.0, radius - rimWidth * 0.75));
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_set_line_width(cr, std::max(1.5, rimWidth * 0.3));
    cairo_stroke(cr);
    cairo_restore(cr);
}

void candyCard(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb rim, Rgb fill,
               double outlineWidth, double rimWidth) {
    cairo_save(cr);
    const double o = outlineWidth / 2;
    // Outline and the jelly rim inside it.
    roundRect(cr, x + o, y + o, w - 2 * o, h - 2 * o, radius);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, outlineWidth);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke_preserve(cr);
    fillVertical(cr, y, y + h, lighten(rim, 0.25), darken(rim, 0.22));
    cairo_new_path(cr);
    // Darker underside of the rim, as on the jelly blocks.
    const double in = outlineWidth;
    cairo_save(cr);
    roundRect(cr, x + in, y + in, w - 2 * in, h - 2 * in, radius - o);
    cairo_clip(cr);
    paintUnderside(cr, y + h - rimWidth * 2.5, y + h, rim, 0.6);
    cairo_restore(cr);
    // Gloss band along the top of the rim.
    roundRect(cr, x + in + rimWidth * 0.35, y + in + rimWidth * 0.14, w - 2 * in - rimWidth * 0.7,
              rimWidth * 0.5, rimWidth * 0.25);
    fillGloss(cr, y + in, y + in + rimWidth * 0.7, 0.75, 0.15);
    // Inset panel with a thin dark edge and a soft shadow under its top edge.
    const double p = in + rimWidth;
    // With outlineWidth 10, rimWidth 30 and radius 50 the panel is inset by 40 and has corners of
    // 20. The floor of 4 keeps them rounded when the rim is wider than the radius.
    const double pr = std::max(4.0, radius - rimWidth);
    roundRect(cr, x + p, y + p, w - 2 * p, h - 2 * p, pr);
    setColor(cr, darken(rim, 0.45));
    cairo_set_line_width(cr, std::max(2.0, outlineWidth * 0.35));
    cairo_stroke_preserve(cr);
    fillVertical(cr, y + p, y + h - p, lighten(fill, 0.35), fill);
    // Uses the path that fillVertical kept, so the shadow cannot darken the rim. Past its end the
    // gradient stays at alpha 0, so painting the whole clip leaves the lower panel unchanged.
    cairo_clip(cr);
    cairo_pattern_t* sh = cairo_pattern_create_linear(0, y + p, 0, y + p + rimWidth * 1.2);
    addStop(sh, 0, darken(rim, 0.4), 0.35);
    addStop(sh, 1, darken(rim, 0.4), 0);
    cairo_set_source(cr, sh);
    cairo_paint(cr);
    cairo_pattern_destroy(sh);
    cairo_reset_clip(cr);
    // Shine dots on the rim's upper corners.
    for (double side : {0.0, 1.0}) {
        double cx = side == 0 ? x + in + rimWidth * 0.9 : x + w - in - rimWidth * 0.9;
        circle(cr, cx, y + in + rimWidth * 1.05, rimWidth * 0.16);
        cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

// The tip lies at 0.44 * s and the outline added by arrowSymbol reaches 0.06 * s further, so for s
// = 100 it ends at 50, the edge of the box.
static void arrowPath(cairo_t* cr, double s) {
    // Arrow pointing right in a unit box scaled by s, centred on the origin.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, -0.42 * s, -0.15 * s);
    cairo_line_to(cr, 0.02 * s, -0.15 * s);
    cairo_line_to(cr, 0.02 * s, -0.36 * s);
    cairo_line_to(cr, 0.44 * s, 0);
    cairo_line_to(cr, 0.02 * s, 0.36 * s);
    cairo_line_to(cr, 0.02 * s, 0.15 * s);
    cairo_line_to(cr, -0.42 * s, 0.15 * s);
    cairo_close_path(cr);
}

void arrowSymbol(cairo_t* cr, double cx, double cy, double s, double angle, Rgb fill, Rgb outline) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Radians, turning from right towards down on a y-down surface: 0 points right, M_PI / 2
    // points down.
    cairo_rotate(cr, angle);
    arrowPath(cr, s);
    fillOutlined(cr, fill, outline, s * 0.12);
    cairo_restore(cr);
}

void doubleArrowSymbol(cairo_t* cr, double cx, double cy, double s, double angle, Rgb fill, Rgb outline) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    // The chevrons' arms run about 0.255 * s apart and the outline is 0.26 * s wide, so the dark
    // edges just meet and neither covers the other's fill.
    for (double off : {-0.2, 0.16}) {
        cairo_new_path(cr);
        cairo_move_to(cr, (off - 0.14) * s, -0.36 * s);
        cairo_line_to(cr, (off + 0.22) * s, 0);
        cairo_line_to(cr, (off - 0.14) * s, 0.36 * s);
        strokeOutlined(cr, fill, outline, s * 0.13, s * 0.26);
    }
    cairo_restore(cr);
}

void padlock(cairo_t* cr, double cx, double cy, double s, Rgb body, Rgb outline) {
    cairo_save(cr);
    double lw = s * 0.08;
    // Shackle.
    cairo_new_path(cr);
    // From M_PI to 2 * M_PI the arc runs over the top, left to right. The left leg is a separate
    // subpath whose round cap blends into the arc's start. Both legs end at cy, below the body's
    // top at cy - 0.04 * s, so the body painted next hides their ends.
    cairo_arc(cr, cx, cy - s * 0.12, s * 0.22, M_PI, 2 * M_PI);
    cairo_line_to(cr, cx + s * 0.22, cy);
    cairo_move_to(cr, cx - s * 0.22, cy);
    cairo_line_to(cr, cx - s * 0.22, cy - s * 0.12);
    strokeOutlined(cr, hex(0xd8dde6), outline, s * 0.08, s * 0.17);
    // Body.
    roundRect(cr, cx - s * 0.34, cy - s * 0.04, s * 0.68, s * 0.5, s * 0.1);
    setColor(cr, outline);
    cairo_set_line_width(cr, lw);
    cairo_stroke_preserve(cr);
    fillVertical(cr, cy - s * 0.04, cy + s * 0.46, lighten(body, 0.35), darken(body, 0.1));
    cairo_new_path(cr);
    // Keyhole.
    circle(cr, cx, cy + s * 0.16, s * 0.065);
    cairo_move_to(cr, cx - s * 0.03, cy + s * 0.18);
    cairo_line_to(cr, cx + s * 0.03, cy + s * 0.18);
    cairo_line_to(cr, cx + s * 0.045, cy + s * 0.33);
    cairo_line_to(cr, cx - s * 0.045, cy + s * 0.33);
    cairo_close_path(cr);
    setColor(cr, outline);
    cairo_fill(cr);
    roundRect(cr, cx - s * 0.27, cy + s * 0.01, s * 0.54, s * 0.1, s * 0.05);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.5);
    cairo_fill(cr);
    cairo_restore(cr);
}

void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha) {
    cairo_save(cr);
    star(cr, cx, cy, r, 0.28, 4);
    cairo_set_source_rgba(cr, 1, 1, 1, alpha);
    cairo_fill(cr);
    cairo_restore(cr);
}

}  // namespace content
