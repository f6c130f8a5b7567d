/*
 * Shows a row for each registered option, with a switch that calls the option's own functions and
 * is then redrawn from what isOn() reports. The options live in one list shared by the program,
 * and a row is tied to its option by index alone. init() makes rows for the list as it stands;
 * replacing the list later changes what those rows act on, but not their number or labels.
 */
#include "shell/options_panel.h"

#include "engine/actions/actions.h"
#include "engine/menu/menu.h"
#include "engine/render/sprite.h"
#include "engine/text/label.h"
#include "widgets/game_custom_button.h"

namespace {

constexpr float kCardW = 800, kCardH = 520;  // the card picture: room for three rows
constexpr float kFirstRowY = kCardH - 260;
// Rows go down from 260 to 150 and 40; a fourth would fall at -70, below the card.
constexpr float kRowPitch = 110;
const engine::Color4B kInk{85, 38, 74, 255};

// Built on first use, so options can be registered however early the program does it.
std::vector<OptionsPanel::Option>& registered() {
    static std::vector<OptionsPanel::Option> options;
    return options;
}

engine::Sprite* picture(const char* file) {
    engine::Sprite* s = engine::Sprite::create(file);
    return s ? s : engine::Sprite::create();
}

GameCustomButton* button(engine::Node* normal, engine::Node* selected, const std::function<void()>& fn) {
    return GameCustomButton::create(
        normal, selected, [fn](engine::Ref*) { fn(); }, nullptr, nullptr, 1.0f, false);
}

}  // namespace

// Replaces the whole list; an empty one withdraws the options and makes hasOptions() false.
void OptionsPanel::setOptions(std::vector<Option> options) { registered() = std::move(options); }

bool OptionsPanel::hasOptions() { return !registered().empty(); }

OptionsPanel* OptionsPanel::create() {
    auto* panel = new OptionsPanel();
    if (!panel->init()) {
        delete panel;
        return nullptr;
    }
    panel->autorelease();
    return panel;
}

bool OptionsPanel::init() {
    if (!Layout::init()) return false;
    coverScreen();  // the settings below take no touches
    card = picture("textures/options/background.png");
    card->setCascadeOpacityEnabled(true);
    addChild(card);

    std::vector<engine::MenuItem*> items{makeSwallower()};
    const std::vector<Option>& options = registered();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const float y = kFirstRowY - kRowPitch * float(i);
        engine::Label* label = engine::Label::createWithTTF(options[i].label, "fonts/GROBOLD.TTF", 40);
        label->setTextColor(kInk);
        label->setAnchorPoint({0, 0.5f});
        label->setPosition(100, y);
        card->addChild(label);
        // The handler keeps the index, not the option, so toggle() can check it against the list
        // at the time of the tap.
        GameCustomButton* sw = button(picture("textures/records/tab.png"),
                                      picture("textures/records/tab.png"), [this, i] { toggle(i); });
        // Sets the switch's right edge at x = 700, the same 100 units in from the card's side as
        // the label on the left.
        sw->setPosition(kCardW - 100 - sw->getContentSize().width / 2, y);
        engine::Label* state = engine::Label::createWithTTF("", "fonts/GROBOLD.TTF", 34);
        state->setTextColor({255, 255, 255, 255});
        state->enableOutline(kInk, 5);
        state->setPosition(sw->getContentSize().width / 2, sw->getContentSize().height / 2 + 2);
        sw->addChild(state, 1);
        switches.push_back(sw);
        switchLabels.push_back(state);
        items.push_back(sw);
        // Comes after the push_backs, as showState() reads entry i of both vectors.
        showState(i);
    }
    closeButton =
        button(picture("textures/guide/close.png"), picture("textures/guide/close.png"), [this] { close(); });
    closeButton->setPosition(kCardW - 70, kCardH - 60);
    items.push_back(closeButton);
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(0, 0);
    card->addChild(menu);
    placeContent();
    return true;
}

void OptionsPanel::placeContent() { placeCard(card, kCardW, kCardH); }

void OptionsPanel::showState(std::size_t i) {
    const std::vector<Option>& options = registered();
    // An index no longer in the list, or an option without isOn, shows as Off.
    const bool on = i < options.size() && options[i].isOn && options[i].isOn();
    const char* file = on ? "textures/records/tab_on.png" : "textures/records/tab.png";
    switches[i]->setNormalImage(picture(file));
    switches[i]->setSelectedImage(picture(file));
    switchLabels[i]->setString(on ? "On" : "Off");
}

void OptionsPanel::toggle(std::size_t i) {
    const std::vector<Option>& options = registered();
    if (isClosing() || i >= options.size() || i >= switches.size()) return;
    if (options[i].toggle) options[i].toggle();
    // The state is asked for again, not assumed flipped, so a toggle that had no effect leaves the
    // switch showing the real state.
    showState(i);
}

std::string OptionsPanel::switchText(std::size_t i) const {
    return i < switchLabels.size() ? switchLabels[i]->getString() : std::string();
}

void OptionsPanel::close() {
    // Goes no further when beginClose() refuses; otherwise the buttons are disabled so that they
    // take no taps while the panel goes away.
    if (!beginClose()) return;
    for (GameCustomButton* sw : switches) sw->setEnabled(false);
    closeButton->setEnabled(false);
}
