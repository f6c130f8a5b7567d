// The game's look in a few reusable strokes: jelly blocks, glossy buttons, framed panels.
#pragma once

#include "canvas.h"

namespace content {

namespace palette {
inline const Rgb yellow = hex(0xffc933);
inline const Rgb cyan = hex(0x35c6f2);
inline const Rgb orange = hex(0xff8a26);
inline const Rgb pink = hex(0xff5ea8);
inline const Rgb green = hex(0x62d13f);
inline const Rgb purple = hex(0x9d63f0);
inline const Rgb red = hex(0xf2404f);
inline const Rgb ink = hex(0x55264a);    // outlines of UI pieces
inline const Rgb cream = hex(0xfff4e0);  // panel fill
inline const Rgb wood = hex(0xc9844e);   // board frame
inline const Rgb sky = hex(0x8fd8ff);
inline const Rgb choco = hex(0x7b4a2e);
}  // namespace palette

// A glossy jelly square filling (x, y, s, s).
void jellyBlock(cairo_t* cr, double x, double y, double s, Rgb base);
// Glossy domed circle with a thick dark outline.
void glossyCircle(cairo_t* cr, double cx, double cy, double r, Rgb base, Rgb outline);
// Glossy rounded rectangle (pill when radius is half the height) with a thick outline.
void glossyRect(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb base, Rgb outline);
// Flat-fill panel with a thick outline and a light inner line.
void panel(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb fill, Rgb rim,
           double rimWidth);
// Glossy candy card: a thick rounded ink outline around a jelly rim of colour rim
// (lit from the top, darker underneath, with a gloss band), an inset panel of colour
// fill with a soft inner shadow along its top. rimWidth is the coloured band's width.
void candyCard(cairo_t* cr, double x, double y, double w, double h, double radius, Rgb rim, Rgb fill,
               double outlineWidth, double rimWidth);
// Soft drop shadow under a rounded rectangle.
void softShadow(cairo_t* cr, double x, double y, double w, double h, double radius, double spread,
                double alpha);

// Fills the current path with a vertical gradient from top to bottom colour.
void fillVertical(cairo_t* cr, double y0, double y1, Rgb top, Rgb bottom, double alpha = 1.0);
// Fills and strokes the current path with a thick round-joined outline.
void fillOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width);
// Strokes the current path as a line of colour fill, width wide, inside a
// round-capped outline outlineWidth wide.
void strokeOutlined(cairo_t* cr, Rgb fill, Rgb outline, double width, double outlineWidth);

// Symbols drawn in white with a dark outline, centred at (cx, cy), fitting a box of size s.
void arrowSymbol(cairo_t* cr, double cx, double cy, double s, double angle, Rgb fill, Rgb outline);
void doubleArrowSymbol(cairo_t* cr, double cx, double cy, double s, double angle, Rgb fill, Rgb outline);
void padlock(cairo_t* cr, double cx, double cy, double s, Rgb body, Rgb outline);
void sparkle(cairo_t* cr, double cx, double cy, double r, double alpha);

}  // namespace content
