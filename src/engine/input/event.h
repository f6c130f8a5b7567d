#pragma once
// What a listener is given along with a touch or a key.

#include <vector>

#include "engine/input/key_code.h"

namespace engine {

class Node;
class Touch;

class Event {
public:
    enum class Type { TOUCH, KEYBOARD };
    enum class TouchCode { BEGAN, MOVED, ENDED, CANCELLED };

    explicit Event(Type type) : type_(type) {}
    Type getType() const { return type_; }
    // Keeps the remaining listeners from seeing this event.
    void stopPropagation() { stopped_ = true; }
    bool isStopped() const { return stopped_; }
    // The node of the listener being called (null for fixed-priority listeners).
    Node* getCurrentTarget() const { return target_; }
    void setCurrentTarget(Node* node) { target_ = node; }

private:
    Type type_;
    bool stopped_ = false;
    Node* target_ = nullptr;
};

class EventTouch : public Event {
public:
    EventTouch(TouchCode code, Touch* touch) : Event(Type::TOUCH), code_(code), touch_(touch) {}
    TouchCode getEventCode() const { return code_; }
    Touch* getTouch() const { return touch_; }

private:
    TouchCode code_;
    Touch* touch_;
};

class EventKeyboard : public Event {
public:
    using KeyCode = engine::KeyCode;
    EventKeyboard(KeyCode key, bool pressed) : Event(Type::KEYBOARD), key_(key), pressed_(pressed) {}
    KeyCode getKeyCode() const { return key_; }
    bool isPressed() const { return pressed_; }

private:
    KeyCode key_;
    bool pressed_;
};

}  // namespace engine
