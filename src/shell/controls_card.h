#pragma once
// The help panel's controls card: the desktop keys, each key drawn as a
// jelly key cap beside what it does, on the same board frame and under the
// same kind of title as the item pages.
//
// Ownership: a node owning its frame, caps and labels as children; a child
// of the help panel's clipper while shown.

#include <vector>

#include "engine/core/node.h"

namespace engine {
class Label;
}

class ControlsCard : public engine::Node {
public:
    static constexpr const char* TITLE = "Controls";

    struct Row {
        std::vector<const char*> keys;  // key caps, in order
        const char* action;
    };
    // What the card shows, top to bottom.
    static const std::vector<Row>& rows();

    // Autoreleased; the size of a help page, anchor (0.5, 0.5).
    static ControlsCard* create();
    bool init() override;

    engine::Label* getTitle() const { return title; }
    // The action labels, one per row, in order.
    const std::vector<engine::Label*>& getActionLabels() const { return actionLabels; }

protected:
    ControlsCard() = default;

private:
    engine::Label* title = nullptr;
    std::vector<engine::Label*> actionLabels;
};
