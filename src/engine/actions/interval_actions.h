/*
 * Declares actions that change one node property over a duration, plus one that only takes up
 * time. The action is started on a node with startWithTarget, which must come before update
 * because the start values are not known at creation; update(t) then applies the progress. Classes
 * that share a property inherit update from a common base and differ in how the start and end
 * values are set up.
 */
#pragma once
// Actions over a duration: movement, scale, rotation, opacity, tint, delay.
// "To" actions read the node's value when they start; "By" actions add to it.

#include "engine/actions/action.h"
#include "engine/core/color.h"
#include "engine/core/geometry.h"

namespace engine {

class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    MoveBy* clone() const override;

protected:
    Vec2 delta_, start_, previous_;
};

// Does not override update, so the motion runs through MoveBy::update and the inherited fields.
// The end point is kept apart in end_ because the distance to it depends on where the node is at
// the start.
class MoveTo : public MoveBy {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    MoveTo* clone() const override;

private:
    Vec2 end_;
};

class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float s);
    static ScaleTo* create(float duration, float sx, float sy);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    ScaleTo* clone() const override;

protected:
    // The defaults describe no change: from 1 to 1 on both axes with a delta of 0.
    float startX_ = 1, startY_ = 1, endX_ = 1, endY_ = 1, deltaX_ = 0, deltaY_ = 0;
};

// Multiplies the scale the node has when the action starts.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float duration, float s);
    static ScaleBy* create(float duration, float sx, float sy);
    // Only the start differs from ScaleTo: a factor of 2 on a node at scale 1.5 aims for 3, and
    // the inherited update goes there.
    void startWithTarget(Node* target) override;
    ScaleBy* clone() const override;
};

// Degrees, clockwise. RotateTo takes the shorter way round.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateTo* clone() const override;

private:
    // With the shorter way round, going from 350 to 10 degrees is a delta of +20, not -340.
    float end_ = 0, start_ = 0, delta_ = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    RotateBy* clone() const override;

private:
    float delta_ = 0, start_ = 0;
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, std::uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    FadeTo* clone() const override;

protected:
    // FadeIn and FadeOut reuse these fields and FadeTo's startWithTarget and update unchanged.
    std::uint8_t to_ = 255, from_ = 255;
};

// To 255.
class FadeIn : public FadeTo {
public:
    static FadeIn* create(float duration);
    FadeIn* clone() const override;
};

// To 0.
class FadeOut : public FadeTo {
public:
    static FadeOut* create(float duration);
    FadeOut* clone() const override;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float duration, std::uint8_t r, std::uint8_t g, std::uint8_t b);
    static TintTo* create(float duration, const Color3B& color);
    void startWithTarget(Node* target) override;
    void update(float t) override;
    TintTo* clone() const override;

private:
    Color3B to_, from_;
};

class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float duration);
    // Empty because a delay touches nothing on the node; only its duration counts.
    void update(float) override {}
    DelayTime* clone() const override;
};

}  // namespace engine
