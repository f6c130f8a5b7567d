/*
 * Builds cairo paths, mixes colours, draws outlined text and turns finished surfaces into PNG
 * bytes or grey versions. The shape functions mostly just add to the current path, so the caller
 * sets a source and fills or strokes afterwards; drawText does its own painting and restores the
 * drawing state. Text depends on a table of font faces that is filled once, on first use, and ends
 * the program if a font cannot be opened. The surface functions flush pending drawing before they
 * read pixels.
 */
#include "canvas.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "fonts.h"

namespace content {

// Takes 0xRRGGBB: 0xff8000 gives r 1, g 128 / 255 or about 0.502, and b 0.
Rgb hex(unsigned rgb) {
    return {((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0};
}

// t is not clamped: 0 gives a and 1 gives b. lighten and darken rest on this, so darken(c, 0.55)
// keeps 45 percent of each channel.
Rgb mix(Rgb a, Rgb b, double t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void setColor(cairo_t* cr, Rgb c, double alpha) { cairo_set_source_rgba(cr, c.r, c.g, c.b, alpha); }

void addStop(cairo_pattern_t* p, double offset, Rgb c, double alpha) {
    cairo_pattern_add_color_stop_rgba(p, offset, c.r, c.g, c.b, alpha);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Limiting the radius to half the shorter side keeps the arcs from overlapping: a 100 by 40
    // box asked for radius 50 gets 20 and becomes a pill.
    r = std::min(r, std::min(w, h) / 2);
    // Without a new sub-path, cairo_arc would first draw a line from the previous current point.
    // Between the corners that same behaviour supplies the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 1.5 * M_PI);
    cairo_close_path(cr);
}

void circle(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry, double angle) {
    // The path is built under a scaled transform; restoring it keeps the
    // stroke width of whatever is drawn next unscaled.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, angle);
    cairo_scale(cr, rx, ry);
    circle(cr, 0, 0, 1);
    cairo_restore(cr);
}

void star(cairo_t* cr, double cx, double cy, double r, double inner, int points) {
    cairo_new_sub_path(cr);
    // Vertices alternate between outer and inner radius, starting straight up. Five points make
    // ten vertices, 36 degrees apart.
    for (int i = 0; i < points * 2; ++i) {
        double a = -M_PI / 2 + i * M_PI / points;
        double rr = (i % 2 == 0) ? r : r * inner;
        cairo_line_to(cr, cx + rr * std::cos(a), cy + rr * std::sin(a));
    }
    cairo_close_path(cr);
}

void heartPath(cairo_t* cr, double cx, double cy, double s) {
    // s is the full width; the point sits at the bottom.
    double h = s * 0.92;
    double top = cy - h * 0.42;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy + h * 0.5);
    cairo_curve_to(cr, cx - s * 0.2, cy + h * 0.32, cx - s * 0.5, cy + h * 0.1, cx - s * 0.5, top + h * 0.18);
    cairo_curve_to(cr, cx - s * 0.5, top - h * 0.1, cx - s * 0.12, top - h * 0.16, cx, top + h * 0.08);
    cairo_curve_to(cr, cx + s * 0.12, top - h * 0.16, cx + s * 0.5, top - h * 0.1, cx + s * 0.5,
                   top + h * 0.18);
    cairo_curve_to(cr, cx + s * 0.5, cy + h * 0.1, cx + s * 0.2, cy + h * 0.32, cx, cy + h * 0.5);
    cairo_close_path(cr);
}

HeartBox heartInBox(cairo_t* cr, double x, double y, double w, double h, double line) {
    // The path is linear in its size, so its bounds at size 1 give the fit.
    cairo_new_path(cr);
    heartPath(cr, 0, 0, 1);
    double x0, y0, x1, y1;
    cairo_path_extents(cr, &x0, &y0, &x1, &y1);
    cairo_new_path(cr);
    // For a line of 6 the margin is 5 on every side. The box must be larger than twice the margin,
    // or the scale is not positive.
    const double margin = line / 2 + 2;  // round joins reach half the line out, plus antialiasing
    double k = std::min((w - 2 * margin) / (x1 - x0), (h - 2 * margin) / (y1 - y0));
    double cx = x + w / 2 - k * (x0 + x1) / 2, cy = y + h / 2 - k * (y0 + y1) / 2;
    heartPath(cr, cx, cy, k);
    return {cx + k * x0, cy + k * y0, k * (x1 - x0), k * (y1 - y0)};
}

cairo_font_face_t* fontFace(Face face) {
    static std::once_flag once;
    static cairo_font_face_t* faces[6] = {};
    // call_once makes the first caller load all six faces while other threads wait. The font bytes
    // are static because FreeType reads them in place and does not copy them.
    std::call_once(once, [] {
        FT_Library lib;
        if (FT_Init_FreeType(&lib) != 0) {
            std::fprintf(stderr, "glimmora-content: FreeType failed to start\n");
            std::exit(1);
        }
        // The shipped bytes, so text drawn into textures is spaced as the game draws it.
        static std::string bytes[6];
        for (int i = 0; i < 6; ++i) {
            const char* path = fontSourcePath(static_cast<Face>(i));
            bytes[i] = fontBytes(static_cast<Face>(i));
            FT_Face ft;
            if (bytes[i].empty() || FT_New_Memory_Face(lib, reinterpret_cast<const FT_Byte*>(bytes[i].data()),
                                                       FT_Long(bytes[i].size()), 0, &ft) != 0) {
                std::fprintf(stderr,
                             "glimmora-content: cannot open font %s (install its Debian package, see "
                             "deps/debian.txt)\n",
                             path);
                std::exit(1);
            }
            faces[i] = cairo_ft_font_face_create_for_ft_face(ft, 0);
        }
        // Faces live for the whole run; FreeType is torn down with the process.
    });
    return faces[static_cast<int>(face)];
}

void drawText(cairo_t* cr, const std::string& text, double cx, double cy, TextStyle st, double maxWidth) {
    cairo_save(cr);
    cairo_set_font_face(cr, fontFace(st.face));
    cairo_set_font_size(cr, st.size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text.c_str(), &ext);
    // A maxWidth of 0 means no limit. With 240 of text, 10 of outline and a limit of 175, k is 0.7
    // and scales font and outline alike; the extents are then measured again for centring.
    if (maxWidth > 0 && ext.width + st.outlineWidth > maxWidth) {
        double k = maxWidth / (ext.width + st.outlineWidth);
        st.size *= k;
        st.outlineWidth *= k;
        cairo_set_font_size(cr, st.size);
        cairo_text_extents(cr, text.c_str(), &ext);
    }
    // Bearings are the offset from the pen position to the ink, so subtracting them centres the
    // visible glyphs rather than their advance box.
    double x = cx - ext.width / 2 - ext.x_bearing;
    double y = cy - ext.height / 2 - ext.y_bearing;
    cairo_new_path(cr);
    cairo_move_to(cr, x, y);
    cairo_text_path(cr, text.c_str());
    // Painting consumes the current path, so a copy serves both shadow and body. It must be freed
    // below.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    if (st.shadow) {
        cairo_new_path(cr);
        cairo_translate(cr, 0, st.size * 0.06);
        cairo_append_path(cr, path);
        setColor(cr, darken(st.outline, 0.3), 0.45);
        cairo_set_line_width(cr, st.outlineWidth);
        cairo_stroke_preserve(cr);
        cairo_fill(cr);
        cairo_translate(cr, 0, -st.size * 0.06);
    }
    cairo_new_path(cr);
    cairo_append_path(cr, path);
    if (st.outlineWidth > 0) {
        setColor(cr, st.outline);
        cairo_set_line_width(cr, st.outlineWidth);
        cairo_stroke_preserve(cr);
    }
    // The gradient spans the ink height exactly, so the shading looks the same at any size.
    cairo_pattern_t* g = cairo_pattern_create_linear(0, cy - ext.height / 2, 0, cy + ext.height / 2);
    addStop(g, 0, lighten(st.fill, 0.35));
    addStop(g, 0.55, st.fill);
    addStop(g, 1, darken(st.fill, 0.12));
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    cairo_path_destroy(path);
    cairo_restore(cr);
}

static cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

std::string encodePng(cairo_surface_t* surface) {
    std::string out;
    cairo_surface_flush(surface);
    cairo_surface_write_to_png_stream(surface, appendBytes, &out);
    return out;
}

void desaturate(cairo_surface_t* s, double amount, double brightness) {
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
        for (int x = 0; x < w; ++x) {
            // Pixels are premultiplied by alpha. The grey value is a weighted sum, so it can be
            // taken without dividing alpha out.
            uint32_t p = row[x];
            double a = (p >> 24) & 0xff, r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            double l = 0.3 * r + 0.59 * g + 0.11 * b;
            auto f = [&](double c) {
                double v = (c + (l - c) * amount) * brightness;
                // No premultiplied channel may exceed alpha. With alpha 200, a grey of 180 and
                // brightness 1.2, the result 216 is cut to 200.
                return static_cast<uint32_t>(std::clamp(v, 0.0, a));
            };
            row[x] = (static_cast<uint32_t>(a) << 24) | (f(r) << 16) | (f(g) << 8) | f(b);
        }
    }
    cairo_surface_mark_dirty(s);
}

}  // namespace content
