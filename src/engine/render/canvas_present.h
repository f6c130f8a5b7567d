#pragma once
// The browser's way to show our rasteriser's surface: its pixels (RGBA bytes,
// as the surface keeps them) are put straight into the page's canvas, which
// SDL sizes to the page times devicePixelRatio. No copy through a window
// surface, which SDL keeps at the page's CSS size.
#ifdef __EMSCRIPTEN__
#include <SDL_surface.h>

#include <vector>

#include "engine/core/geometry.h"

namespace engine {

// Puts the given areas of surface (or all of it) into the canvas.
void presentToCanvas(SDL_Surface* surface, const std::vector<Rect>* areas);

}  // namespace engine
#endif
