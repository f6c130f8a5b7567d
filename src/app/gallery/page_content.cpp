// Content pages: the generated art on a mock board, every skeleton animating
// and every particle effect, so the content can be checked by eye. Missing
// content files give empty nodes; the pages still build.

#include <string>
#include <vector>

#include "app/gallery/gallery.h"
#include "engine/actions/actions.h"
#include "engine/core/layer.h"
#include "engine/particle/particle_system.h"
#include "engine/render/sprite.h"
#include "engine/skeleton/skeleton_animation.h"
#include "engine/text/label.h"

namespace gallery {
namespace {

using namespace engine;

// The anchor is the middle of the top edge, so the text hangs below y and is centred on x. The
// caller must add the label to a page.
Label* caption(const std::string& text, float x, float y, float size = 34) {
    Label* l = Label::createWithTTF(text, "fonts/arial.ttf", size);
    l->setTextColor(Color4B(240, 240, 250, 255));
    l->setAnchorPoint(Vec2(0.5f, 1));
    l->setPosition(x, y);
    return l;
}

// Draws the backdrop, then a fixed pattern of cells, then one line per font. The pattern comes
// from arithmetic on row and column instead of random numbers, so the page looks the same on each
// visit.
void buildBoard(Layer* page) {
    const Size s = page->getContentSize();
    Sprite* bg = Sprite::create("textures/new ui/background.png");
    bg->setPosition(s.width / 2, s.height / 2);
    // A missing picture has no size, so the check avoids a division by zero. The scale fits the
    // height only; the width follows.
    if (bg->getContentSize().height > 0) bg->setScale(s.height / bg->getContentSize().height);
    page->addChild(bg);

    const char* blocks[] = {"block_yellow", "block_cyan",  "block_orange",
                            "block_pink",   "block_green", "block_purple"};
    const char* items[] = {"item_bomb",     "item_left",   "item_down",  "item_down5",
                           "item_speed",    "item_thung",  "item_laze",  "item_lazengang",
                           "item_mushroom", "item_socola", "item_ghost", "item_snare"};
    // A cell is 83.2 wide, and five cells on either side of the middle centre the ten columns.
    const float cell = 52 * 1.6f;
    const float left = s.width / 2 - 5 * cell, bottom = 420;
    for (int row = 0; row < 9; ++row) {
        for (int col = 0; col < 10; ++col) {
            // Items go on every fourth diagonal, less the cells where k is 12 or more. Row 2,
            // column 2 has k = 20 % 17 = 3 and shows items[22 % 12], item_ghost; row 0, column 4
            // has k = 12 and falls back to blocks[8 % 6], block_orange.
            const int k = (row * 7 + col * 3) % 17;
            std::string name =
                k < 12 && (row + col) % 4 == 0 ? items[(row * 10 + col) % 12] : blocks[(row + col * 2) % 6];
            // The top row keeps columns 0, 3, 6 and 9 only, so the board has an uneven upper edge.
            if (row == 8 && col % 3 != 0) continue;
            Sprite* cellSprite = Sprite::create("textures/" + name + ".png");
            if (cellSprite->getContentSize().width > 0)
                cellSprite->setScale(cell / cellSprite->getContentSize().width);
            // Row 0 is the lowest. The added half cell is there because a sprite is placed by its
            // centre.
            cellSprite->setPosition(left + (float(col) + 0.5f) * cell, bottom + (float(row) + 0.5f) * cell);
            page->addChild(cellSprite);
        }
    }
    const char* fonts[] = {"Marker Felt.ttf",   "Minecrafter.Reg.ttf", "GROBOLD.TTF",
                           "FORCED SQUARE.ttf", "COOKIES.TTF",         "arial.ttf"};
    // Each line names its own font file, so a wrong or missing font can be traced to its file.
    for (int i = 0; i < 6; ++i) {
        Label* l = Label::createWithTTF(std::string("Glimmora 1234 ") + fonts[i],
                                        std::string("fonts/") + fonts[i], 44);
        l->setTextColor(Color4B(255, 255, 255, 255));
        l->enableOutline(Color4B(90, 40, 110, 255), 4);
        l->setPosition(s.width / 2, s.height - 250 - float(i) * 80);
        page->addChild(l);
    }
}

// One skeleton to show; name is also the base name of its .json and .atlas files. A null skin
// leaves the skeleton's skin as loaded.
struct SkeletonShow {
    const char* name;
    std::vector<const char*> animations;  // played one after another, looping the list
    const char* skin;
};

void buildSkeletons(Layer* page) {
    const Size s = page->getContentSize();
    const SkeletonShow shows[] = {
        {"Cloud", {"animation"}, nullptr},   {"Jelly", {"idle", "dungyen", "dungyen", "dungyen"}, "eye"},
        {"Machine", {"animation"}, nullptr}, {"Combo_Quick", {"animation_combo", "animation_quick"}, nullptr},
        {"Heart", {"animation"}, nullptr},   {"jelly_small", {"animation", "animation2"}, nullptr}};
    // Two columns, filled row by row: i = 3 lands at three quarters of the width, 420 + 520 = 940
    // below the top.
    for (int i = 0; i < 6; ++i) {
        const SkeletonShow& show = shows[i];
        const float x = s.width * (0.25f + 0.5f * float(i % 2));
        const float y = s.height - 420 - float(i / 2) * 520;
        auto* node = SkeletonAnimation::createWithJsonFile(std::string("spine/") + show.name + ".json",
                                                           std::string("spine/") + show.name + ".atlas");
        if (show.skin) node->setSkin(show.skin);
        if (show.name == std::string("Machine")) node->setTimeScale(1.0f);
        node->setPosition(x, y);
        if (!show.animations.empty()) {
            // A lone animation loops by itself. The first of several plays once, so that the
            // queued ones get their turn.
            node->setAnimation(0, show.animations[0], show.animations.size() == 1);
            if (show.animations.size() > 1) {
                // Queue a long run of the list so the show keeps going.
                for (int round = 0; round < 40; ++round) {
                    // Round 0 skips entry 0, which setAnimation has already started. For the four
                    // entries of Jelly this queues 3 + 39 × 4 = 159 animations, 160 plays with the
                    // first, after which the queue is used up.
                    for (std::size_t k = round == 0 ? 1 : 0; k < show.animations.size(); ++k) {
                        node->addAnimation(0, show.animations[k], false);
                    }
                }
            }
        }
        page->addChild(node);
        page->addChild(caption(show.name, x, y - 190));
    }
}

// Lays the effects out in two columns, 400 apart downwards. The restart action runs on the
// particle system it resets, so its callback can hold a plain pointer to it.
void buildParticles(Layer* page) {
    const Size s = page->getContentSize();
    const char* files[] = {"particle_bomb", "particle_lazer",   "particle_comet", "particle_randomhole",
                           "particle_ex",   "particle_texture", "particle_4",     "particle_holdRow"};
    for (int i = 0; i < 8; ++i) {
        const float x = s.width * (0.25f + 0.5f * float(i % 2));
        const float y = s.height - 300 - float(i / 2) * 400;
        ParticleSystem* p = ParticleSystem::create(std::string("particle/") + files[i] + ".plist");
        p->setPosition(x, y);
        page->addChild(p);
        // One-shot effects start again every 1.5 seconds.
        p->runAction(RepeatForever::create(
            Sequence::create(DelayTime::create(1.5f), CallFunc::create([p] { p->resetSystem(); }), nullptr)));
        page->addChild(caption(files[i], x, y - 120));
    }
}

// The order numbers, not the sequence of these lines, place the three pages in the gallery. The
// gaps between them leave room for new pages.
PageRegistrar boardPage(50, "content: board, items and fonts", buildBoard);
PageRegistrar skeletonPage(60, "content: skeletons", buildSkeletons);
PageRegistrar particlePage(70, "content: particles", buildParticles);

}  // namespace
}  // namespace gallery
