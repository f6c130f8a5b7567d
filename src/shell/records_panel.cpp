/*
 * Shows the stored totals and best scores of one game mode at a time, on a card with three tabs.
 * Modes run from 1 to 3, and each tab is kept at its mode minus one. init() builds the fixed parts
 * once, then showMode() drops the page node and fills a new one from freshly loaded records. All
 * that depends on the mode, apart from the tab pictures, must therefore hang under page, or it
 * would stay behind when the tab changes.
 */
#include "shell/records_panel.h"

#include <algorithm>
#include <cstdio>

#include "engine/actions/actions.h"
#include "engine/core/director.h"
#include "engine/core/scene.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "play/play_screen.h"
#include "progress/game_records.h"
#include "widgets/game_custom_button.h"

namespace {

// Card coordinates (the card picture is 800 x 1100, origin at its lower left).
constexpr float kCardW = 800, kCardH = 1100;
constexpr float kTabsY = kCardH - 225;
// Measured down from the card's top, as y grows upwards: the box runs from 800 to 550, and the
// table starts below it at 510.
constexpr float kTotalsTop = kCardH - 300;  // the totals box, 250 high
constexpr float kTableTop = kCardH - 590;
constexpr float kRowPitch = 44;
const engine::Color4B kInk{85, 38, 74, 255};
const engine::Color4B kOrange{255, 102, 0, 255};
const char* const kModeTitles[] = {"Classic", "Time", "Shower"};

// An empty sprite stands in for a missing picture, so the layout code can use the result
// unchecked.
engine::Sprite* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    return s ? s : engine::Sprite::create();
}

GameCustomButton* button(engine::Node* normal, engine::Node* selected, const std::function<void()>& fn) {
    return GameCustomButton::create(
        normal, selected, [fn](engine::Ref*) { fn(); }, nullptr, nullptr, 1.0f, false);
}

engine::Label* text(const std::string& s, const char* font, float size, engine::Color4B colour) {
    engine::Label* l = engine::Label::createWithTTF(s, font, size);
    l->setTextColor(colour);
    return l;
}

// Hours are neither padded nor wrapped: 3725 seconds give 1:02:05, and 360000 give 100:00:00.
std::string playTime(int seconds) {
    char out[32];
    std::snprintf(out, sizeof out, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return out;
}

// Any number outside 1 to 3 becomes 3, which keeps the tab index within the array.
int shownMode(int mode) { return mode >= 1 && mode <= 3 ? mode : 3; }

}  // namespace

RecordsPanel* RecordsPanel::create(int mode) {
    auto* panel = new RecordsPanel();
    // Set before init(), which ends by showing the page of this mode.
    panel->mode = shownMode(mode);
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

RecordsPanel* RecordsPanel::openOnRunningScene() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    const PlayScreen* play = PlayScreen::findRunning();
    // Opens on the mode being played, or on mode 3 when no play scene is running.
    RecordsPanel* panel = create(play ? play->getMode() : 3);
    if (panel) scene->addChild(panel, Z_ORDER);
    return panel;
}

bool RecordsPanel::init() {
    if (!Layout::init()) return false;
    coverScreen();

    card = picture("textures/records/background.png");
    card->setCascadeOpacityEnabled(true);
    addChild(card);

    std::vector<engine::MenuItem*> items{makeSwallower()};
    for (int m = 1; m <= 3; ++m) {
        // Each handler captures its own copy of m, so a tab keeps its mode after the loop has
        // moved on.
        GameCustomButton* tab = button(picture("textures/records/tab.png"),
                                       picture("textures/records/tab.png"), [this, m] { showMode(m); });
        engine::Label* name = text(kModeTitles[m - 1], "fonts/GROBOLD.TTF", 34, {255, 255, 255, 255});
        name->enableOutline(kInk, 5);
        name->setPosition(tab->getContentSize().width / 2, tab->getContentSize().height / 2 + 2);
        tab->addChild(name, 1);
        tabs[std::size_t(m - 1)] = tab;
        items.push_back(tab);
    }
    closeButton =
        button(picture("textures/guide/close.png"), picture("textures/guide/close.png"), [this] { close(); });
    items.push_back(closeButton);
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    card->addChild(menu);
    // Spreads the tabs around the card's middle: modes 1, 2 and 3 get x = 160, 400 and 640.
    for (int m = 1; m <= 3; ++m) tabs[std::size_t(m - 1)]->setPosition(kCardW / 2 + (m - 2) * 240, kTabsY);
    closeButton->setPosition(kCardW - 70, kCardH - 60);

    placeContent();
    // Has to come after the tabs and the card are made, since showMode() repaints the tabs and
    // adds the page to the card.
    showMode(mode);
    return true;
}

