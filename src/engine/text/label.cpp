/*
 * Keeps a text and its style, and turns them into a texture in two stages. Setters that can alter
 * the size measure at once through styleChanged(), so the content size is right before anything is
 * drawn; those that change only the look just set dirty_. updateContent(), reached from draw() and
 * getTexture(), then rasterizes once for however many changes came before.
 */
#include "engine/text/label.h"

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture2d.h"

namespace engine {

Label::Label() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Label::~Label() {
    if (texture_) texture_->release();
}

// No font is set or measured here, so fontOk_ stays false and nothing is rasterized until a setter
// calls styleChanged().
Label* Label::create() {
    auto* l = new Label();
    l->init();
    l->autorelease();
    return l;
}

Label* Label::createWithTTF(const std::string& text, const std::string& fontFile, float fontSize,
                            const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    auto* l = new Label();
    l->init();
    // The fields are written directly and measured once at the end; going through the setters
    // would lay the text out again for each of them.
    l->text_ = text;
    l->style_.fontFile = fontFile;
    l->style_.fontSize = fontSize;
    l->style_.dimensions = dimensions;
    l->style_.hAlign = hAlignment;
    l->style_.vAlign = vAlignment;
    l->styleChanged();
    l->autorelease();
    return l;
}

// Must follow every change that can move the line breaks or the box. With an unusable font
// measureText() gives a zero size, and fontOk_ keeps updateContent() from trying to draw.
void Label::styleChanged() {
    dirty_ = true;
    Size size;
    fontOk_ = measureText(text_, style_, size);
    setContentSize(size);
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    styleChanged();
}

void Label::setFontFile(const std::string& fontFile) {
    if (fontFile == style_.fontFile) return;
    style_.fontFile = fontFile;
    styleChanged();
}

void Label::setFontSize(float size) {
    if (size == style_.fontSize) return;
    style_.fontSize = size;
    styleChanged();
}

void Label::setTextColor(const Color4B& color) {
    if (color == style_.textColor) return;
    style_.textColor = color;
    dirty_ = true;  // size unchanged
}

void Label::enableOutline(const Color4B& color, int width) {
    if (width < 0) width = 0;
    if (color == style_.outlineColor && width == style_.outlineWidth) return;
    // Only the width adds to the measured box; a new colour needs new pixels but no new layout.
    bool resize = width != style_.outlineWidth;
    style_.outlineColor = color;
    style_.outlineWidth = width;
    if (resize)
        styleChanged();
    else
        dirty_ = true;
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, style_.vAlign); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == style_.hAlign && v == style_.vAlign) return;
    style_.hAlign = h;
    style_.vAlign = v;
    // Alignment moves lines inside the box without changing its size, so no measuring is needed.
    dirty_ = true;
}

void Label::setDimensions(float width, float height) {
    Size d(width < 0 ? 0 : width, height < 0 ? 0 : height);
    if (d == style_.dimensions) return;
    style_.dimensions = d;
    styleChanged();
}

void Label::updateContent() {
    if (!dirty_) return;
    // Cleared before the work, so a text that fails to render is not tried again each frame, only
    // after the next change.
    dirty_ = false;
    if (texture_) {
        texture_->release();
        texture_ = nullptr;
    }
    if (!fontOk_) return;
    RasterizedText r = rasterizeText(text_, style_);
    ++renderCount_;
    if (!r.ok || r.width == 0 || r.height == 0) return;
    auto* image = new Image();
    if (image->initWithRawData(r.rgba.data(), r.width, r.height)) {
        texture_ = new Texture2D();
        // A texture that cannot be built is dropped, so draw() sees null and skips the label.
        if (!texture_->initWithImage(image)) {
            texture_->release();
            texture_ = nullptr;
        }
    }
    image->release();
}

Texture2D* Label::getTexture() {
    updateContent();
    return texture_;
}

void Label::draw(Renderer& renderer, const Transform& world) {
    updateContent();
    if (!texture_) return;
    const Size& size = getContentSize();
    Rect src(0, 0, static_cast<float>(texture_->getPixelsWide()),
             static_cast<float>(texture_->getPixelsHigh()));
    Color4B tint(visitColor(), visitOpacity());
    renderer.drawTexture(texture_, src, size, world, tint, blend_);
}

}  // namespace engine
