// The "Glimmora" word mark: candy letters with a thick outline and a gloss.
#pragma once

#include <cairo.h>

namespace content {

// Draws the logo centred at (cx, cy), width at most maxWidth.
void drawLogo(cairo_t* cr, double cx, double cy, double maxWidth);

}  // namespace content
