// White button symbols with a dark outline, each fitting an s x s box centred at (cx, cy).
#pragma once

#include "canvas.h"

namespace content::symbol {

void pause(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void play(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void replay(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void rotate(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void home(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void note(cairo_t* cr, double cx, double cy, double s, Rgb ink, bool off);
void speaker(cairo_t* cr, double cx, double cy, double s, Rgb ink, bool off);
void question(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void gear(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void podium(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void cross(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void check(cairo_t* cr, double cx, double cy, double s, Rgb fill, Rgb ink);
void quickDown(cairo_t* cr, double cx, double cy, double s, Rgb ink);
void heart(cairo_t* cr, double cx, double cy, double s, Rgb ink);
// The big glossy red heart filling a W x H picture with its outline of width line
// inside the edges (lives counter, game-over heart).
void glossyHeart(cairo_t* cr, double W, double H, double line);
void chevron(cairo_t* cr, double cx, double cy, double s, double angle, Rgb ink);

}  // namespace content::symbol
