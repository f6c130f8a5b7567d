// The game's texts in the shipped fonts, drawn by the engine's text rasteriser: every
// label's ink lies inside its box, the texts fit the boxes the screens give them, and
// the blocky and square faces have letter spacing that reads.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/text/font_cache.h"
#include "engine/text/text_rasterizer.h"

namespace fs = std::filesystem;

namespace {

std::string font(const char* name) {
    const char* env = std::getenv("GLIMMORA_CONTENT_DIR");
    fs::path root = env && *env ? fs::path(env) : fs::path(GLIMMORA_DEFAULT_CONTENT_DIR);
    return (root / "fonts" / name).string();
}

struct Ink {
    long total = 0;             // sum of alpha
    int left = -1, right = -1;  // first and last columns with ink
};

Ink inkOf(const engine::RasterizedText& r) {
    Ink ink;
    for (int x = 0; x < r.width; ++x) {
        long column = 0;
        for (int y = 0; y < r.height; ++y) column += r.rgba[(std::size_t(y) * r.width + x) * 4 + 3];
        if (column == 0) continue;
        if (ink.left < 0) ink.left = x;
        ink.right = x;
        ink.total += column;
    }
    return ink;
}

class TextFitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
    static void TearDownTestSuite() {
        engine::FontCache::getInstance().clear();
        TTF_Quit();
    }
};

struct LabelCase {
    const char* font;
    const char* text;
    float size;
    int outline;
    float boxWidth;  // the width the screen leaves for the text; 0: only the ink test
};

// Texts and sizes as the screens draw them.
const LabelCase kLabels[] = {
    {"FORCED SQUARE.ttf", "02 : 00", 100, 0, 200},  // time display centred 100 units from the left edge
    {"FORCED SQUARE.ttf", "FULL !", 50, 0, 180},    // lives timer inside the 200-wide heart
    {"FORCED SQUARE.ttf", "29:59", 50, 0, 180},
    {"FORCED SQUARE.ttf", "SCORE", 50, 0, 0},
    {"Minecrafter.Reg.ttf", "0", 60, 8, 0},       // rise counter
    {"Minecrafter.Reg.ttf", "1250", 40, 0, 120},  // goal score right of the item frame
    {"Minecrafter.Reg.ttf", "+40", 40, 0, 0},
    {"GROBOLD.TTF", "12345", 50, 8, 0},
    {"COOKIES.TTF", "MAP CLEAR!", 55, 8, 0},
    {"Marker Felt.ttf", "Not enough lives", 50, 0, 0},
    {"COOKIES.TTF", "Gummy jelly\nparty!", 70, 4, 0},  // a two-line headline
    // Heavy rounded face whose descenders run past its descent.
    {"GROBOLD.TTF", "Enjoy your jelly", 80, 8, 0},
    {"GROBOLD.TTF", "Quick\ndrop", 50, 8, 0},
};

TEST_F(TextFitTest, LabelInkStaysInsideItsBoxAndFitsTheScreen) {
    for (const LabelCase& c : kLabels) {
        SCOPED_TRACE(std::string(c.font) + " \"" + c.text + "\"");
        engine::TextStyle style;
        style.fontFile = font(c.font);
        style.fontSize = c.size;
        style.outlineWidth = c.outline;
        style.hAlign = engine::TextHAlignment::CENTER;
        engine::RasterizedText fitted = engine::rasterizeText(c.text, style);
        ASSERT_TRUE(fitted.ok);
        // The same text centred in a roomy box: any ink the fitted box lost shows here.
        style.dimensions = engine::Size(float(fitted.width + 200), float(fitted.height + 200));
        style.vAlign = engine::TextVAlignment::CENTER;
        engine::RasterizedText roomy = engine::rasterizeText(c.text, style);
        Ink a = inkOf(fitted), b = inkOf(roomy);
        ASSERT_GT(a.total, 0);
        EXPECT_EQ(a.total, b.total) << "ink cut off at the label's edges";
        EXPECT_EQ(a.right - a.left, b.right - b.left);
        if (c.boxWidth > 0) {
            EXPECT_LE(fitted.width, c.boxWidth) << "wider than the room it is given";
        }
    }
}

// Gap between the ink boxes of two neighbouring glyphs, in pixels, before kerning (a
// kerned pair such as "LT" tucks one box under the other on purpose).
int inkGap(TTF_Font* f, Uint16 a, Uint16 b) {
    int minxA, maxxA, minyA, maxyA, advA, minxB, maxxB, minyB, maxyB, advB;
    TTF_GlyphMetrics(f, a, &minxA, &maxxA, &minyA, &maxyA, &advA);
    TTF_GlyphMetrics(f, b, &minxB, &maxxB, &minyB, &maxyB, &advB);
    return (advA - maxxA) + minxB;
}

TEST_F(TextFitTest, BlockyAndSquareFacesSpaceTheirLettersEvenly) {
    struct SpacingCase {
        const char* font;
        const char* letters;
        double minGapEm, maxGapEm;  // ink gap between any two neighbours, in ems
    };
    const SpacingCase cases[] = {
        // Pixel face: every pair one or two design pixels apart, narrow letters included.
        {"Minecrafter.Reg.ttf", "0123456789+-:ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", 0.05,
         0.15},
        // Square face: letters never touch, so an outline does not fuse them; the
        // tabular digits of the timers keep a hairline apart.
        {"FORCED SQUARE.ttf", "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0.03, 0.25},
        {"FORCED SQUARE.ttf", "0123456789:", 0.01, 0.25},
    };
    const int size = 100;
    for (const SpacingCase& c : cases) {
        SCOPED_TRACE(c.font);
        TTF_Font* f = TTF_OpenFont(font(c.font).c_str(), size);
        ASSERT_NE(f, nullptr) << TTF_GetError();
        std::string letters = c.letters;
        for (char a : letters)
            for (char b : letters) {
                int gap = inkGap(f, Uint16(a), Uint16(b));
                EXPECT_GE(gap, c.minGapEm * size) << "'" << a << b << "' touch";
                EXPECT_LE(gap, c.maxGapEm * size) << "'" << a << b << "' far apart";
            }
        TTF_CloseFont(f);
    }
}

}  // namespace
