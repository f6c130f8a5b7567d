// TrueType labels: outline, alignment, wrapping, drawing, and drawing again
// only when something changed.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/scene.h"
#include "engine/engine_fixture.h"
#include "engine/text/font_cache.h"
#include "engine/text/label.h"
#include "engine/text/text_rasterizer.h"
#include "engine/ui/text.h"

namespace {

using namespace engine;

// All tests here but the missing-font one read this file, so DejaVuSans must be installed at
// exactly this path. The pixel bounds below hold for its glyph shapes.
const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Starts inside out, so the first matching pixel sets all four edges. The edges are inclusive, and
// maxX stays -1 when nothing matched, which is what empty() tests.
struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    bool empty() const { return maxX < 0; }
};

// Bounding box of pixels matching pred.
template <typename Pred>
Box boxOf(const RasterizedText& r, Pred pred) {
    Box b;
    for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) {
            // Rows are packed with four bytes a pixel and no padding: in a 300-wide picture pixel
            // (2, 1) starts at byte (300 + 2) * 4 = 1208. The cast comes first so that the product
            // is computed in size_t.
            const std::uint8_t* p = &r.rgba[(static_cast<std::size_t>(y) * r.width + x) * 4];
            if (pred(p))
                b.minX = std::min(b.minX, x), b.maxX = std::max(b.maxX, x), b.minY = std::min(b.minY, y),
                b.maxY = std::max(b.maxY, y);
        }
    return b;
}

// Looks at alpha alone, so it finds ink of any colour; faint antialiased edge pixels do not widen
// the box.
bool opaque(const std::uint8_t* p) { return p[3] > 128; }
bool whiteish(const std::uint8_t* p) { return p[3] > 200 && p[0] > 200 && p[1] > 200 && p[2] > 200; }
// Leaves a gap to whiteish: a blend of the two such as (255, 128, 128) counts as neither, so the
// soft border between glyph and outline moves neither box.
bool reddish(const std::uint8_t* p) { return p[3] > 200 && p[0] > 200 && p[1] < 60 && p[2] < 60; }

// Sets only the font and its size; each test then changes just the fields it is about.
TextStyle style(float size = 40) {
    TextStyle s;
    s.fontFile = kFont;
    s.fontSize = size;
    return s;
}

// One face per file and outline serves every size: a text measured at
// one size, then another, then the first again, measures the same each
// time, with and without an outline, and the faces open stay two.
TEST(TextRasterizer, SizesShareOneFaceAndEachMeasuresAsItsOwn) {
    // The cache is shared by the whole process. Emptying it first makes the count at the end cover
    // only the faces opened here.
    FontCache::getInstance().clear();
    // The second half repeats the first, so i stands for the same size in both passes: pass 1 with
    // i = 0 reads index 3, again 20.
    const float sizes[] = {20, 60, 33, 20, 60, 33};
    std::vector<Size> first;
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < 3; ++i) {
            TextStyle s = style(sizes[pass * 3 + i]);
            Size plain, outlined;
            ASSERT_TRUE(measureText("Glimmora 42", s, plain));
            s.outlineWidth = 3;
            ASSERT_TRUE(measureText("Glimmora 42", s, outlined));
            // The outline of 3 is added on the left and on the right, hence 6.
            EXPECT_EQ(outlined.width, plain.width + 6) << sizes[i];
            if (pass == 0) {
                if (i > 0) {
                    // Guards the equalities of the second pass: a face stuck at one size would
                    // satisfy them too. The absolute value is needed because 33 follows 60 and
                    // measures narrower.
                    EXPECT_GT(std::fabs(plain.width - first.back().width), 5.0f);
                }
                first.push_back(plain);
            } else {
                // Compared exactly, since the same text at the same size must not depend on which
                // sizes were used in between.
                EXPECT_EQ(plain.width, first[std::size_t(i)].width) << sizes[i];
                EXPECT_EQ(plain.height, first[std::size_t(i)].height) << sizes[i];
            }
        }
    EXPECT_EQ(FontCache::getInstance().size(), 2u);  // the plain face and the outlined one
}

