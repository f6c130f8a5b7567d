#pragma once
// Actions made of actions: one after another, together, repeated.
// They retain their parts.

#include <cstddef>
#include <vector>

#include "engine/actions/action.h"

namespace engine {

// Each part runs when the one before has finished; instant parts act at
// their moment. create(a, b, c) and create(a, b, c, nullptr) both work.
class Sequence : public ActionInterval {
public:
    template <typename... Actions>
    static Sequence* create(Actions... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    // Null entries are skipped.
    static Sequence* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Sequence* clone() const override;

private:
    std::vector<FiniteTimeAction*> parts_;
    std::vector<float> ends_;  // cumulative end times
    int current_ = -1;         // the part started last
    bool currentStopped_ = true;
    bool currentFinished_ = false;  // the current part has had update(1)
};

// All parts start together; lasts as long as the longest.
class Spawn : public ActionInterval {
public:
    template <typename... Actions>
    static Spawn* create(Actions... actions) {
        return createWithArray({static_cast<FiniteTimeAction*>(actions)...});
    }
    static Spawn* createWithArray(const std::vector<FiniteTimeAction*>& actions);
    ~Spawn() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Spawn* clone() const override;

private:
    std::vector<FiniteTimeAction*> parts_;
    std::vector<bool> finished_;
};

// times runs in a row.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);
    ~Repeat() override;

    void startWithTarget(Node* target) override;
    void update(float t) override;
    void stop() override;
    Repeat* clone() const override;

private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 1;
    unsigned done_ = 0;
    bool innerRunning_ = false;
};

// Never done; stops only when removed. Time left over at the end of one
// round carries into the next.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* action);
    ~RepeatForever() override;

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    RepeatForever* clone() const override;
    ActionInterval* getInnerAction() const { return inner_; }

private:
    ActionInterval* inner_ = nullptr;
};

}  // namespace engine
