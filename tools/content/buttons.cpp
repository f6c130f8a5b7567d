// Buttons: thumb-sized glossy round buttons with symbols, and pill buttons with words.
#include <cmath>
#include <functional>

#include "job.h"
#include "style.h"
#include "symbols.h"

namespace content {
namespace {

using Symbol = std::function<void(cairo_t*, double cx, double cy, double s, Rgb ink)>;

// The drawing runs later, when the plan is rendered, so the lambda holds its own copies of the
// colour and the symbol. The canvas is square, so the height is ignored.
TexturePlan round(const std::string& path, int size, Rgb base, Symbol sym) {
    return {path, size, size, [base, sym](cairo_t* cr, double w, double) {
                // The two pixels taken off keep the disc clear of the canvas edge. At size 170 the
                // radius is 83, and the symbol gets size 87.15 and sits 3.32 pixels above the
                // middle.
                double r = w / 2 - 2;
                glossyCircle(cr, w / 2, w / 2, r, base, palette::ink);
                sym(cr, w / 2, w / 2 - r * 0.04, r * 1.05, darken(base, 0.55));
            }};
}

// Everything is captured by value because text and icon must outlive this call. Leaving out the
// icon gives an empty function, which the drawing tests before calling it.
TexturePlan pill(const std::string& path, int w, int h, Rgb base, std::string text, Symbol icon = nullptr) {
    return {path, w, h, [=](cairo_t* cr, double W, double H) {
                glossyRect(cr, 2, 2, W - 4, H - 4, (H - 4) / 2, base, palette::ink);
                // Without an icon the word is centred and may use the width less one height, which
                // keeps it off the round ends.
                double textX = W / 2, textW = W - H;
                if (icon) {
                    icon(cr, H * 0.55, H * 0.46, H * 0.62, darken(base, 0.55));
                    // With an icon the word moves right and gets less room. For a 340 by 110 pill
                    // the icon is centred at x 60.5, and the word at 203 with at most 175 pixels,
                    // so it starts no further left than 115.5.
                    textX = W / 2 + H * 0.3;
                    textW = W - H * 1.5;
                }
                // Font size and outline follow the pill's height, and drawText shrinks both
                // together when a long word exceeds textW.
                TextStyle st{Face::Bubbly, H * 0.42, {1, 1, 1}, darken(base, 0.55), H * 0.09, true};
                drawText(cr, text, textX, H * 0.45, st, textW);
            }};
}

// Binds an angle so that the result fits the Symbol signature. Angles are in radians and turn
// clockwise on a canvas whose y grows downwards: 0 for right, M_PI / 2 for down, M_PI for left.
Symbol arrow(double angle) {
    return [angle](cairo_t* cr, double cx, double cy, double s, Rgb ink) {
        arrowSymbol(cr, cx, cy, s * 0.8, angle, {1, 1, 1}, ink);
    };
}

// Has the Symbol signature, so it can be handed to pill like the shared symbols. The star call
// only builds the path; fillOutlined paints it.
void starSymbol(cairo_t* cr, double x, double y, double s, Rgb ink) {
    star(cr, x, y, s * 0.42);
    fillOutlined(cr, {1, 1, 1}, ink, s * 0.09);
}

}  // namespace

// Only appends plans; nothing is painted here. A drawer passed by name must match Symbol exactly
// in its parameters.
void addButtonTextures(std::vector<TexturePlan>& out) {
    using namespace palette;
    const std::string ui = "textures/new ui/";
    // Play controls.
    out.push_back(round(ui + "button_left.png", 170, cyan, arrow(M_PI)));
    out.push_back(round(ui + "button_right.png", 170, cyan, arrow(0)));
    out.push_back(round(ui + "button_down.png", 170, cyan, arrow(M_PI / 2)));
    out.push_back(round(ui + "button_quickdown.png", 170, orange, symbol::quickDown));
    out.push_back(round(ui + "button_rotate.png", 200, green, symbol::rotate));
    out.push_back(round(ui + "menu.png", 110, purple, symbol::pause));
    // Pause and settings panels.
    out.push_back(round(ui + "button_replay.png", 170, green, symbol::play));
    out.push_back(round(ui + "button_play.png", 150, orange, symbol::replay));
    out.push_back(round(ui + "button_menu.png", 150, cyan, symbol::home));
    // The note drawer takes one more flag than Symbol allows, so a small lambda fixes it: false
    // here, true for the "off" picture, which also gets a grey base.
    out.push_back(round(ui + "music.png", 130, pink, [](cairo_t* cr, double x, double y, double s, Rgb ink) {
        symbol::note(cr, x, y, s, ink, false);
    }));
    out.push_back(round(
        ui + "music off.png", 130, hex(0xa9a2b8),
        [](cairo_t* cr, double x, double y, double s, Rgb ink) { symbol::note(cr, x, y, s, ink, true); }));
    out.push_back(round(ui + "sound.png", 130, pink, [](cairo_t* cr, double x, double y, double s, Rgb ink) {
        symbol::speaker(cr, x, y, s, ink, false);
    }));
    out.push_back(round(
        ui + "sound off.png", 130, hex(0xa9a2b8),
        [](cairo_t* cr, double x, double y, double s, Rgb ink) { symbol::speaker(cr, x, y, s, ink, true); }));
    out.push_back(round(ui + "guide.png", 130, yellow, symbol::question));
    out.push_back(pill(ui + "options.png", 340, 110, purple, "OPTIONS", symbol::gear));

    // Game over.
    out.push_back(round("textures/gameOver/button_play.png", 170, green, symbol::replay));
    out.push_back(round("textures/gameOver/button_menu.png", 150, cyan, symbol::home));
    out.push_back(round("textures/gameOver/button_leaderboard.png", 150, yellow, symbol::podium));
    out.push_back(pill("textures/gameOver/Invite_gameover.png", 330, 120, pink, "INVITE", symbol::heart));

    // Main menu.
    out.push_back(pill("textures/menu/button_play.png", 400, 160, green, "PLAY", symbol::play));
    out.push_back(round("textures/menu/icon_setting_menu.png", 130, purple, symbol::gear));
    out.push_back(pill("textures/menu/button_modes.png", 360, 130, cyan, "MODES", starSymbol));
    // Room on the right for the lives number and the countdown drawn over it.
    out.push_back({"textures/menu/invite_menu.png", 340, 130, [](cairo_t* cr, double W, double H) {
                       // Built by hand rather than with pill, as it has a heart and an inset panel
                       // but no word.
                       glossyRect(cr, 2, 2, W - 4, H - 4, (H - 4) / 2, pink, ink);
                       symbol::heart(cr, H * 0.55, H * 0.47, H * 0.75, darken(pink, 0.55));
                       // On the 340 by 130 canvas the panel runs from x 136.5 to 307.5 and from y
                       // 26 to 91, to the right of the heart centred at 71.5.
                       roundRect(cr, H * 1.05, H * 0.2, W - H * 1.3, H * 0.5, H * 0.2);
                       cairo_set_source_rgba(cr, 0.35, 0.05, 0.2, 0.3);
                       cairo_fill(cr);
                   }});

    // Mode selection.
    out.push_back(pill("textures/mode/button_classic.png", 460, 140, cyan, "CLASSIC", symbol::play));
    out.push_back(pill("textures/mode/button_time.png", 460, 140, orange, "TIME", symbol::replay));
    out.push_back(pill("textures/mode/button_shower.png", 460, 140, pink, "SHOWER", starSymbol));

    // Help pages, no-life card, invitations.
    out.push_back(round("textures/guide/next.png", 120, green, arrow(0)));
    out.push_back(round("textures/guide/close.png", 100, red, symbol::cross));
    out.push_back(pill("textures/Buy lives/invite.png", 360, 120, green, "INVITE", symbol::heart));
    out.push_back(pill("Invite/button_invite.png", 360, 120, green, "INVITE", symbol::heart));
    out.push_back(round("Invite/close.png", 100, red, symbol::cross));
}

}  // namespace content
