// The six skeletons: mascot, candy machine, cloud, combo/quick banners, heart, small jelly.
// Coordinates are y-up with the origin at the centre of each skeleton's bounds.
#include <cmath>

#include "job.h"
#include "skeleton_writer.h"
#include "style.h"
#include "symbols.h"

namespace content {
namespace {

using namespace skel;

// Two parabola halves meet at u = 0.5 with the same value and slope, so motion starts and stops
// gently with no kink midway: 0.25 gives 0.125 and 0.75 gives 0.875. It expects u in 0..1, which
// through() ensures by clamping first.
double easeInOut(double u) { return u < 0.5 ? 2 * u * u : 1 - 2 * (1 - u) * (1 - u); }
double clamp01(double u) { return u < 0 ? 0 : (u > 1 ? 1 : u); }
// Piecewise motion through (time, value) points with smooth easing between them.
double through(double t, std::initializer_list<std::pair<double, double>> pts) {
    // The list must not be empty and its times must ascend. Before the first point its value
    // holds, and after the last point the last value holds, so a curve may end before its
    // animation does.
    auto prev = *pts.begin();
    for (auto p : pts) {
        // The first point at or after t closes the segment that began at prev. With {0, 0}, {0.4,
        // 1} and t = 0.1, u is 0.25 and eases to 0.125, so the result is 0.125.
        if (t <= p.first) {
            // Here p is still the first point and prev equals it, so the division below would be
            // by zero.
            if (p.first == prev.first) return p.second;
            double u = easeInOut(clamp01((t - prev.first) / (p.first - prev.first)));
            return prev.second + (p.second - prev.second) * u;
        }
        prev = p;
    }
    return prev.second;
}

// ---- drawing of parts ----

void blobBody(cairo_t* cr, double W, double H, Rgb c) {
    // A jelly dome: flat bottom, rounded top.
    auto path = [&](double in) {
        cairo_new_path(cr);
        cairo_move_to(cr, in + W * 0.08, H - in);
        cairo_curve_to(cr, in - W * 0.02, H - in, in, H * 0.62, in + W * 0.02, H * 0.5);
        cairo_curve_to(cr, in + W * 0.06, H * 0.06 + in, W - in - W * 0.06, H * 0.06 + in, W - in - W * 0.02,
                       H * 0.5);
        cairo_curve_to(cr, W - in, H * 0.62, W - in + W * 0.02, H - in, W - in - W * 0.08, H - in);
        cairo_close_path(cr);
    };
    // The inset is larger than half the stroke, 0.03 W against 0.0225 W, which keeps the outline
    // inside the region. For W = 260 that is 7.8 against 5.85.
    path(W * 0.03);
    setColor(cr, palette::ink);
    cairo_set_line_width(cr, W * 0.045);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    // Keeps the path for the gradient fill, which then covers the inner half of the stroke.
    cairo_stroke_preserve(cr);
    cairo_pattern_t* g = cairo_pattern_create_radial(W * 0.38, H * 0.3, W * 0.05, W * 0.5, H * 0.55, W * 0.6);
    addStop(g, 0, lighten(c, 0.5));
    addStop(g, 0.6, c);
    addStop(g, 1, darken(c, 0.2));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    // Gloss.
    ellipse(cr, W * 0.34, H * 0.26, W * 0.16, H * 0.08, -0.5);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.75);
    cairo_fill(cr);
    circle(cr, W * 0.2, H * 0.42, W * 0.035);
    cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
    cairo_fill(cr);
}

// Open and closed eyes share the same centres, so jelly() can swap its two equal-sized eye regions
// in a blink without the eyes shifting.
void eyes(cairo_t* cr, double W, double H, bool open) {
    for (double x : {0.25, 0.75}) {
        double cx = W * x, cy = H * 0.5;
        if (open) {
            ellipse(cr, cx, cy, W * 0.19, H * 0.44);
            setColor(cr, hex(0x2a1433));
            cairo_fill(cr);
            circle(cr, cx - W * 0.06, cy - H * 0.16, W * 0.07);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
            circle(cr, cx + W * 0.06, cy + H * 0.14, W * 0.035);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_fill(cr);
        } else {
            cairo_new_path(cr);
            // Angles grow clockwise in y-down space, so this is the lower arc, a U-shaped closed
            // lid. The empty path before it stops Cairo joining the arc to an earlier point.
            cairo_arc(cr, cx, cy - H * 0.1, W * 0.15, 0.2, M_PI - 0.2);
            setColor(cr, hex(0x2a1433));
            cairo_set_line_width(cr, H * 0.12);
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
            cairo_stroke(cr);
        }
    }
}

void mouth(cairo_t* cr, double W, double H) {
    cairo_new_path(cr);
    cairo_move_to(cr, W * 0.1, H * 0.2);
    cairo_curve_to(cr, W * 0.3, H * 1.1, W * 0.7, H * 1.1, W * 0.9, H * 0.2);
    cairo_close_path(cr);
    fillOutlined(cr, hex(0xc8284a), hex(0x2a1433), H * 0.12);
    ellipse(cr, W * 0.5, H * 0.68, W * 0.2, H * 0.16);
    setColor(cr, hex(0xff8aa8));
    cairo_fill(cr);
}

void cheeks(cairo_t* cr, double W, double H) {
    for (double x : {0.12, 0.88}) {
        ellipse(cr, W * x, H / 2, W * 0.1, H * 0.4);
        setColor(cr, hex(0xff5e8a), 0.55);
        cairo_fill(cr);
    }
}

// Draws a unit circle scaled to W / 2 by H / 2, which turns one round gradient into an ellipse
// whose alpha reaches zero at the region's edge. Save and restore keep that scale out of later
// drawing.
void shadow(cairo_t* cr, double W, double H) {
    cairo_save(cr);
    cairo_translate(cr, W / 2, H / 2);
    cairo_scale(cr, W / 2, H / 2);
    cairo_pattern_t* g = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(g, 0, 0.2, 0.05, 0.2, 0.45);
    cairo_pattern_add_color_stop_rgba(g, 1, 0.2, 0.05, 0.2, 0);
    circle(cr, 0, 0, 1);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_restore(cr);
}

// ---- skeletons ----

// Squash-and-stretch idle and a hop, shared by the two jellies. `body` pivots at the feet.
void jellyIdle(Animation& a, double period, double amount) {
    // Width grows as height shrinks, so the area stays nearly constant: amount 0.035 gives 1.035
    // by 0.965 at a quarter period. One whole sine per period ends where it began, so the loop has
    // no jump.
    a.bone("body").scale = sample2(period, [=](double t) {
        double s = std::sin(2 * M_PI * t / period);
        return std::pair{1 + amount * s, 1 - amount * s};
    });
    // Lowers the face while the body is flat. The 60 is not scaled to the jelly's size: amount
    // 0.035 shifts the face by 2.1 units and 0.05 by 3.
    a.bone("face").translate = sample2(period, [=](double t) {
        return std::pair{0.0, -amount * 60 * std::sin(2 * M_PI * t / period)};
    });
}

// A 0.8 s hop: crouch until 0.12, airborne until 0.65, then a landing squash and settle. The
// scale, translate, rotate and shadow curves share these times, so they must change together.
// Height is in skeleton units and spin in degrees, and the skeleton needs bones named body and
// shadow.
void jellyHop(Animation& a, double height, double spin) {
    const double d = 0.8;
    a.bone("body").scale = sample2(d, [](double t) {
        double sx = through(
            t, {{0, 1}, {0.12, 1.18}, {0.3, 0.88}, {0.55, 0.95}, {0.65, 1.2}, {0.75, 0.94}, {0.8, 1}});
        double sy = through(
            t, {{0, 1}, {0.12, 0.8}, {0.3, 1.14}, {0.55, 1.05}, {0.65, 0.78}, {0.75, 1.06}, {0.8, 1}});
        return std::pair{sx, sy};
    });
    a.bone("body").translate = sample2(d, [=](double t) {
        // u runs from 0 to 1 over the airborne 0.53 s, and 4u(1 - u) is a parabola that peaks at 1
        // when t = 0.385. Clamping keeps the body on the ground before take-off and after landing.
        double u = clamp01((t - 0.12) / 0.53);
        return std::pair{0.0, height * 4 * u * (1 - u)};
    });
    a.bone("body").rotate = sample1(d, [=](double t) {
        return through(t, {{0, 0}, {0.2, -spin}, {0.45, spin}, {0.65, 0}});
    });
    // Follows the same parabola as the height, so the shadow is smallest, 0.55, at the top of the
    // hop and full size again on landing.
    a.bone("shadow").scale = sample2(d, [](double t) {
        double u = clamp01((t - 0.12) / 0.53);
        double k = 1 - 0.45 * 4 * u * (1 - u);
        return std::pair{k, k};
    });
}

// Regions hold the drawings, skins place them on slots, slots hang from bones, and animations key
// bones and slots by name. The strings must agree across these lists, and each attachment repeats
// the size of its region.
Skeleton jelly() {
    Skeleton s;
    s.name = "Jelly";
    s.width = 300, s.height = 300;
    Rgb c = palette::pink;
    s.regions = {
        {"shadow", 220, 44, shadow},
        {"body", 260, 220, [c](cairo_t* cr, double w, double h) { blobBody(cr, w, h, c); }},
        {"cheeks", 170, 30, cheeks},
        {"mouth", 60, 36, mouth},
        {"eyes", 130, 64, [](cairo_t* cr, double w, double h) { eyes(cr, w, h, true); }},
        {"eyes_closed", 130, 64, [](cairo_t* cr, double w, double h) { eyes(cr, w, h, false); }},
        {"sparkle", 50, 50, [](cairo_t* cr, double w, double h) { sparkle(cr, w / 2, h / 2, w / 2, 1); }}};
    s.bones = {{"root", "", 0, 0, 0, 0},
               {"shadow", "root", 0, -128, 0, 0},
               {"body", "root", 0, -125, 0, 200},
               {"face", "body", 0, 95, 0, 0},
               {"sparkle", "root", 100, 90, 0, 0}};
    // Slots run back to front. The sparkle starts without an attachment and appears when dungyen
    // sets one. The eye attachments are in the separate eye skin, so that skin must be active for
    // them to be found.
    s.slots = {{"shadow", "shadow", "shadow"}, {"body", "body", "body"}, {"cheeks", "face", "cheeks"},
               {"mouth", "face", "mouth"},     {"eyes", "face", "eyes"}, {"sparkle", "sparkle", ""}};
    // The body bone sits at the feet, so squash and stretch keep the jelly on the ground.
    s.skins = {{"default",
                {{"shadow", "shadow", 0, 0, 0, 220, 44},
                 {"body", "body", 0, 108, 0, 260, 220},
                 {"cheeks", "cheeks", 0, -22, 0, 170, 30},
                 {"mouth", "mouth", 0, -34, 0, 60, 36},
                 {"sparkle", "sparkle", 0, 0, 0, 50, 50}}},
               {"eye", {{"eyes", "eyes", 0, 18, 0, 130, 64}, {"eyes", "eyes_closed", 0, 18, 0, 130, 64}}}};

    Animation idle;
    idle.name = "idle";
    jellyIdle(idle, 2.0, 0.035);
    // A blink that keeps the eyes shut for 0.12 s of the 2 s loop.
    idle.slot("eyes").attachment = {{0, "eyes"}, {1.5, "eyes_closed"}, {1.62, "eyes"}};
    // Copied once the keys are in place, so both names play the same motion. A key added to idle
    // after this line would not reach the copy.
    Animation idleAlias = idle;
    idleAlias.name = "animation";

    Animation dance;
    dance.name = "dungyen";
    jellyHop(dance, 70, 12);
    dance.slot("eyes").attachment = {{0, "eyes"}, {0.12, "eyes_closed"}, {0.3, "eyes"}};
    dance.slot("sparkle").attachment = {{0, "sparkle"}, {0.8, ""}};
    // The low byte is alpha, so the sparkle fades in by 0.3 and is fully transparent at 0.8, when
    // the attachment key hides it.
    dance.slot("sparkle").color = {{0, 0xffffff00}, {0.3, 0xffffffff}, {0.8, 0xffffff00}};
    // At 30 keys a second each step is about 12 degrees, small enough that a reader which turns
    // the shorter way between keys still spins in the intended direction.
    dance.bone("sparkle").rotate = sample1(0.8, [](double t) { return -t * 360; });
    dance.bone("sparkle").scale = sample2(0.8, [](double t) {
        double k = through(t, {{0, 0.2}, {0.35, 1.3}, {0.8, 0.6}});
        return std::pair{k, k};
    });
    s.animations = {dance, idle, idleAlias};
    return s;
}

// Uses the bone names body, face and shadow because jellyIdle and jellyHop key them. There is no
// blink here, so the open eyes go straight into the default skin.
Skeleton jellySmall() {
    Skeleton s;
    s.name = "jelly_small";
    s.width = 90, s.height = 90;
    Rgb c = palette::green;
    s.regions = {{"shadow", 66, 14, shadow},
                 {"body", 78, 66, [c](cairo_t* cr, double w, double h) { blobBody(cr, w, h, c); }},
                 {"eyes", 40, 20, [](cairo_t* cr, double w, double h) { eyes(cr, w, h, true); }},
                 {"mouth", 18, 11, mouth}};
    s.bones = {{"root", "", 0, 0, 0, 0},
               {"shadow", "root", 0, -38, 0, 0},
               {"body", "root", 0, -37, 0, 60},
               {"face", "body", 0, 30, 0, 0}};
    s.slots = {{"shadow", "shadow", "shadow"},
               {"body", "body", "body"},
               {"eyes", "face", "eyes"},
               {"mouth", "face", "mouth"}};
    s.skins = {{"default",
                {{"shadow", "shadow", 0, 0, 0, 66, 14},
                 {"body", "body", 0, 33, 0, 78, 66},
                 {"eyes", "eyes", 0, 6, 0, 40, 20},
                 {"mouth", "mouth", 0, -8, 0, 18, 11}}}};
    Animation idle;
    idle.name = "animation";
    jellyIdle(idle, 1.2, 0.05);
    Animation hop;
    hop.name = "animation2";
    jellyHop(hop, 30, 10);
    s.animations = {idle, hop};
    return s;
}

// One animation runs the whole vend: lever pull, globe shake, body squash, candy drop and fade.
// The other parts descend from the body bone and so follow its squash, while the cap and light
// also follow the globe's shake.
Skeleton machine() {
    Skeleton s;
    s.name = "Machine";
    s.width = 300, s.height = 360;
    using namespace palette;
    s.regions = {
        {"base", 240, 150,
         [](cairo_t* cr, double W, double H) {
             roundRect(cr, 6, 6, W - 12, H - 12, 30);
             fillOutlined(cr, red, ink, 9);
             roundRect(cr, 20, 16, W - 40, 26, 13);
             cairo_set_source_rgba(cr, 1, 1, 1, 0.45);
             cairo_fill(cr);
             // Chute opening.
             roundRect(cr, W / 2 - 40, H - 66, 80, 50, 14);
             fillOutlined(cr, hex(0x3a1230), ink, 6);
             // Coin plate.
             roundRect(cr, W - 70, 56, 40, 40, 10);
             fillOutlined(cr, hex(0xffd23f), ink, 5);
         }},
        {"globe", 250, 220,
         [](cairo_t* cr, double W, double H) {
             circle(cr, W / 2, H / 2, W / 2 - 8);
             setColor(cr, ink);
             cairo_set_line_width(cr, 9);
             cairo_stroke_preserve(cr);
             setColor(cr, hex(0xe8f7ff), 0.6);
             cairo_fill(cr);
             const Rgb cs[] = {yellow, cyan, orange, pink, green, purple};
             // A fixed scatter that comes out the same on each build. The x spread grows from 12.5
             // at i = 0 to 97 at i = 13 for W = 250, and centring at 0.62 H puts the heap in the
             // lower half.
             for (int i = 0; i < 14; ++i) {
                 double x = W / 2 + std::cos(i * 2.4) * (W * 0.05 + i * 6.5),
                        y = H * 0.62 + std::sin(i * 1.7) * (18 + i * 2.5);
                 jellyBlock(cr, x - 20, y - 20, 40, cs[i % 6]);
             }
             ellipse(cr, W * 0.32, H * 0.28, W * 0.15, H * 0.07, -0.6);
             cairo_set_source_rgba(cr, 1, 1, 1, 0.8);
             cairo_fill(cr);
         }},
        {"cap", 120, 50,
         [](cairo_t* cr, double W, double H) { glossyRect(cr, 2, 2, W - 4, H - 4, 20, red, ink); }},
        {"lever", 40, 110,
         [](cairo_t* cr, double W, double H) {
             // The rod comes first so that the knob covers its upper end. Attached 35 above its
             // bone, the 110-high region pivots 20 from its lower end.
             roundRect(cr, W / 2 - 7, 20, 14, H - 26, 7);
             fillOutlined(cr, hex(0xc8d0e0), ink, 5);
             circle(cr, W / 2, 20, 16);
             fillOutlined(cr, yellow, ink, 5);
         }},
        {"candy", 56, 56, [](cairo_t* cr, double W, double H) { jellyBlock(cr, 2, 2, W - 4, orange); }},
        {"light", 36, 36, [](cairo_t* cr, double W, double H) {
             circle(cr, W / 2, H / 2, W / 2 - 3);
             fillOutlined(cr, hex(0xfff27a), ink, 4);
         }}};
    // The body bone is at the bottom of the bounds, -360 / 2, so the squash presses against the
    // floor. The globe's lower edge, 250 - 110 = 140, overlaps the 150-high base by 10.
    s.bones = {{"root", "", 0, 0, 0, 0},         {"body", "root", 0, -180, 0, 0},
               {"globe", "body", 0, 250, 0, 0},  {"cap", "globe", 0, 105, 0, 0},
               {"lever", "body", 110, 70, 0, 0}, {"candy", "body", 0, 60, 0, 0},
               {"light", "cap", 0, 32, 0, 0}};
    s.slots = {{"lever", "lever", "lever"}, {"base", "body", "base"},    {"globe", "globe", "globe"},
               {"cap", "cap", "cap"},       {"light", "light", "light"}, {"candy", "candy", ""}};
    s.skins = {{"default",
                {{"base", "base", 0, 75, 0, 240, 150},
                 {"globe", "globe", 0, 0, 0, 250, 220},
                 {"cap", "cap", 0, 0, 0, 120, 50},
                 {"lever", "lever", 0, 35, 0, 40, 110},
                 {"candy", "candy", 0, 0, 0, 56, 56},
                 {"light", "light", 0, 0, 0, 36, 36}}}};
    Animation drop;
    drop.name = "animation";
    // One drop, paced to 1.2 s: at the game's time scale of 3 a candy takes
    // 0.4 s, so a four-cell piece is ready in 1.6 s.
    constexpr double kPace = 0.4;
    // The bone curves below are written on a 3-unit timeline and played in 3 * 0.4 = 1.2 s. The
    // slot keys further down are already in real seconds.
    const double d = 3.0 * kPace;
    drop.bone("lever").rotate = sample1(d, [](double t) {
        // Converts seconds back to the 3-unit timeline, so the point at 0.8 is reached at 0.32 s.
        // A bone curve without this step would drift out of time with the rest.
        t /= kPace;
        return through(t, {{0, 0}, {0.4, 0}, {0.8, -75}, {1.1, -75}, {1.5, 0}});
    });
    drop.bone("globe").rotate = sample1(d, [](double t) {
        t /= kPace;
        return through(t, {{0.6, 0}, {0.8, -6}, {1.0, 6}, {1.2, -3}, {1.35, 0}});
    });
    drop.bone("body").scale = sample2(d, [](double t) {
        t /= kPace;
        double k = through(t, {{0, 0}, {1.2, 0}, {1.35, 1}, {1.55, -0.6}, {1.75, 0}});
        return std::pair{1 + 0.06 * k, 1 - 0.06 * k};
    });
    drop.bone("candy").translate = sample2(d, [](double t) {
        t /= kPace;
        // The fall starts at 1.3, just after the candy appears, and u * u makes it speed up like
        // gravity until it lands at 1.9.
        double u = clamp01((t - 1.3) / 0.6);
        double y = -160 * u * u;                                                 // falls out of the chute
        if (t > 1.9) y = -160 + 40 * std::sin(M_PI * clamp01((t - 1.9) / 0.4));  // one bounce
        return std::pair{0.0, y};
    });
    drop.bone("candy").scale = sample2(d, [](double t) {
        t /= kPace;
        // Height is 2 - k, so the candy emerges narrow and tall, 0.4 by 1.6, rounds out by 1.45,
        // and flattens to 1.25 by 0.75 just after landing.
        double k = through(t, {{1.25, 0.4}, {1.45, 1.0}, {1.9, 1.0}, {1.95, 1.25}, {2.05, 1.0}});
        return std::pair{k, 2.0 - k};
    });
    // These are real seconds: 0.5 is 1.25 on the bone curves' timeline and 1.16 is 2.9. The fade
    // below reaches zero alpha at the same 1.16, so hiding the candy makes no visible pop.
    drop.slot("candy").attachment = {{0, ""}, {0.5, "candy"}, {1.16, ""}};
    drop.slot("candy").color = {{0.5, 0xffffffff}, {1.0, 0xffffffff}, {1.16, 0xffffff00}};
    drop.slot("light").color = {{0, 0xffffffff},    {0.12, 0xffa0a0ff}, {0.24, 0xffffffff},
                                {0.36, 0xffa0a0ff}, {0.48, 0xffffffff}, {1.2, 0xffffffff}};
    s.animations = {drop};
    return s;
}

Skeleton cloud() {
    Skeleton s;
    s.name = "Cloud";
    s.width = 360, s.height = 220;
    // Serves both puff sizes, so it measures from W and H. The radius stops 6 short of the edge,
    // which leaves room for the outer 4 of the 8-wide line.
    auto puff = [](cairo_t* cr, double W, double H) {
        circle(cr, W / 2, H / 2, W / 2 - 6);
        setColor(cr, hex(0x8fa7c9));
        cairo_set_line_width(cr, 8);
        cairo_stroke_preserve(cr);
        fillVertical(cr, 0, H, {1, 1, 1}, hex(0xdbe8f7));
        cairo_new_path(cr);
    };
    s.regions = {{"puff_big", 180, 180, puff},
                 {"puff_small", 130, 130, puff},
                 {"face", 120, 50,
                  [](cairo_t* cr, double W, double H) {
                      for (double x : {0.25, 0.75}) {
                          circle(cr, W * x, H * 0.35, H * 0.16);
                          setColor(cr, hex(0x2a1433));
                          cairo_fill(cr);
                      }
                      cairo_new_path(cr);
                      cairo_arc(cr, W / 2, H * 0.45, W * 0.12, 0.3, M_PI - 0.3);
                      setColor(cr, hex(0x2a1433));
                      cairo_set_line_width(cr, 5);
                      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
                      cairo_stroke(cr);
                  }},
                 {"drop", 24, 34, [](cairo_t* cr, double W, double H) {
                      cairo_move_to(cr, W / 2, 2);
                      cairo_curve_to(cr, W * 0.9, H * 0.5, W, H - 2, W / 2, H - 2);
                      cairo_curve_to(cr, 0, H - 2, W * 0.1, H * 0.5, W / 2, 2);
                      fillOutlined(cr, hex(0x7fd0ff), hex(0x2a6bb0), 3);
                  }}};
    s.bones = {{"root", "", 0, 0, 0, 0},
               {"cloud", "root", 0, 10, 0, 0},
               {"puffL", "cloud", -100, -10, 0, 0},
               {"puffC", "cloud", 0, 20, 0, 0},
               {"puffR", "cloud", 105, -15, 0, 0},
               {"drop1", "root", -60, -70, 0, 0},
               {"drop2", "root", 40, -70, 0, 0}};
    // The drops come first, behind the puffs, so they seem to fall out of the cloud. They hang
    // from the root and ignore its bobbing, while the face rides on the centre puff and scales
    // with it.
    s.slots = {{"drop1", "drop1", "drop"},       {"drop2", "drop2", "drop"},
               {"puffL", "puffL", "puff_small"}, {"puffR", "puffR", "puff_small"},
               {"puffC", "puffC", "puff_big"},   {"face", "puffC", "face"}};
    s.skins = {{"default",
                {{"puffL", "puff_small", 0, 0, 0, 130, 130},
                 {"puffR", "puff_small", 0, 0, 0, 130, 130},
                 {"puffC", "puff_big", 0, 0, 0, 180, 180},
                 {"face", "face", 0, -20, 0, 120, 50},
                 {"drop1", "drop", 0, 0, 0, 24, 34},
                 {"drop2", "drop", 0, 0, 0, 24, 34}}}};
    Animation drift;
    drift.name = "animation";
    const double d = 2.0;
    drift.bone("cloud").translate = sample2(d, [=](double t) {
        return std::pair{0.0, 8 * std::sin(2 * M_PI * t / d)};
    });
    int k = 0;
    for (const char* p : {"puffL", "puffC", "puffR"}) {
        // Phases of 0, 2.1 and 4.2 radians are about a third of a turn apart, so the puffs swell
        // one after another.
        double phase = k++ * 2.1;
        drift.bone(p).scale = sample2(d, [=](double t) {
            double v = 1 + 0.05 * std::sin(2 * M_PI * t / d + phase);
            return std::pair{v, 2 - v};
        });
    }
    k = 0;
    for (const char* drop : {"drop1", "drop2"}) {
        double offset = k++ * 0.5;
        drift.bone(drop).translate = sample2(d, [=](double t) {
            // Each drop falls twice per 2 s loop, with the second drop half a fall behind. At t =
            // 0.25, u is 0.25 and 0.75, which puts the drops at -12.5 and -37.5.
            double u = std::fmod(t / d * 2 + offset, 1.0);
            return std::pair{0.0, -50 * u};
        });
        drift.slot(drop).color = {};
        for (int i = 0; i <= 20; ++i) {
            double t = d * i / 20;
            // Must match the u used for the fall. Alpha is zero at both ends and full halfway,
            // which hides the jump back to the top when u wraps. The sine is not negative over
            // this range, so the cast to unsigned holds.
            double u = std::fmod(t / d * 2 + offset, 1.0);
            unsigned a = static_cast<unsigned>(255 * std::sin(M_PI * u));
            drift.slot(drop).color.push_back({t, 0xffffff00u | a});
        }
    }
    s.animations = {drift};
    return s;
}

Skeleton comboQuick() {
    Skeleton s;
    s.name = "Combo_Quick";
    s.width = 420, s.height = 200;
    using namespace palette;
    auto banner = [](const char* text, Rgb base) {
        // Captures the text pointer, not a copy, and the drawing runs later, so the string must
        // outlive this function, as the literals below do.
        return [text, base](cairo_t* cr, double W, double H) {
            glossyRect(cr, 4, 4, W - 8, H - 8, H * 0.4, base, ink);
            drawText(cr, text, W / 2, H * 0.46,
                     {Face::Bubbly, H * 0.5, {1, 1, 1}, darken(base, 0.55), H * 0.1, true}, W * 0.86);
        };
    };
    s.regions = {{"combo", 340, 120, banner("COMBO!", orange)},
                 {"quick", 340, 120, banner("QUICK!", cyan)},
                 {"star", 60, 60, [](cairo_t* cr, double W, double H) {
                      star(cr, W / 2, H / 2, W / 2 - 4);
                      fillOutlined(cr, yellow, ink, 5);
                  }}};
    s.bones = {{"root", "", 0, 0, 0, 0},
               {"banner", "root", 0, 0, 0, 0},
               {"starL", "root", -175, 45, 0, 0},
               {"starR", "root", 175, -45, 0, 0}};
    s.slots = {{"starL", "starL", "star"},
               {"starR", "starR", "star"},
               {"combo", "banner", "combo"},
               {"quick", "banner", ""}};
    s.skins = {{"default",
                {{"combo", "combo", 0, 0, 0, 340, 120},
                 {"quick", "quick", 0, 0, 0, 340, 120},
                 {"starL", "star", 0, 0, 0, 60, 60},
                 {"starR", "star", 0, 0, 0, 60, 60}}}};
    for (bool combo : {true, false}) {
        Animation a;
        a.name = combo ? "animation_combo" : "animation_quick";
        const double d = 1.0;
        // Both animations key both slots, so switching from one to the other does not leave the
        // previous word showing.
        a.slot("combo").attachment = {{0, combo ? "combo" : ""}};
        a.slot("quick").attachment = {{0, combo ? "" : "quick"}};
        a.bone("banner").scale = sample2(d, [](double t) {
            double k = through(
                t, {{0, 0.2}, {0.15, 1.25}, {0.3, 0.92}, {0.42, 1.04}, {0.55, 1.0}, {0.8, 1.06}, {1.0, 1.0}});
            return std::pair{k, k};
        });
        a.bone("banner").rotate = sample1(d, [=](double t) {
            return (combo ? 1 : -1) *
                   through(t, {{0, -12}, {0.2, 6}, {0.4, -3}, {0.6, 0}, {0.8, 2}, {1.0, 0}});
        });
        for (const char* st : {"starL", "starR"}) {
            a.bone(st).rotate = sample1(d, [](double t) { return -360 * t; });
            a.bone(st).scale = sample2(d, [](double t) {
                double k = through(t, {{0, 0}, {0.2, 1.2}, {0.5, 0.9}, {1.0, 1.0}});
                return std::pair{k, k};
            });
        }
        s.animations.push_back(a);
    }
    return s;
}

Skeleton heart() {
    Skeleton s;
    s.name = "Heart";
    s.width = 200, s.height = 190;
    s.regions = {
        {"heart", 180, 164, [](cairo_t* cr, double W, double H) { symbol::glossyHeart(cr, W, H, 9); }},
        {"ring", 200, 190, [](cairo_t* cr, double W, double H) {
             circle(cr, W / 2, H / 2, H / 2 - 8);
             cairo_set_source_rgba(cr, 1, 0.85, 0.9, 0.9);
             cairo_set_line_width(cr, 10);
             cairo_stroke(cr);
         }}};
    s.bones = {{"root", "", 0, 0, 0, 0}, {"heart", "root", 0, 0, 0, 0}, {"ring", "root", 0, 0, 0, 0}};
    s.slots = {{"ring", "ring", ""}, {"heart", "heart", "heart"}};
    s.skins = {{"default", {{"heart", "heart", 0, 0, 0, 180, 164}, {"ring", "ring", 0, 0, 0, 200, 190}}}};
    Animation a;
    a.name = "animation";
    const double d = 1.2;
    a.bone("heart").scale = sample2(d, [](double t) {
        double k =
            through(t, {{0, 0}, {0.25, 1.3}, {0.4, 0.88}, {0.55, 1.1}, {0.7, 0.96}, {0.85, 1.0}, {1.2, 1.0}});
        // Adds a squash on top of the overall pop. At 0.4, k is 0.88 and squash is 0.08, giving
        // 0.9504 by 0.8096.
        double squash = through(t, {{0.25, 0}, {0.4, 0.08}, {0.55, -0.05}, {0.7, 0}});
        return std::pair{k * (1 + squash), k * (1 - squash)};
    });
    a.bone("heart").rotate = sample1(d, [](double t) {
        return through(t, {{0, -20}, {0.3, 8}, {0.55, -4}, {0.8, 0}});
    });
    // The fade and growth below use the same 0.3 and 1.0, so the ring starts growing as it appears
    // and is fully transparent when it is hidden.
    a.slot("ring").attachment = {{0, ""}, {0.3, "ring"}, {1.0, ""}};
    a.slot("ring").color = {{0.3, 0xffffffff}, {1.0, 0xffffff00}};
    a.bone("ring").scale = sample2(d, [](double t) {
        double k = 0.6 + 1.0 * clamp01((t - 0.3) / 0.7);
        return std::pair{k, k};
    });
    s.animations = {a};
    return s;
}

}  // namespace

// Queues one job per skeleton without building it: the maker and write() run when the job is
// called. These names label the jobs while the files take Skeleton::name, so keep the two equal.
void addSkeletonJobs(std::vector<Job>& out) {
    using Maker = Skeleton (*)();
    for (auto [name, make] : {std::pair<const char*, Maker>{"Jelly", jelly},
                              {"jelly_small", jellySmall},
                              {"Machine", machine},
                              {"Cloud", cloud},
                              {"Combo_Quick", comboQuick},
                              {"Heart", heart}}) {
        // A structured binding cannot be captured by a lambda before C++20, so the function
        // pointer is copied to a plain variable first.
        Maker m = make;
        out.push_back({std::string("spine/") + name, [m] { return write(m()); }});
    }
}

}  // namespace content
