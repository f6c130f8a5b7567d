// Every word and number of the play scene stays readable on the smallest
// window: drawn at 480 × 640 pixels, each visible label's capital letters are
// at least MIN_CAP_PIXELS tall, in every mode, during play and on the
// game-over panel.

#include <SDL_ttf.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/text/font_cache.h"
#include "engine/text/label.h"
#include "play_fixture.h"

namespace playtest {
namespace {

constexpr float MIN_CAP_PIXELS = 9;

class PlayTextSize : public PlayFixture {
protected:
    // Height of a capital H over the font size, measured on the font itself.
    static float capRatio(const std::string& font) {
        static std::map<std::string, float> ratios;
        if (auto it = ratios.find(font); it != ratios.end()) return it->second;
        float ratio = 0;
        if (TTF_Font* f = engine::FontCache::getInstance().get(font, 100)) {
            int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
            if (TTF_GlyphMetrics(f, 'H', &minx, &maxx, &miny, &maxy, &advance) == 0)
                ratio = float(maxy) / 100;
        }
        ratios[font] = ratio;
        return ratio;
    }

    // The visible labels under node, with text.
    static void collect(engine::Node* node, std::vector<engine::Label*>& out) {
        if (!node->isVisible()) return;
        if (auto* label = dynamic_cast<engine::Label*>(node); label && !label->getString().empty())
            out.push_back(label);
        for (engine::Node* child : node->getChildren()) collect(child, out);
    }

    // Cap height on screen in pixels.
    static float capPixels(engine::Label* label) {
        const engine::Vec2 lo = label->convertToWorldSpace({0, 0});
        const engine::Vec2 hi = label->convertToWorldSpace({0, 100});
        const float unitsPer100 = hi.y - lo.y;
        engine::Renderer* r = director()->getRenderer();
        const float pixelsPerUnit = float(r->getOutputHeight()) / director()->getVisibleSize().height;
        return label->getFontSize() * capRatio(label->getFontFile()) * unitsPer100 / 100 * pixelsPerUnit;
    }

    void expectReadable(const std::string& when) {
        std::vector<engine::Label*> labels;
        collect(play, labels);
        ASSERT_FALSE(labels.empty());
        for (engine::Label* label : labels) {
            ASSERT_GT(capRatio(label->getFontFile()), 0) << label->getFontFile();
            EXPECT_GE(capPixels(label), MIN_CAP_PIXELS)
                << when << ": \"" << label->getString() << "\" in " << label->getFontFile();
        }
    }
};

TEST_F(PlayTextSize, EveryLabelIsReadableAtTheSmallestWindowInPlayAndAtGameOver) {
    for (PlayScreen::Mode mode : {PlayScreen::CLASSIC, PlayScreen::TIME, PlayScreen::SHOWER}) {
        SCOPED_TRACE(int(mode));
        startAt({480, 640}, mode);
        run(1.0f);
        expectReadable("in play");
        play->getBoard()->gameOver = true;
        run(3.0f);  // the panel has slid in and its score grown
        ASSERT_TRUE(play->isGameOverShown());
        expectReadable("game over");
    }
}

}  // namespace
}  // namespace playtest
