// Cairo helpers shared by every texture drawer: colours, paths, text and PNG bytes.
#pragma once

#include <cairo.h>

#include <string>

namespace content {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb hex(unsigned rgb);
Rgb mix(Rgb a, Rgb b, double t);
inline Rgb lighten(Rgb c, double t) { return mix(c, {1, 1, 1}, t); }
inline Rgb darken(Rgb c, double t) { return mix(c, {0, 0, 0}, t); }
void setColor(cairo_t* cr, Rgb c, double alpha = 1.0);
void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha = 1.0);

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void circle(cairo_t* cr, double cx, double cy, double r);
// Ellipse with radii (rx, ry), turned by angle radians about its centre.
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle = 0);
// Five-pointed star, outer radius r, inner radius r * inner.
void star(cairo_t* cr, double cx, double cy, double r, double inner = 0.45, int points = 5);
void heartPath(cairo_t* cr, double cx, double cy, double size);
// Sets the current path to the largest heart whose outline of width line fits inside
// (x, y, w, h), centred; returns the heart's own bounds.
struct HeartBox {
    double x, y, w, h;
};
HeartBox heartInBox(cairo_t* cr, double x, double y, double w, double h, double line);

// Faces of the fonts shipped with the game; text in textures uses the same files.
enum class Face { Bubbly, Playful, Blocky, Square, Marker, Sans };
cairo_font_face_t* fontFace(Face face);

struct TextStyle {
    Face face = Face::Bubbly;
    double size = 40;
    Rgb fill{1, 1, 1};
    Rgb outline{0.3, 0.15, 0.2};
    double outlineWidth = 6;  // full stroke width; half of it shows outside the glyphs
    bool shadow = true;
};
// Draws text centred on (cx, cy); shrinks it to fit maxWidth when given.
void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle style,
              double maxWidth = 0);

// PNG file bytes of a surface (no time stamps, so identical pixels give identical bytes).
std::string encodePng(cairo_surface_t* surface);

// Converts an ARGB32 surface to grey in place, keeping alpha; amount 1 is full desaturation.
void desaturate(cairo_surface_t* surface, double amount, double brightness);

}  // namespace content
