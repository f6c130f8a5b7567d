// The sub-panel of sound levels and view switches: the pill that opens it, the level steps with their minus
// and plus buttons, and on/off switches.
#include "job.h"
#include "style.h"
#include "symbols.h"

namespace content {
namespace {

// A white bar with an ink outline from (x0, y0) to (x1, y1).
void inkBar(cairo_t* cr, double x0, double y0, double x1, double y1, double width, Rgb ink) {
    // Cairo keeps its current path between calls, so anything left over would be stroked along
    // with the bar.
    cairo_new_path(cr);
    cairo_move_to(cr, x0, y0);
    cairo_line_to(cr, x1, y1);
    strokeOutlined(cr, {1, 1, 1}, ink, width, width * 1.9);
}

// The colour and the plus flag are captured by value, since the drawing function outlives this
// call.
TexturePlan roundSign(const std::string& path, Rgb base, bool plus) {
    return {path, 96, 96, [base, plus](cairo_t* cr, double w, double) {
                // For the 96-pixel sign the centre is 48 and the radius 46, so each bar reaches
                // 19.32 pixels from the centre.
                const double r = w / 2 - 2, c = w / 2;
                glossyCircle(cr, c, c, r, base, palette::ink);
                const Rgb ink = darken(base, 0.55);
                inkBar(cr, c - r * 0.42, c, c + r * 0.42, c, r * 0.2, ink);
                if (plus) inkBar(cr, c, c - r * 0.42, c, c + r * 0.42, r * 0.2, ink);
            }};
}

// The lit and unlit steps share this shape and differ just in colour, so one can replace the other
// without shifting.
TexturePlan step(const std::string& path, Rgb base) {
    return {path, 40, 64, [base](cairo_t* cr, double W, double H) {
                glossyRect(cr, 3, 3, W - 6, H - 6, 10, base, palette::ink);
            }};
}

TexturePlan onOff(const std::string& path, bool on) {
    return {path, 150, 84, [on](cairo_t* cr, double W, double H) {
                const Rgb track = on ? palette::green : hex(0xa9a2b8);
                glossyRect(cr, 3, 3, W - 6, H - 6, (H - 6) / 2, track, palette::ink);
                // With H = 84 the knob radius is 30 and its centre sits at x = 108 when on, 42
                // when off. Both leave 12 pixels to the image's edge.
                const double r = H / 2 - 12;
                const double cx = on ? W - H / 2 : H / 2;
                glossyCircle(cr, cx, H / 2, r, palette::cream, palette::ink);
                // The tick goes in the left part of the track, which the knob leaves free when it
                // is on the right.
                if (on) symbol::check(cr, H * 0.62, H / 2, H * 0.45, {1, 1, 1}, darken(track, 0.55));
            }};
}

}  // namespace

void addSettingsUiTextures(std::vector<TexturePlan>& out) {
    using namespace palette;
    const std::string ui = "textures/new ui/";
    // The pill on the settings board that opens the sub-panel: sliders and its words.
    out.push_back({ui + "sound_view.png", 340, 110, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 2, 2, W - 4, H - 4, (H - 4) / 2, cyan, ink);
                       const Rgb dark = darken(cyan, 0.55);
                       // Knob offsets from the middle of each bar, in units of H / 2. The bar
                       // reaches 0.24 H each way, so values beyond 0.48 would put a knob's centre
                       // off its bar.
                       const double knobs[] = {-0.35, 0.3, -0.05};
                       for (int i = 0; i < 3; ++i) {
                           // For H = 110 the three rows fall at 28.6, 50.6 and 72.6, all centred
                           // on x = 60.5.
                           const double y = H * 0.46 + (i - 1) * H * 0.2, cx = H * 0.55;
                           inkBar(cr, cx - H * 0.24, y, cx + H * 0.24, y, H * 0.05, dark);
                           circle(cr, cx + knobs[i] * H * 0.5, y, H * 0.065);
                           fillOutlined(cr, {1, 1, 1}, dark, H * 0.04);
                       }
                       TextStyle st{Face::Bubbly, H * 0.36, {1, 1, 1}, dark, H * 0.09, true};
                       // The words are shifted right of the middle to make room for the sliders.
                       drawText(cr, "SOUND & VIEW", W / 2 + H * 0.3, H * 0.45, st, W - H * 1.5);
                   }});
    out.push_back(roundSign(ui + "level_minus.png", pink, false));
    out.push_back(roundSign(ui + "level_plus.png", pink, true));
    out.push_back(step(ui + "level_step_on.png", pink));
    out.push_back(step(ui + "level_step_off.png", hex(0xe3dcea)));
    out.push_back(onOff(ui + "switch_on.png", true));
    out.push_back(onOff(ui + "switch_off.png", false));
}

}  // namespace content