void RecordsPanel::placeContent() { placeCard(card, kCardW, kCardH); }

GameCustomButton* RecordsPanel::getTab(int m) const {
    return m >= 1 && m <= 3 ? tabs[std::size_t(m - 1)] : nullptr;
}

void RecordsPanel::showMode(int m) {
    // A tap during closing must not rebuild the page.
    if (isClosing()) return;
    mode = shownMode(m);
    for (int i = 1; i <= 3; ++i) {
        const char* file = i == mode ? "textures/records/tab_on.png" : "textures/records/tab.png";
        tabs[std::size_t(i - 1)]->setNormalImage(picture(file));
        tabs[std::size_t(i - 1)]->setSelectedImage(picture(file));
    }
    // There is no page on the first call, the one from init().
    if (page) page->removeFromParent();
    page = engine::Node::create();
    // The card passes its opacity down to the page, and the page must pass it on for the texts to
    // fade with the card.
    page->setCascadeOpacityEnabled(true);
    card->addChild(page);

    // Loaded on each call, so choosing a tab again also picks up records added since.
    const ModeRecords r = GameRecords::load(mode);
    // Totals, two by two in the box.
    const std::pair<const char*, std::string> totals[] = {{"Games", std::to_string(r.games)},
                                                          {"Best", std::to_string(r.best)},
                                                          {"Rows", std::to_string(r.rows)},
                                                          {"Time played", playTime(r.seconds)}};
    for (int i = 0; i < 4; ++i) {
        // Even entries go left at x = 230 and odd ones right at 570. The integer division i / 2
        // gives the line: y is 730 for the first pair and 615 for the second.
        const float x = kCardW / 2 + (i % 2 == 0 ? -170 : 170);
        const float y = kTotalsTop - 70 - (i / 2) * 115;
        engine::Label* name = text(totals[i].first, "fonts/GROBOLD.TTF", 28, kInk);
        name->setPosition(x, y + 28);
        page->addChild(name);
        engine::Label* value = text(totals[i].second, "fonts/COOKIES.TTF", 48, kOrange);
        value->setPosition(x, y - 20);
        page->addChild(value);
    }
    // The best ten.
    if (r.top.empty()) {
        engine::Label* none = text("No games yet", "fonts/GROBOLD.TTF", 34, kInk);
        none->setPosition(kCardW / 2, kTableTop - 120);
        page->addChild(none);
        return;
    }
    for (std::size_t i = 0; i < r.top.size(); ++i) {
        // The half step puts each text in the middle of its row: the first is at 510 - 22 = 488,
        // the next at 444 and the tenth at 92, still on the card.
        const float y = kTableTop - kRowPitch * (float(i) + 0.5f);
        engine::Label* rank = text(std::to_string(i + 1) + ".", "fonts/GROBOLD.TTF", 30, kInk);
        // Rank and score are anchored at their right ends so that their last digits line up; the
        // day is anchored at its left.
        rank->setAnchorPoint({1, 0.5f});
        rank->setPosition(220, y);
        page->addChild(rank);
        engine::Label* score = text(std::to_string(r.top[i].score), "fonts/GROBOLD.TTF", 30, kOrange);
        score->setAnchorPoint({1, 0.5f});
        score->setPosition(380, y);
        page->addChild(score);
        engine::Label* day = text(GameRecords::dayText(r.top[i].day), "fonts/GROBOLD.TTF", 30, kInk);
        day->setAnchorPoint({0, 0.5f});
        day->setPosition(440, y);
        page->addChild(day);
    }
}

// Reads the page from top to bottom. Labels at the same height keep the order in which they were
// added, thanks to the stable sort, so a table row comes out as rank, score, day. The totals come
// as two names, then their two values. Without a page the result is empty.
std::vector<std::string> RecordsPanel::pageTexts() const {
    std::vector<std::pair<float, std::string>> found;
    if (page)
        for (engine::Node* child : page->getChildren())
            if (auto* l = dynamic_cast<engine::Label*>(child))
                found.push_back({l->getPositionY(), l->getString()});
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    std::vector<std::string> out;
    for (const auto& f : found) out.push_back(f.second);
    return out;
}

void RecordsPanel::close() {
    // A second call while the panel is closing stops here. On the first, tabs and close button are
    // disabled for the time the panel remains.
    if (!beginClose()) return;
    for (GameCustomButton* tab : tabs) tab->setEnabled(false);
    closeButton->setEnabled(false);
}
