/*
 * Keeps a label child and the widget's own size in step. Changes to the text, font or outline go
 * to the label first and then through fit(), which either gives the widget the label's size or
 * gives the label the widget's size as its box.
 */
#include "engine/ui/text.h"

namespace engine::ui {

Text* Text::create() {
    auto* t = new Text();
    t->init();
    t->autorelease();
    return t;
}

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
    Text* t = create();
    t->label_->setFontFile(fontFile);
    t->label_->setFontSize(fontSize);
    t->setString(text);
    return t;
}

bool Text::init() {
    if (!Widget::init()) return false;
    label_ = Label::create();
    label_->setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    addProtectedChild(label_);
    return true;
}

void Text::fit() {
    if (isIgnoreContentAdaptWithSize()) {
        // Must come before the size is read, or the label would still be measured in a box set
        // while adaptation was off.
        label_->setDimensions(0, 0);
        Widget::setContentSize(label_->getContentSize());
    } else {
        label_->setDimensions(getContentSize().width, getContentSize().height);
    }
    label_->setPosition(getContentSize().width / 2, getContentSize().height / 2);
}

void Text::setString(const std::string& text) {
    label_->setString(text);
    fit();
}

void Text::setFontName(const std::string& fontFile) {
    label_->setFontFile(fontFile);
    fit();
}

void Text::setFontSize(float size) {
    label_->setFontSize(size);
    fit();
}

void Text::enableOutline(const Color4B& color, int width) {
    label_->enableOutline(color, width);
    fit();
}

void Text::setTextAreaSize(const Size& size) {
    // Switched off first, since setContentSize() refits the label only in this mode.
    ignoreContentAdaptWithSize(false);
    setContentSize(size);
}

void Text::ignoreContentAdaptWithSize(bool ignore) {
    Widget::ignoreContentAdaptWithSize(ignore);
    // The label is null until init() creates it; before that only the flag is stored.
    if (label_) fit();
}

void Text::setContentSize(const Size& size) {
    Widget::setContentSize(size);
    if (label_ && !isIgnoreContentAdaptWithSize()) fit();
}

}  // namespace engine::ui
