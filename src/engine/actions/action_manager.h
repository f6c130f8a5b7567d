#pragma once
// Runs the actions of every node once per frame, in the order they were
// run on each node. It retains running actions; a finished action is
// stopped and released. Actions may be added or removed from inside an
// action's callbacks (new ones are first stepped in the next frame).

#include <cstddef>
#include <unordered_map>
#include <vector>

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    ActionManager() = default;
    ~ActionManager();
    ActionManager(const ActionManager&) = delete;
    ActionManager& operator=(const ActionManager&) = delete;

    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    std::size_t getNumberOfRunningActions() const;
    // Whether any action of a target that is not paused still runs (the next
    // frame may then look different).
    bool hasActiveActions() const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target;
        std::vector<Action*> actions;  // null: removed, swept after the frame
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    // Releases the target's actions with the tag (only the first when firstOnly).
    void removeTagged(int tag, Node* target, bool firstOnly);
    void sweep();

    std::vector<Entry*> entries_;  // in the order targets first got actions
    std::unordered_map<const Node*, Entry*> index_;
    bool updating_ = false;
};

}  // namespace engine