TEST(TextRasterizer, OutlineSurroundsTheGlyphsInItsColour) {
    TextStyle s = style();
    s.textColor = Color4B::WHITE;
    RasterizedText plain = rasterizeText("I", s);
    ASSERT_TRUE(plain.ok);
    // Without an outline nothing may pass as red, so red found further down can only come from the
    // outline.
    EXPECT_TRUE(boxOf(plain, reddish).empty());

    s.outlineColor = Color4B(255, 0, 0, 255);
    s.outlineWidth = 4;
    RasterizedText outlined = rasterizeText("I", s);
    EXPECT_EQ(outlined.width, plain.width + 8);
    EXPECT_EQ(outlined.height, plain.height + 8);
    // The red box encloses the whole ring and so contains the white one; the distance between
    // matching edges is the ring's thickness.
    Box white = boxOf(outlined, whiteish), red = boxOf(outlined, reddish);
    ASSERT_FALSE(white.empty());
    ASSERT_FALSE(red.empty());
    // The red ring is about 4 px wide on every side of the white stem.
    EXPECT_NEAR(white.minX - red.minX, 4, 1);
    EXPECT_NEAR(red.maxX - white.maxX, 4, 1);
    EXPECT_NEAR(white.minY - red.minY, 4, 1);
    // And the stem itself stays white, not red.
    int cx = (white.minX + white.maxX) / 2, cy = (white.minY + white.maxY) / 2;
    // This works because the "I" of this font is a plain bar, so the centre of its box is ink. A
    // letter with a hole, such as "O", would fail here.
    EXPECT_TRUE(whiteish(&outlined.rgba[(static_cast<std::size_t>(cy) * outlined.width + cx) * 4]));
}

TEST(TextRasterizer, AlignsInsideItsDimensions) {
    struct Case {
        TextHAlignment h;
        TextVAlignment v;
        int expectCentreX, expectCentreY;  // of the ink, in a 300 x 150 box
    };
    // A centre of -1 switches the centre checks off; the two corner cases are judged by the edges
    // of the ink instead.
    const Case cases[] = {
        {TextHAlignment::LEFT, TextVAlignment::TOP, -1, -1},
        {TextHAlignment::CENTER, TextVAlignment::CENTER, 150, 75},
        {TextHAlignment::RIGHT, TextVAlignment::BOTTOM, -1, -1},
    };
    for (const Case& c : cases) {
        TextStyle s = style(30);
        s.dimensions = Size(300, 150);
        s.hAlign = c.h;
        s.vAlign = c.v;
        RasterizedText r = rasterizeText("Hm", s);
        // The picture takes the size of the box and not of the text, so ink coordinates can be
        // compared with 300 x 150 directly.
        ASSERT_EQ(r.width, 300);
        ASSERT_EQ(r.height, 150);
        Box b = boxOf(r, opaque);
        ASSERT_FALSE(b.empty());
        if (c.h == TextHAlignment::LEFT) {
            EXPECT_LT(b.minX, 8);
        }
        if (c.h == TextHAlignment::RIGHT) {
            EXPECT_GT(b.maxX, 290);
        }
        if (c.v == TextVAlignment::TOP) {
            EXPECT_LT(b.minY, 15);
        }
        if (c.v == TextVAlignment::BOTTOM) {
            // "Hm" has no descender, so its ink ends some rows above the last one, 149.
            EXPECT_GT(b.maxY, 125);
        }
        if (c.expectCentreX >= 0) {
            EXPECT_NEAR((b.minX + b.maxX) / 2, c.expectCentreX, 4);
            // Looser than the horizontal check because the ink of "Hm" need not lie in the middle
            // of its line's height.
            EXPECT_NEAR((b.minY + b.maxY) / 2, c.expectCentreY, 8);
        }
    }
}

TEST(TextRasterizer, WrapsAtTheWidthAndSplitsLines) {
    TextStyle s = style(20);
    // Only the width is limited here; the height is left at 0.
    s.dimensions = Size(120, 0);
    std::vector<std::string> lines = layoutLines("one two three four five six", s);
    // A lower bound only, as the exact breaks depend on the font's advance widths.
    EXPECT_GE(lines.size(), 3u);
    for (const std::string& l : lines) EXPECT_FALSE(l.empty());
    // A word wider than the box is broken inside.
    EXPECT_GE(layoutLines("abcdefghijklmnopqrstuvwxyz", s).size(), 2u);
    TextStyle free = style(20);
    // With no dimensions only the newlines split, and the blank line counts: "a", "b", "" and "c".
    EXPECT_EQ(layoutLines("a\nb\n\nc", free).size(), 4u);
    Size one, three;
    ASSERT_TRUE(measureText("a", free, one));
    ASSERT_TRUE(measureText("a\nb\nc", free, three));
    // The height is a whole number of equal line heights, with nothing extra between the lines.
    EXPECT_FLOAT_EQ(three.height, one.height * 3);
}

class LabelTest : public enginetest::EngineFixture {};

TEST_F(LabelTest, DrawsItsTextInTheFrame) {
    attachRenderer(200, 100);
    Scene* scene = runScene();
    Label* label = Label::createWithTTF("HHHH", kFont, 40);
    label->setTextColor(Color4B(0, 255, 0, 255));
    label->setPosition(100, 50);
    scene->addChild(label);
    frames(1);
    // Scan the label's box for green ink.
    int green = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 40; x < 160; ++x) {
            Color4B c = director()->getRenderer()->readPixel(x, y);
            if (c.g > 200 && c.r < 60 && c.b < 60) ++green;
        }
    // The scan covers 120 x 40 = 4800 pixels around the label's position; over 100 green ones
    // means real glyphs and not a stray pixel.
    EXPECT_GT(green, 100);
    // The node's colour tints it.
    label->setColor(Color3B(255, 0, 0));
    frames(1);
    int stillGreen = 0;
    for (int y = 30; y < 70; ++y)
        for (int x = 40; x < 160; ++x) {
            Color4B c = director()->getRenderer()->readPixel(x, y);
            if (c.g > 200) ++stillGreen;
        }
    // The tint multiplies channel by channel, so green text under a red node colour ends with
    // green at 0. Only green is tested, since the ink itself may still be there.
    EXPECT_EQ(stillGreen, 0);
}

