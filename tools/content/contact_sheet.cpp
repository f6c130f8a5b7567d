/*
 * Renders texture plans to surfaces, gathers the full list of plans, and lays a list out as a
 * labelled grid in one PNG. Each plan is drawn at its real size on a surface of its own, then
 * scaled into its cell over a checkerboard. The sheet is filled row by row in list order, and
 * failure to write it is reported through the return value.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cstdio>

#include "canvas.h"

namespace content {

// The returned surface belongs to the caller, who must destroy it. It starts fully transparent, so
// whatever a plan leaves unpainted stays see-through.
cairo_surface_t* renderTexture(const TexturePlan& plan) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, plan.w, plan.h);
    cairo_t* cr = cairo_create(s);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GOOD);
    plan.draw(cr, plan.w, plan.h);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

std::vector<TexturePlan> allTextures() {
    std::vector<TexturePlan> t;
    addBlockTextures(t);
    addItemTextures(t);
    addPlayUiTextures(t);
    addButtonTextures(t);
    addPanelTextures(t);
    addBackgroundTextures(t);
    addEffectTextures(t);
    addDesktopTextures(t);
    addSettingsUiTextures(t);
    return t;
}

bool writeContactSheet(const std::vector<TexturePlan>& textures, const std::string& file) {
    const int cell = 240, label = 34, cols = 10;
    // Rounds up so a partly filled last row gets space: 95 textures need 10 rows.
    int rows = static_cast<int>((textures.size() + cols - 1) / cols);
    int W = cols * cell, H = rows * (cell + label);
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, W, H);
    cairo_t* cr = cairo_create(sheet);
    cairo_set_source_rgb(cr, 0.93, 0.93, 0.95);
    cairo_paint(cr);
    for (size_t i = 0; i < textures.size(); ++i) {
        const TexturePlan& t = textures[i];
        double x0 = (i % cols) * cell, y0 = (i / cols) * (cell + label);
        // Checkerboard so transparency shows.
        for (int cy = 0; cy < cell - 8; cy += 16)
            for (int cx = 0; cx < cell - 8; cx += 16) {
                bool dark = ((cx + cy) / 16) % 2;
                cairo_set_source_rgb(cr, dark ? 0.78 : 0.88, dark ? 0.8 : 0.9, dark ? 0.84 : 0.93);
                cairo_rectangle(cr, x0 + 4 + cx, y0 + 4 + cy, std::min(16, cell - 8 - cx),
                                std::min(16, cell - 8 - cy));
                cairo_fill(cr);
            }
        cairo_surface_t* s = renderTexture(t);
        // Small art is shown up to 3x so details can be judged.
        double k = std::min(3.0, std::min((cell - 16.0) / t.w, (cell - 16.0) / t.h));
        cairo_save(cr);
        // Centres the scaled picture in the cell; a 52 by 52 block is shown at 156, starting 42
        // pixels in.
        cairo_translate(cr, x0 + (cell - t.w * k) / 2, y0 + (cell - t.h * k) / 2);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_surface_destroy(s);
        char size[32];
        std::snprintf(size, sizeof size, " %dx%d", t.w, t.h);
        // Drops the first folder from the label. For a path without a slash, find gives npos, and
        // adding 1 wraps to 0, so the whole name is kept.
        std::string name = t.path.substr(t.path.find('/') + 1) + size;
        TextStyle st{Face::Sans, 15, {0.1, 0.1, 0.15}, {1, 1, 1}, 0, false};
        drawText(cr, name, x0 + cell / 2.0, y0 + cell + label / 2.0 - 4, st, cell - 6);
    }
    cairo_destroy(cr);
    cairo_status_t status = cairo_surface_write_to_png(sheet, file.c_str());
    cairo_surface_destroy(sheet);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "glimmora-content: cannot write %s\n", file.c_str());
        return false;
    }
    std::printf("%zu textures on %s\n", textures.size(), file.c_str());
    return true;
}

}  // namespace content
