// Effect art: laser beam, light rays, tutorial hand, particle sprites, desktop icon.
#include <cmath>
#include <string>

#include "job.h"
#include "logo.h"
#include "style.h"

namespace content {
namespace {

// Paints a white centre that turns into the core colour and then fades out. hardness is the
// fraction of the radius at which the core colour is reached: 0.25 on a 64 pixel canvas means 8
// pixels out. The last stop keeps the core colour at alpha 0, so the fade does not darken, and the
// corners beyond the radius stay clear.
void glowDot(cairo_t* cr, double W, double H, Rgb core, double hardness) {
    cairo_pattern_t* g = cairo_pattern_create_radial(W / 2, H / 2, 0, W / 2, H / 2, W / 2);
    addStop(g, 0, {1, 1, 1}, 1);
    addStop(g, hardness, core, 0.85);
    addStop(g, 1, core, 0);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
}

}  // namespace

// Appends plans whose drawing happens later. Some drawers work in fractions of the canvas, while
// the hand and the chunk use fixed pixel coordinates, so changing the size of those two means
// changing their numbers as well.
void addEffectTextures(std::vector<TexturePlan>& out) {
    using namespace palette;
    // Laser: a bright white core with a cyan-magenta glow across its width.
    out.push_back({"textures/lazer.png", 64, 256, [](cairo_t* cr, double W, double H) {
                       // The stops mirror each other around 0.5, which keeps the beam symmetrical.
                       // At 64 pixels wide, white is at x 32, cyan at 25.6 and 38.4, and magenta
                       // at about 14 and 50.
                       cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, 0);
                       addStop(g, 0, hex(0xff3fd0), 0);
                       addStop(g, 0.22, hex(0xff3fd0), 0.45);
                       addStop(g, 0.4, hex(0x6fe8ff), 0.9);
                       addStop(g, 0.5, {1, 1, 1}, 1);
                       addStop(g, 0.6, hex(0x6fe8ff), 0.9);
                       addStop(g, 0.78, hex(0xff3fd0), 0.45);
                       addStop(g, 1, hex(0xff3fd0), 0);
                       cairo_rectangle(cr, 0, 0, W, H);
                       cairo_set_source(cr, g);
                       cairo_fill(cr);
                       cairo_pattern_destroy(g);
                       // Fade at both ends so a scaled beam has soft tips.
                       cairo_set_operator(cr, CAIRO_OPERATOR_DEST_IN);
                       // Under DEST_IN only the alpha of this gradient counts: it multiplies what
                       // is already drawn. Each end fades over 0.08 of the height, about 20 of 256
                       // rows. This step has to stay last, since later drawing would go through
                       // the same operator.
                       cairo_pattern_t* v = cairo_pattern_create_linear(0, 0, 0, H);
                       cairo_pattern_add_color_stop_rgba(v, 0, 0, 0, 0, 0);
                       cairo_pattern_add_color_stop_rgba(v, 0.08, 0, 0, 0, 1);
                       cairo_pattern_add_color_stop_rgba(v, 0.92, 0, 0, 0, 1);
                       cairo_pattern_add_color_stop_rgba(v, 1, 0, 0, 0, 0);
                       cairo_set_source(cr, v);
                       cairo_paint(cr);
                       cairo_pattern_destroy(v);
                   }});
    // Rotating light rays.
    out.push_back({"textures/light.png", 512, 512, [](cairo_t* cr, double W, double H) {
                       cairo_translate(cr, W / 2, H / 2);
                       const int rays = 14;
                       for (int i = 0; i < rays; ++i) {
                           // h is half a ray's angle. With 14 rays the spacing is about 25.7
                           // degrees and each ray is about 14.1 wide, leaving gaps of about 11.6.
                           double a = i * 2 * M_PI / rays, h = M_PI / rays * 0.55;
                           cairo_move_to(cr, 0, 0);
                           // The arc call draws the line from the centre to its own start, so each
                           // wedge needs just a move, an arc and a close. All wedges are collected
                           // in one path and filled together.
                           cairo_arc(cr, 0, 0, W / 2, a - h, a + h);
                           cairo_close_path(cr);
                       }
                       // Coordinates are relative to the translated origin, the centre of the
                       // canvas. Alpha reaches 0 at the same radius where the wedges end, so their
                       // outer arcs leave no hard edge.
                       cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 10, 0, 0, W / 2);
                       addStop(g, 0, hex(0xfffbe0), 0.95);
                       addStop(g, 0.5, hex(0xffe27a), 0.55);
                       addStop(g, 1, hex(0xffc933), 0);
                       cairo_set_source(cr, g);
                       cairo_fill(cr);
                       // A soft white disc over the middle hides the sharp point where the rays
                       // meet. The fill before it has already emptied the path.
                       circle(cr, 0, 0, W * 0.22);
                       cairo_pattern_t* c = cairo_pattern_create_radial(0, 0, 0, 0, 0, W * 0.22);
                       addStop(c, 0, {1, 1, 1}, 0.8);
                       addStop(c, 1, {1, 1, 1}, 0);
                       cairo_set_source(cr, c);
                       cairo_fill(cr);
                       cairo_pattern_destroy(c);
                       cairo_pattern_destroy(g);
                   }});
    // Pointing hand, finger up-left.
    out.push_back({"textures/hand.png", 130, 150, [](cairo_t* cr, double W, double H) {
                       // Parts are painted from back to front: each fill covers the outline of the
                       // part beneath it, which makes the separate shapes join into one hand.
                       // Reordering them would bring hidden outlines to the surface.
                       Rgb skin = hex(0xffd7b0), line = hex(0x7a3d2a);
                       // Sleeve cuff.
                       roundRect(cr, 46, 118, 70, 30, 10);
                       fillOutlined(cr, cyan, ink, 6);
                       // Palm and folded fingers.
                       roundRect(cr, 40, 62, 78, 62, 26);
                       fillOutlined(cr, skin, line, 6);
                       // The folded fingers start at x 58, 77 and 96. Each is 20 wide with a step
                       // of 19, so neighbours overlap by one pixel, and the last ends at 116, just
                       // inside the palm's edge at 118.
                       for (int i = 0; i < 3; ++i) {
                           roundRect(cr, 58 + i * 19, 54, 20, 30, 10);
                           fillOutlined(cr, skin, line, 5);
                       }
                       // Index finger.
                       roundRect(cr, 38, 6, 24, 76, 12);
                       fillOutlined(cr, skin, line, 6);
                       // Thumb.
                       cairo_save(cr);
                       cairo_translate(cr, 36, 92);
                       cairo_rotate(cr, -0.6);
                       roundRect(cr, -12, -24, 24, 44, 12);
                       // Cairo keeps the path as already transformed, so the thumb stays tilted by
                       // 0.6 radians after the restore, while the paint that follows uses normal
                       // coordinates.
                       cairo_restore(cr);
                       fillOutlined(cr, skin, line, 6);
                       // A highlight along the upper part of the index finger, within its span of
                       // x 38 to 62; it has to come after the finger's fill.
                       roundRect(cr, 43, 12, 8, 22, 4);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
                       cairo_fill(cr);
                   }});

    // Particle sprites.
    out.push_back({"particle/spark.png", 64, 64,
                   [](cairo_t* cr, double W, double H) { glowDot(cr, W, H, hex(0xffd35a), 0.25); }});
    out.push_back({"particle/glow.png", 64, 64,
                   [](cairo_t* cr, double W, double H) { glowDot(cr, W, H, hex(0x8fe9ff), 0.1); }});
    out.push_back({"particle/star.png", 64, 64, [](cairo_t* cr, double W, double H) {
                       // The glow goes down first so that the nearly opaque star stays crisp above
                       // it. The star's outer radius is about 28 pixels, inside the glow's 32.
                       glowDot(cr, W, H, hex(0xfff1a0), 0.05);
                       star(cr, W / 2, H / 2, W * 0.44, 0.42);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.95);
                       cairo_fill(cr);
                   }});
    // Smoke: overlapping puffs, lit from the upper left, grey-lilac underneath, so they
    // read on the light play background too.
    out.push_back({"particle/smoke.png", 64, 64, [](cairo_t* cr, double W, double H) {
                       // Each row holds centre x, centre y and radius as fractions of the canvas.
                       // Centre plus or minus radius stays between 0.12 and 0.9, so no puff is cut
                       // off at the border.
                       const double puffs[][3] = {
                           {0.5, 0.56, 0.3}, {0.32, 0.6, 0.2}, {0.68, 0.5, 0.22}, {0.48, 0.36, 0.2}};
                       for (const auto& p : puffs) {
                           double cx = W * p[0], cy = H * p[1], r = W * p[2];
                           // The inner circle is shifted up and left to place the light there. The
                           // shift is about 0.46 of the radius; it must stay below 1 so that the
                           // inner point lies inside the outer circle and the gradient covers the
                           // whole puff.
                           cairo_pattern_t* g =
                               cairo_pattern_create_radial(cx - r * 0.3, cy - r * 0.35, 0, cx, cy, r);
                           cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.9);
                           cairo_pattern_add_color_stop_rgba(g, 0.55, 0.86, 0.84, 0.92, 0.7);
                           cairo_pattern_add_color_stop_rgba(g, 1, 0.7, 0.68, 0.8, 0);
                           cairo_set_source(cr, g);
                           cairo_paint(cr);
                           cairo_pattern_destroy(g);
                       }
                   }});
    // Neutral soft dot: the emitter's colours tint it.
    out.push_back({"particle/dot.png", 64, 64, [](cairo_t* cr, double W, double H) {
                       // With white as the core colour too, only alpha changes across the dot.
                       glowDot(cr, W, H, {1, 1, 1}, 0.2);
                   }});
    // Spark streak lying along +x with its bright head at the right; emitters turn it to
    // the direction of flight.
    out.push_back(
        {"particle/streak.png", 64, 64, [](cairo_t* cr, double W, double H) {
             // Two mirrored curves run from the tail to the head and back. Their control points
             // lie 5 and then 10 percent of the height off the axis, so the streak swells towards
             // the head and is pointed at both ends.
             cairo_move_to(cr, W * 0.04, H / 2);
             cairo_curve_to(cr, W * 0.5, H / 2 - H * 0.05, W * 0.8, H / 2 - H * 0.1, W * 0.96, H / 2);
             cairo_curve_to(cr, W * 0.8, H / 2 + H * 0.1, W * 0.5, H / 2 + H * 0.05, W * 0.04, H / 2);
             cairo_close_path(cr);
             cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, 0);
             cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0);
             cairo_pattern_add_color_stop_rgba(g, 0.7, 1, 1, 1, 0.8);
             cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 1);
             cairo_set_source(cr, g);
             cairo_fill(cr);
             cairo_pattern_destroy(g);
             // A round glow marks the head. Its centre at 54.4 and radius of 8.96 put its right
             // edge at 63.36, just within the 64 pixel canvas.
             cairo_pattern_t* glow =
                 cairo_pattern_create_radial(W * 0.85, H / 2, 0, W * 0.85, H / 2, W * 0.14);
             cairo_pattern_add_color_stop_rgba(glow, 0, 1, 1, 1, 0.9);
             cairo_pattern_add_color_stop_rgba(glow, 1, 1, 1, 1, 0);
             cairo_set_source(cr, glow);
             cairo_paint(cr);
             cairo_pattern_destroy(glow);
         }});
    // Fire ball: a hot core in a lumpy glow, for blasts.
    out.push_back({"particle/fire.png", 64, 64, [](cairo_t* cr, double W, double H) {
                       // Rows are centre x, centre y and radius as fractions, as for the smoke.
                       // The smaller lumps surround the large middle one, giving an uneven rim
                       // that still stays between 0.14 and 0.86 of the canvas.
                       const double lumps[][3] = {{0.5, 0.5, 0.34},
                                                  {0.36, 0.42, 0.22},
                                                  {0.64, 0.4, 0.22},
                                                  {0.42, 0.64, 0.22},
                                                  {0.62, 0.62, 0.2}};
                       for (const auto& p : lumps) {
                           double cx = W * p[0], cy = H * p[1], r = W * p[2];
                           cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
                           // The lumps are translucent, so opacity builds up where they overlap:
                           // two layers of 0.45 give about 0.7. That is what makes the middle look
                           // hottest, though every stop is white.
                           cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.8);
                           cairo_pattern_add_color_stop_rgba(g, 0.5, 1, 1, 1, 0.45);
                           cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
                           cairo_set_source(cr, g);
                           cairo_paint(cr);
                           cairo_pattern_destroy(g);
                       }
                   }});
    // Twinkle: a four-pointed glint with long thin rays.
    out.push_back({"particle/twinkle.png", 64, 64, [](cairo_t* cr, double W, double H) {
                       cairo_pattern_t* g =
                           cairo_pattern_create_radial(W / 2, H / 2, 0, W / 2, H / 2, W * 0.28);
                       cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 0.55);
                       cairo_pattern_add_color_stop_rgba(g, 1, 1, 1, 1, 0);
                       cairo_set_source(cr, g);
                       cairo_paint(cr);
                       cairo_pattern_destroy(g);
                       // Four points with an inner radius of 0.16 give thin rays: about 30.7
                       // pixels to the tips but only 4.9 at the waist.
                       star(cr, W / 2, H / 2, W * 0.48, 0.16, 4);
                       cairo_set_source_rgba(cr, 1, 1, 1, 1);
                       cairo_fill(cr);
                       // This disc, 5.12 in radius, just covers the star's inner corners and
                       // rounds the centre. It reuses the white source set for the star.
                       circle(cr, W / 2, H / 2, W * 0.08);
                       cairo_fill(cr);
                   }});
    out.push_back({"particle/chunk.png", 32, 32, [](cairo_t* cr, double W, double H) {
                       // An irregular five-sided outline in fixed pixels. Its corners stay at
                       // least 3 pixels from the border of the 32 pixel canvas, leaving room for
                       // the rim.
                       cairo_move_to(cr, 5, 9);
                       cairo_line_to(cr, 22, 3);
                       cairo_line_to(cr, 29, 17);
                       cairo_line_to(cr, 18, 29);
                       cairo_line_to(cr, 4, 23);
                       cairo_close_path(cr);
                       fillOutlined(cr, {1, 1, 1}, hex(0xb0b0b0), 2.5);
                       cairo_move_to(cr, 9, 11);
                       cairo_line_to(cr, 20, 7);
                       cairo_set_source_rgba(cr, 1, 1, 1, 1);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                   }});
}

