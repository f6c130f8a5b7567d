#pragma once
// A picture button: one image that breathes while idle (its growth held to
// whole pixels of the output, so it redraws only when a pixel changes); the
// button shrinks to 0.8 while the finger is on it and calls its callback
// when the finger lifts on it. Follows the first finger only.

#include <functional>
#include <string>

#include "engine/ui/image_view.h"
#include "widgets/custom_one_touch_layout.h"

class EffectButton : public CustomOneTouchLayout {
public:
    using Callback = std::function<void()>;

    // The image's size is its natural size times sizeFlag (true is 1).
    // Autoreleased, or null if initialisation fails.
    static EffectButton* create(const std::string& image, const bool& sizeFlag, const Callback& callback);

    void OnButtonTouch(engine::Ref* sender, TouchEventType type);

    bool isPressed() const { return pressed; }
    engine::ui::ImageView* getImage() const { return image; }

    void update(float dt) override;
    // Until the breathing next moves the image by a pixel.
    float updateDueIn() const override;

protected:
    EffectButton() = default;
    bool init(const std::string& file, const bool& sizeFlag, const Callback& onClick);

    engine::ui::ImageView* image = nullptr;  // protected child

private:
    void scaleTo(float scale);

    Callback callback;
    bool pressed = false;
    float breathTime = 0;  // seconds into the breathing cycle
    float widthPx = 0;     // the image's output pixels at scale 1, as the last update saw them
    float heightPx = 0;
};
