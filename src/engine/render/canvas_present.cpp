#include "engine/render/canvas_present.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// JavaScript (kept from clang-format). The ImageData is a view on the wasm heap, made again when the surface
// or the heap (memory growth) changes; putImageData copies only the dirty box.
// clang-format off
EM_JS(void, glimmora_put_canvas, (const void* pixels, int w, int h, int x, int y, int bw, int bh, int whole), {
    var canvas = Module['canvas'];
    if (!canvas) return;
    var c = Module.glimmoraCanvas;
    if (!c || c.canvas !== canvas) {
        c = Module.glimmoraCanvas = {canvas : canvas, ctx : canvas.getContext('2d', {alpha : false})};
    }
    if (canvas.width !== w || canvas.height !== h) {
        canvas.width = w;  // clears it: the whole surface goes in below
        canvas.height = h;
        whole = 1;
    }
    if (!c.image || c.pixels !== pixels || c.w !== w || c.h !== h || c.image.data.buffer !== HEAPU8.buffer) {
        c.image = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, w * h * 4), w, h);
        c.pixels = pixels;
        c.w = w;
        c.h = h;
    }
    if (whole) {
        c.ctx.putImageData(c.image, 0, 0);
    } else {
        c.ctx.putImageData(c.image, 0, 0, x, y, bw, bh);
    }
});
// clang-format on

namespace engine {

void presentToCanvas(SDL_Surface* surface, const std::vector<Rect>* areas) {
    if (!surface) return;
    if (!areas) {
        glimmora_put_canvas(surface->pixels, surface->w, surface->h, 0, 0, surface->w, surface->h, 1);
        return;
    }
    for (const Rect& a : *areas)
        glimmora_put_canvas(surface->pixels, surface->w, surface->h, int(a.origin.x), int(a.origin.y),
                            int(a.size.width), int(a.size.height), 0);
}

}  // namespace engine
#endif
