/*
 * Steps the running actions once per update, grouped by node in heap-allocated entries that index_
 * finds by target. The manager holds one reference on an action from addAction until it finishes
 * or is removed. Callbacks run during a step may add or remove actions, so removal only nulls
 * slots or clears an entry's target; sweep does the erasing, at once outside update and after the
 * pass inside it.
 */
#include "engine/actions/action_manager.h"

#include <algorithm>

#include "engine/actions/action.h"
#include "engine/core/node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = index_.find(target);
    return it == index_.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    Entry* e = find(target);
    // paused counts only when the node has no entry yet; a further action takes on the state the
    // entry already has.
    if (!e) {
        e = new Entry{target, {}, paused};
        entries_.push_back(e);
        index_[target] = e;
    }
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (Entry* e : entries_) {
        if (!e->target) continue;
        for (Action*& a : e->actions) {
            if (a == action) {
                a = nullptr;
                action->release();
                // sweep may delete e and shift entries_, so the loops must not go on after it.
                if (!updating_) sweep();
                return;
            }
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    // Unlinking the node now means that a callback which clears it and then runs a new action gets
    // a fresh entry, while the old one waits for sweep.
    index_.erase(target);
    e->target = nullptr;
    for (Action*& a : e->actions) {
        if (a) {
            Action* gone = a;
            a = nullptr;
            gone->release();
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) { removeTagged(tag, target, true); }

void ActionManager::removeAllActionsByTag(int tag, Node* target) { removeTagged(tag, target, false); }

void ActionManager::removeTagged(int tag, Node* target, bool firstOnly) {
    Entry* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (a && a->getTag() == tag) {
            Action* gone = a;
            a = nullptr;
            gone->release();
            if (firstOnly) break;
        }
    }
    if (!updating_) sweep();
}

void ActionManager::removeAllActions() {
    // Each removal may sweep and so change entries_, hence the copy of the targets first.
    std::vector<Node*> targets;
    for (Entry* e : entries_)
        if (e->target) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
    if (!updating_) sweep();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    const Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const Entry* e = find(target);
    if (!e) return 0;
    return std::size_t(
        std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

std::size_t ActionManager::getNumberOfRunningActions() const {
    std::size_t n = 0;
    for (const Entry* e : entries_)
        if (e->target) n += getNumberOfRunningActionsInTarget(e->target);
    return n;
}

bool ActionManager::hasActiveActions() const {
    for (const Entry* e : entries_) {
        if (!e->target || e->paused) continue;
        for (const Action* a : e->actions)
            if (a) return true;
    }
    return false;
}

void ActionManager::pauseTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Both sizes are taken before their loops, so actions added during the pass wait for the next
    // update: a node with 2 actions that gains a third steps 2 now. Indexing also survives vector
    // growth, which iterators would not.
    const std::size_t nEntries = entries_.size();
    for (std::size_t i = 0; i < nEntries; ++i) {
        Entry* e = entries_[i];
        if (!e->target || e->paused) continue;
        Node* target = e->target;
        target->retain();  // an action may remove (and so release) its own node
        const std::size_t n = e->actions.size();
        for (std::size_t j = 0; j < n && e->target; ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            // Keeps the action alive through its own step, where a callback may remove it and drop
            // the manager's reference.
            a->retain();
            a->step(dt);
            // Still ours (not removed by its own callbacks) and finished: retire it.
            if (e->target && j < e->actions.size() && e->actions[j] == a && a->isDone()) {
                e->actions[j] = nullptr;
                a->stop();
                a->release();
            }
            a->release();
        }
        target->release();
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    for (Entry* e : entries_) std::erase(e->actions, nullptr);
    std::erase_if(entries_, [this](Entry* e) {
        if (e->target && !e->actions.empty()) return false;
        // An entry whose target was cleared must leave index_ alone, since the node may already
        // have a newer entry there.
        if (e->target) index_.erase(e->target);
        delete e;
        return true;
    });
}

}  // namespace engine
