#pragma once
// A node showing a TrueType text: font file and size, text colour, outline
// colour and width, alignment inside optional dimensions (with wrapping at
// the width). Its content size follows the text at once; the pixels are
// drawn again only when the text, the font or the style changes, and then
// only once, when the label is next drawn (setting the same text every
// frame costs nothing). The node's colour and opacity tint the result.
// A font that cannot be opened is reported once; the label stays empty.

#include <string>

#include "engine/core/node.h"
#include "engine/render/blend_func.h"
#include "engine/text/text_rasterizer.h"

namespace engine {

class Texture2D;

class Label : public Node {
public:
    static Label* create();
    // Null never: a bad font gives an empty label.
    static Label* createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                                const Size& dimensions = Size::ZERO,
                                TextHAlignment hAlignment = TextHAlignment::LEFT,
                                TextVAlignment vAlignment = TextVAlignment::TOP);
    ~Label() override;

    virtual void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontFile(const std::string& fontFile);
    const std::string& getFontFile() const { return style_.fontFile; }
    void setFontSize(float size);
    float getFontSize() const { return style_.fontSize; }
    void setTextColor(const Color4B& color);
    const Color4B& getTextColor() const { return style_.textColor; }
    // Width in pixels of the font; 0 removes the outline.
    void enableOutline(const Color4B& color, int width);
    void disableOutline() { enableOutline(style_.outlineColor, 0); }
    int getOutlineSize() const { return style_.outlineWidth; }
    const Color4B& getOutlineColor() const { return style_.outlineColor; }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, style_.vAlign); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(style_.hAlign, v); }
    TextHAlignment getHorizontalAlignment() const { return style_.hAlign; }
    TextVAlignment getVerticalAlignment() const { return style_.vAlign; }
    // Zero width: one line per '\n', width fitted; zero height: height fitted.
    void setDimensions(float width, float height);
    const Size& getDimensions() const { return style_.dimensions; }
    const TextStyle& getStyle() const { return style_; }
    void setBlendFunc(const BlendFunc& blend) { blend_ = blend; }

    // Draws the pixels now if they are out of date (normally done by draw()).
    void updateContent();
    Texture2D* getTexture();
    // How many times the pixels have been drawn (for tests and benchmarks).
    unsigned getRenderCount() const { return renderCount_; }
    bool isFontLoaded() const { return fontOk_; }

    void draw(Renderer& renderer, const Transform& world) override;

protected:
    Label();
    void styleChanged();

private:
    std::string text_;
    TextStyle style_;
    Texture2D* texture_ = nullptr;
    bool dirty_ = true;
    bool fontOk_ = false;
    unsigned renderCount_ = 0;
    BlendFunc blend_ = BlendFunc::ALPHA_NON_PREMULTIPLIED;
};

}  // namespace engine