TEST_F(LabelTest, RendersAgainOnlyWhenSomethingChanges) {
    attachRenderer(200, 100);
    Scene* scene = runScene();
    Label* label = Label::createWithTTF("0", kFont, 30);
    label->enableOutline(Color4B::BLACK, 2);
    label->setTextColor(Color4B::YELLOW);
    scene->addChild(label);
    frames(1);
    EXPECT_EQ(label->getRenderCount(), 1u);  // several style calls before the first draw: one render
    for (int i = 0; i < 30; ++i) {
        label->setString("0");  // what a per-frame "%d" refresh does
        frames(1);
    }
    EXPECT_EQ(label->getRenderCount(), 1u);
    label->setString("1");
    EXPECT_EQ(label->getRenderCount(), 1u);  // measured at once, drawn lazily
    frames(3);
    // Three frames but one more render: the first frame draws the new string and the other two
    // reuse its picture.
    EXPECT_EQ(label->getRenderCount(), 2u);
    label->setTextColor(Color4B::YELLOW);  // same value: nothing
    label->enableOutline(Color4B::BLACK, 2);
    frames(1);
    EXPECT_EQ(label->getRenderCount(), 2u);
    label->setTextColor(Color4B::RED);
    frames(1);
    EXPECT_EQ(label->getRenderCount(), 3u);
}

TEST_F(LabelTest, ContentSizeFollowsTheTextAtOnce) {
    Label* label = Label::createWithTTF("1", kFont, 30);
    float w1 = label->getContentSize().width;
    label->setString("1000");
    // Digits in this font share one advance width, so four of them come to about four times one.
    // No frame has run and no renderer is attached, so the size must come from measuring alone.
    EXPECT_GT(label->getContentSize().width, w1 * 3);
    label->setDimensions(500, 500);
    EXPECT_EQ(label->getContentSize(), Size(500, 500));
}

TEST_F(LabelTest, MissingFontGivesAnEmptyLabelAndOneReport) {
    // Static because the log callback below is a plain function pointer, and a lambda converts to
    // one only if it captures nothing.
    static std::vector<std::string> logged;
    // A static outlives the test, so a repeated run in the same process would otherwise start with
    // old lines.
    logged.clear();
    SDL_LogOutputFunction oldFn;
    void* oldData;
    SDL_LogGetOutputFunction(&oldFn, &oldData);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char* m) { logged.emplace_back(m); },
                             nullptr);
    Label* label = Label::createWithTTF("hello", "fonts/no such font.ttf", 30);
    label->setString("again");
    // A second label on the same missing file, after a setString on the first: neither may add
    // another report.
    Label::createWithTTF("x", "fonts/no such font.ttf", 30);
    // Put back before the first check, so a failing assertion cannot leave the log redirected for
    // later tests.
    SDL_LogSetOutputFunction(oldFn, oldData);
    EXPECT_FALSE(label->isFontLoaded());
    EXPECT_EQ(label->getContentSize(), Size::ZERO);
    // Must be fatal on failure, because the next line reads logged[0].
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("no such font.ttf"), std::string::npos);
    attachRenderer(100, 100);
    runScene()->addChild(label);
    frames(1);  // draws nothing, crashes nothing
    EXPECT_EQ(label->getTexture(), nullptr);
}

TEST_F(LabelTest, TextWidgetWithAndWithoutContentAdaptation) {
    ui::Text* t = ui::Text::create("Jelly UP !", kFont, 50);
    Size natural = t->getContentSize();
    EXPECT_GT(natural.width, 100);
    // From here the size is the caller's: setContentSize is passed on to the label as its
    // dimensions, and a new string no longer changes it.
    t->ignoreContentAdaptWithSize(false);
    t->setContentSize(Size(600, 100));
    t->setTextHorizontalAlignment(TextHAlignment::CENTER);
    t->setTextVerticalAlignment(TextVAlignment::CENTER);
    EXPECT_EQ(t->getContentSize(), Size(600, 100));
    EXPECT_EQ(t->getLabel()->getDimensions(), Size(600, 100));
    t->setString("Another text");
    EXPECT_EQ(t->getContentSize(), Size(600, 100));
    t->ignoreContentAdaptWithSize(true);
    // Adapting again drops the fixed 600 and returns to the measured width of the current string.
    EXPECT_LT(t->getContentSize().width, 600);
}

}  // namespace
