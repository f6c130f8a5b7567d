// Panels, cards and frames. Nine-slice art keeps every curve and rim inside its caps
// so the stretched middle is flat.
#include <cmath>

#include "job.h"
#include "style.h"
#include "symbols.h"

namespace content {
namespace {

// A candy card: soft shadow under a glossy jelly rim of colour rim around a cream panel.
void card(cairo_t* cr, double W, double H, Rgb fill, Rgb rim, double radius, double outlineWidth) {
    // The shadow goes down first so the card covers all but its soft edge. Both boxes end at H -
    // 10, but the shadow's starts 14 units lower and sits 8 further in on each side, so what shows
    // gathers along the bottom.
    softShadow(cr, 14, 18, W - 28, H - 28, radius, 10, 0.35);
    // candyCard takes the rim colour before the fill, the reverse of this helper's own parameter
    // order. The last width follows the outline: an outline of 14 gives 25.2.
    candyCard(cr, 6, 4, W - 12, H - 14, radius, rim, fill, outlineWidth, outlineWidth * 1.8);
}

// Draws a banner centred on (cx, cy). The tails reach 0.7h past each end of the band, so the whole
// piece is w + 1.4h wide plus the outline. On the 800-wide game over card, w = 560 and h = 130 put
// the tips at x 29 and 771; a longer band or taller ribbon must still leave that room.
void ribbon(cairo_t* cr, double cx, double cy, double w, double h, Rgb base, const std::string& text) {
    // Folded tails.
    for (int side : {-1, 1}) {
        // x is the band's end on this side. Multiplying every horizontal offset by side mirrors
        // one set of points for both tails.
        double x = cx + side * w / 2;
        // The tail starts 0.2h inside the band's end, so the band drawn later overlaps it and no
        // gap opens at the join.
        cairo_move_to(cr, x - side * h * 0.2, cy - h * 0.15);
        cairo_line_to(cr, x + side * h * 0.7, cy - h * 0.15);
        // The notch of the swallowtail: 0.25h short of the tips, at 0.3h, which is halfway between
        // the tail's top at -0.15h and its bottom at 0.75h.
        cairo_line_to(cr, x + side * h * 0.45, cy + h * 0.3);
        cairo_line_to(cr, x + side * h * 0.7, cy + h * 0.75);
        cairo_line_to(cr, x - side * h * 0.2, cy + h * 0.75);
        cairo_close_path(cr);
        fillOutlined(cr, darken(base, 0.25), palette::ink, h * 0.08);
    }
    // The band must come after the tails, since it hides their inner ends and makes them look
    // folded behind it.
    glossyRect(cr, cx - w / 2, cy - h / 2, w, h, h * 0.3, base, palette::ink);
    TextStyle st{Face::Bubbly, h * 0.5, {1, 1, 1}, darken(base, 0.55), h * 0.1, true};
    drawText(cr, text, cx, cy - h * 0.04, st, w * 0.85);
}

// Progress track / fill for nine-slice bars; the rounded ends stay in the caps.
void barTrack(cairo_t* cr, double W, double H) {
    // Half the shorter side serves both orientations: the 31 x 69 track gets 14.5 and the 69 x 32
    // one gets 15. Both are well short of the 23-unit caps, so the curves are never stretched.
    double r = std::min(W, H) / 2 - 1;
    roundRect(cr, 1.5, 1.5, W - 3, H - 3, r);
    setColor(cr, hex(0x4a2340));
    cairo_fill(cr);
    // Insetting by 3 more units and taking 3 off the radius keeps the two outlines concentric,
    // which leaves an even rim of the lighter colour.
    roundRect(cr, 4.5, 4.5, W - 9, H - 9, r - 3);
    setColor(cr, hex(0x2a1030));
    cairo_fill(cr);
}

// The shading runs across the bar, never along it: left to right when vertical, top to bottom
// otherwise. Each slice along the length therefore looks the same, and stretching the middle
// leaves the colours unchanged.
void barFill(cairo_t* cr, double W, double H, bool vertical) {
    // With the 1-unit inset below, this radius is exactly half the shape's short side, so the ends
    // are half circles: 9.5 for a width of 21, where the shape is 19 wide.
    double r = std::min(W, H) / 2 - 1;
    roundRect(cr, 1, 1, W - 2, H - 2, r);
    if (vertical) {
        cairo_pattern_t* g = cairo_pattern_create_linear(0, 0, W, 0);
        addStop(g, 0, hex(0x9bf06a));
        addStop(g, 0.4, hex(0x5ed13a));
        addStop(g, 1, hex(0x2f9a1c));
        cairo_set_source(cr, g);
        cairo_fill(cr);
        cairo_pattern_destroy(g);
        // The highlight is a strip left of centre, about x 4.2 to 8.8 on the 21-wide fill.
        // cairo_fill above has already cleared the bar's path, so only this strip is painted next.
        roundRect(cr, W * 0.2, 4, W * 0.22, H - 8, W * 0.1);
    } else {
        fillVertical(cr, 0, H, hex(0x9bf06a), hex(0x2f9a1c));
        // fillVertical leaves its path in place, so it has to be dropped here. Otherwise the white
        // fill below would cover the whole bar as well as the highlight.
        cairo_new_path(cr);
        roundRect(cr, 4, H * 0.18, W - 8, H * 0.24, H * 0.1);
    }
    // Shared by both branches: each must arrive here with nothing but its highlight in the current
    // path.
    cairo_set_source_rgba(cr, 1, 1, 1, 0.55);
    cairo_fill(cr);
}

}  // namespace

void addPanelTextures(std::vector<TexturePlan>& out) {
    using namespace palette;

    // Short messages (caps 40 on every side): a light card, since the message is drawn
    // in a dark raspberry red.
    out.push_back({"textures/toast.png", 160, 130, [](cairo_t* cr, double W, double H) {
                       candyCard(cr, 2, 2, W - 4, H - 4, 32, pink, cream, 6, 12);
                   }});
    // Unlock presentation card; only its height is read.
    out.push_back({"textures/popup.png", 600, 420,
                   [](cairo_t* cr, double W, double H) { card(cr, W, H, cream, palette::pink, 60, 14); }});
    // Help demo board frame (caps x 35, y 35, w 30, h 30).
    out.push_back({"textures/board_guide.png", 100, 100, [](cairo_t* cr, double W, double H) {
                       panel(cr, 1, 1, W - 2, H - 2, 28, hex(0x2b2a5c), hex(0x8f6cf0), 9);
                   }});

    // Board frame (caps 40); the board sits 15 units inside, so the rim stays under 14:
    // a thick ink outline round a glossy orange jelly rim, then the dark well.
    out.push_back({"textures/new ui/board1.png", 128, 128, [](cairo_t* cr, double W, double H) {
                       roundRect(cr, 3, 3, W - 6, H - 6, 30);
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 6);
                       cairo_stroke_preserve(cr);
                       fillVertical(cr, 0, H, hex(0xffc27a), hex(0xd9692e));
                       cairo_new_path(cr);
                       // Gloss along the top of the rim, inside the top cap.
                       roundRect(cr, 16, 7, W - 32, 5, 2.5);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.6);
                       cairo_fill(cr);
                       roundRect(cr, 7, 7, W - 14, H - 14, 25);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.35);
                       cairo_set_line_width(cr, 1.5);
                       cairo_stroke(cr);
                       roundRect(cr, 13.5, 13.5, W - 27, H - 27, 18);
                       setColor(cr, hex(0x1e1a46), 0.82);
                       cairo_fill_preserve(cr);
                       setColor(cr, darken(hex(0xd9692e), 0.45));
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                   }});
    // Next-piece frame with its tab.
    out.push_back({"textures/new ui/next.png", 200, 250, [](cairo_t* cr, double W, double H) {
                       panel(cr, 4, 34, W - 8, H - 38, 30, hex(0x2a2660), ink, 8);
                       roundRect(cr, 18, 48, W - 36, H - 66, 20);
                       setColor(cr, hex(0x1b1840));
                       cairo_fill(cr);
                       // The tab's word is a label of the play scene, drawn at a size that reads on small
                       // windows.
                       glossyRect(cr, W / 2 - 75, 2, 150, 62, 24, pink, ink);
                   }});
    // Only its width is read: a slim candy post.
    out.push_back({"textures/new ui/truc-next.png", 100, 300, [](cairo_t* cr, double W, double H) {
                       roundRect(cr, W / 2 - 14, 4, 28, H - 8, 14);
                       fillVertical(cr, 0, H, lighten(pink, 0.3), darken(pink, 0.2));
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 5);
                       cairo_stroke(cr);
                   }});
    // Sliding pause / settings board.
    out.push_back({"textures/new ui/board_button.png", 1000, 720, [](cairo_t* cr, double W, double H) {
                       softShadow(cr, 30, 40, W - 60, H - 60, 70, 16, 0.35);
                       candyCard(cr, 20, 20, W - 40, H - 40, 80, pink, hex(0xffe7f1), 16, 28);
                       for (int i = 0; i < 7; ++i) {
                           circle(cr, 90 + i * (W - 180) / 6.0, H - 62, 9);
                           setColor(cr, i % 2 ? cyan : yellow, 0.8);
                           cairo_fill(cr);
                       }
                   }});

    // Goals panel.
    out.push_back({"textures/nextGoal/board_score2.png", 220, 640, [](cairo_t* cr, double W, double H) {
                       candyCard(cr, 3, 3, W - 6, H - 6, 40, hex(0x8a6cf0), hex(0x5a43c0), 9, 16);
                   }});
    // A band for the "SCORE" caption (a label of the play scene) over the score's window.
    out.push_back({"textures/nextGoal/board_score.png", 220, 130, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 3, 3, W - 6, H - 6, 34, hex(0x42b8f0), ink);
                       roundRect(cr, 20, 58, W - 40, H - 74, 18);
                       setColor(cr, hex(0x1c4f86), 0.75);
                       cairo_fill(cr);
                   }});
    // One goal row on the violet panel: a sunken jelly slot with a light rim.
    out.push_back({"textures/nextGoal/line_score.png", 190, 110, [](cairo_t* cr, double W, double H) {
                       roundRect(cr, 5, 7, W - 10, H - 14, 28);
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 6);
                       cairo_stroke_preserve(cr);
                       fillVertical(cr, 7, H - 7, hex(0x2c1d78), hex(0x4b36b0));
                       cairo_new_path(cr);
                       roundRect(cr, 10, 12, W - 20, H - 24, 23);
                       setColor(cr, hex(0xb9a6ff), 0.9);
                       cairo_set_line_width(cr, 3);
                       cairo_stroke(cr);
                       roundRect(cr, 22, 17, W - 44, 16, 8);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.22);
                       cairo_fill(cr);
                   }});
    out.push_back({"textures/nextGoal/board_item.png", 76, 76, [](cairo_t* cr, double W, double H) {
                       candyCard(cr, 2, 2, W - 4, H - 4, 20, yellow, hex(0xfff4e0), 5, 7);
                   }});
    out.push_back({"textures/nextGoal/lock_item.png", 44, 50, [](cairo_t* cr, double W, double H) {
                       padlock(cr, W / 2, H * 0.46, W * 0.95, yellow, hex(0x4a3320));
                   }});
    // Track (caps x 0, y 23, w 31, h 23): vertical, rounded ends in the top and bottom caps.
    out.push_back({"textures/nextGoal/scroll_goal1.png", 31, 69,
                   [](cairo_t* cr, double W, double H) { barTrack(cr, W, H); }});
    // Fill (caps x 0, y 20, w 21, h 20).
    out.push_back({"textures/nextGoal/scroll_goal2.png", 21, 60,
                   [](cairo_t* cr, double W, double H) { barFill(cr, W, H, true); }});

    // Game over card.
    out.push_back({"textures/gameOver/board.png", 800, 1100, [](cairo_t* cr, double W, double H) {
                       card(cr, W, H, cream, pink, 80, 18);
                       roundRect(cr, 70, 300, W - 140, 330, 40);
                       setColor(cr, hex(0xf7d9c0));
                       cairo_fill(cr);
                       ribbon(cr, W / 2, 110, W * 0.7, 130, pink, "GAME OVER");
                       for (int i = 0; i < 3; ++i) {
                           star(cr, W / 2 + (i - 1) * 110, 240 - (i == 1 ? 20 : 0), i == 1 ? 46 : 36);
                           fillOutlined(cr, yellow, ink, 7);
                       }
                   }});
    // Track (caps x 23, y 0, w 23, h 32): horizontal.
    out.push_back({"textures/gameOver/scroll_goal1.png", 69, 32,
                   [](cairo_t* cr, double W, double H) { barTrack(cr, W, H); }});
    // Fill (caps x 20, y 0, w 20, h 23).
    out.push_back({"textures/gameOver/scroll_goal2.png", 60, 23,
                   [](cairo_t* cr, double W, double H) { barFill(cr, W, H, false); }});

    // No-life card (drawn at 1.75x).
    out.push_back({"textures/Buy lives/background.png", 460, 600, [](cairo_t* cr, double W, double H) {
                       card(cr, W, H, cream, green, 54, 12);
                       ribbon(cr, W / 2, 60, W * 0.62, 74, pink, "NO LIVES");
                   }});
    out.push_back({"textures/Buy lives/life_nomore.png", 220, 200, [](cairo_t* cr, double W, double H) {
                       heartInBox(cr, 0, 0, W, H, 12);
                       setColor(cr, ink);
                       cairo_set_line_width(cr, 12);
                       cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
                       cairo_stroke_preserve(cr);
                       fillVertical(cr, 0, H, hex(0xd6cfe0), hex(0x9c92ad));
                       cairo_new_path(cr);
                       // A crack down the middle.
                       cairo_move_to(cr, W * 0.5, H * 0.22);
                       cairo_line_to(cr, W * 0.44, H * 0.42);
                       cairo_line_to(cr, W * 0.56, H * 0.55);
                       cairo_line_to(cr, W * 0.48, H * 0.78);
                       setColor(cr, hex(0x6d6380));
                       cairo_set_line_width(cr, 6);
                       cairo_stroke(cr);
                   }});
    out.push_back({"textures/Buy lives/board_time.png", 320, 100, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 3, 3, W - 6, H - 6, 36, hex(0x2c9ae0), ink);
                       roundRect(cr, 18, 16, W - 36, H - 32, 22);
                       setColor(cr, hex(0xe8f6ff));
                       cairo_fill(cr);
                   }});

    // Records card: a ribbon, a box for the mode's totals, and room for the best ten below.
    out.push_back({"textures/records/background.png", 800, 1100, [](cairo_t* cr, double W, double H) {
                       card(cr, W, H, cream, purple, 80, 18);
                       roundRect(cr, 70, 300, W - 140, 250, 40);
                       setColor(cr, hex(0xeadcfb));
                       cairo_fill(cr);
                       ribbon(cr, W / 2, 110, W * 0.7, 130, orange, "RECORDS");
                   }});
    // Options card.
    out.push_back({"textures/options/background.png", 800, 520, [](cairo_t* cr, double W, double H) {
                       card(cr, W, H, cream, purple, 80, 18);
                       ribbon(cr, W / 2, 110, W * 0.7, 130, cyan, "OPTIONS");
                   }});
    // Mode tabs of the records card, off and on (the game writes the mode's name on them).
    out.push_back({"textures/records/tab.png", 220, 84, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 4, 4, W - 8, H - 8, 34, hex(0xc7b3e6), ink);
                   }});
    out.push_back({"textures/records/tab_on.png", 220, 84, [](cairo_t* cr, double W, double H) {
                       glossyRect(cr, 4, 4, W - 8, H - 8, 34, purple, ink);
                   }});

    // Help card (drawn at 1.4x). The help panel shows its pages inside the
    // card less 120 units a side: 600 wide gives 840 - 240 = 600 units for a
    // 570-unit page (its 520-unit board and frame).
    out.push_back({"textures/guide/background.png", 600, 700, [](cairo_t* cr, double W, double H) {
                       card(cr, W, H, hex(0xe9f7ff), cyan, 56, 12);
                       ribbon(cr, W / 2, 58, W * 0.6, 72, cyan, "HOW TO");
                   }});

    // Mode selection background (caps 40).
    out.push_back({"textures/mode/background.png", 160, 160, [](cairo_t* cr, double W, double H) {
                       roundRect(cr, 0, 0, W, H, 36);
                       fillVertical(cr, 0, H, hex(0xffd6ea), hex(0xc9e8ff));
                       cairo_new_path(cr);
                       roundRect(cr, 8, 8, W - 16, H - 16, 28);
                       cairo_set_source_rgba(cr, 1, 1, 1, 0.7);
                       cairo_set_line_width(cr, 6);
                       cairo_stroke(cr);
                   }});

    // Invitation panel (caps x 100, y 171, w 100, h 70): a header band in the top cap.
    out.push_back({"Invite/background.png", 700, 340, [](cairo_t* cr, double W, double H) {
                       candyCard(cr, 4, 4, W - 8, H - 8, 60, pink, cream, 12, 20);
                       glossyRect(cr, 40, 40, W - 80, 104, 34, pink, ink);
                       drawText(cr, "INVITE FRIENDS", W / 2, 88,
                                {Face::Bubbly, 30, {1, 1, 1}, darken(pink, 0.55), 6, true}, W - 70);
                   }});
    // Friend row (caps 30).
    out.push_back({"Invite/board_name.png", 120, 100, [](cairo_t* cr, double W, double H) {
                       panel(cr, 2, 2, W - 4, H - 4, 24, hex(0xfffaf2), hex(0xe5a77f), 5);
                   }});
    for (bool on : {false, true}) {
        out.push_back({on ? "Invite/click_on.png" : "Invite/click_off.png", 72, 72,
                       [on](cairo_t* cr, double W, double H) {
                           panel(cr, 3, 3, W - 6, H - 6, 16, on ? hex(0xb9f59a) : hex(0xffffff), ink, 6);
                           if (on) symbol::check(cr, W / 2, H / 2, W * 0.8, {1, 1, 1}, hex(0x2f8a1c));
                       }});
    }
    out.push_back({"Invite/heart.png", 90, 84,
                   [](cairo_t* cr, double W, double H) { symbol::heart(cr, W / 2, H / 2 + 1, W, ink); }});
    out.push_back({"Invite/loading.png", 96, 96, [](cairo_t* cr, double W, double H) {
                       for (int i = 0; i < 10; ++i) {
                           double a = i * 2 * M_PI / 10;
                           double r = W * (0.05 + 0.006 * i);
                           circle(cr, W / 2 + W * 0.36 * std::cos(a), H / 2 + W * 0.36 * std::sin(a), r);
                           setColor(cr, mix(hex(0xffd0e4), pink, i / 9.0), 0.35 + 0.065 * i);
                           cairo_fill(cr);
                       }
                   }});
}

}  // namespace content
