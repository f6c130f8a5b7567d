#pragma once
// A text widget: a TrueType label that takes touches like any widget. With
// content-size adaptation on (the default) it is as large as its text; off,
// its content size is the box the text is aligned and wrapped in.

#include <string>

#include "engine/text/label.h"
#include "engine/ui/widget.h"

namespace engine::ui {

class Text : public Widget {
public:
    static Text* create();
    static Text* create(const std::string& text, const std::string& fontFile, float fontSize);
    bool init() override;

    void setString(const std::string& text);
    const std::string& getString() const { return label_->getString(); }
    void setFontName(const std::string& fontFile);
    void setFontSize(float size);
    void setTextColor(const Color4B& color) { label_->setTextColor(color); }
    const Color4B& getTextColor() const { return label_->getTextColor(); }
    void enableOutline(const Color4B& color, int width);
    void setTextHorizontalAlignment(TextHAlignment h) { label_->setHorizontalAlignment(h); }
    void setTextVerticalAlignment(TextVAlignment v) { label_->setVerticalAlignment(v); }
    void setTextAreaSize(const Size& size);
    void ignoreContentAdaptWithSize(bool ignore) override;
    void setContentSize(const Size& size) override;
    using Node::setContentSize;
    Label* getLabel() const { return label_; }

protected:
    Text() = default;

private:
    void fit();
    Label* label_ = nullptr;  // child
};

}  // namespace engine::ui
