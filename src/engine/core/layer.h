#pragma once
// A full-screen node that can take touches and keys through its virtual
// handlers. Touch delivery is one touch at a time (one-by-one listener);
// the layer swallows the touches it claims unless told otherwise.

#include "engine/core/node.h"
#include "engine/input/key_code.h"

namespace engine {

class Event;
class EventListenerKeyboard;
class EventListenerTouchOneByOne;

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
    ~Layer() override;
    // A layer that filled the old visible size fills the new one.
    void onVisibleSizeChanged(const Size& oldSize, const Size& newSize) override;

    // Registers (or drops) this layer's touch listener.
    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchListener_ != nullptr; }
    void setSwallowsTouches(bool swallow);
    bool isSwallowsTouches() const { return swallowTouches_; }
    // Registers (or drops) this layer's keyboard listener (escape = back key).
    void setKeyboardEnabled(bool enabled);
    bool isKeyboardEnabled() const { return keyboardListener_ != nullptr; }

    // Return true from onTouchBegan to claim the touch; the other three then
    // come to this layer only.
    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);
    virtual void onTouchCancelled(Touch* touch, Event* event);
    virtual void onKeyPressed(KeyCode key, Event* event);
    virtual void onKeyReleased(KeyCode key, Event* event);

protected:
    Layer() = default;

private:
    EventListenerTouchOneByOne* touchListener_ = nullptr;
    EventListenerKeyboard* keyboardListener_ = nullptr;
    bool swallowTouches_ = true;
};

}  // namespace engine