namespace {
// The program's icon, drawn on a 256-unit square and scaled to the canvas,
// so every installed size is drawn sharp rather than resampled.
void drawIcon(cairo_t* cr, double W, double H) {
    // From here on all lengths are in icon units, line widths included: at size 48 the 10-unit rim
    // becomes 1.875 pixels.
    cairo_scale(cr, W / 256, H / 256);
    const double S = 256;
    roundRect(cr, 8, 8, S - 16, S - 16, 56);
    fillVertical(cr, 0, S, hex(0x8fd3ff), hex(0xffc4e1));
    // Clears the path so that no part of the background outline gets into the blocks.
    cairo_new_path(cr);
    // The middle pair spans 40 to 124 and 132 to 216, symmetrical about 128. The top and bottom
    // blocks are drawn later and overlap that pair, by 2 units above and 24 below.
    jellyBlock(cr, 40, 100, 84, palette::pink);
    jellyBlock(cr, 132, 100, 84, palette::cyan);
    jellyBlock(cr, 86, 18, 84, palette::yellow);
    jellyBlock(cr, 86, 172 - 12, 84, palette::green);
    // The rim is traced again and stroked last so that it lies over the background's edge and the
    // bottom block, which reaches y 244 while the stroke begins at 243.
    roundRect(cr, 8, 8, S - 16, S - 16, 56);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, 10);
    cairo_stroke(cr);
}
}  // namespace

// The icon in the sizes a desktop's icon theme looks for, laid out as the
// hicolor theme's folders (installed under share/icons/hicolor).
const int kIconSizes[] = {48, 64, 128, 256};

// One drawer serves every entry, since it scales itself to the canvas it is given. A size of 48
// yields desktop/icons/48x48/apps/glimmora.png; the folder name and the canvas size come from the
// same number and so cannot drift apart.
void addDesktopTextures(std::vector<TexturePlan>& out) {
    out.push_back({"desktop/glimmora.png", 256, 256, drawIcon});
    for (int size : kIconSizes) {
        const std::string side = std::to_string(size);
        out.push_back({"desktop/icons/" + side + "x" + side + "/apps/glimmora.png", size, size, drawIcon});
    }
}

}  // namespace content
