// Actions change a node over time. They are timed in whole ticks of 1/60 s: an action of d
// seconds ends on tick ceil(d x 60) after it starts (0.1 s is 6 ticks, 0.25 s is 15), with a
// tolerance so that float rounding never makes it a tick late. A call-back inside a sequence
// runs on the tick on which everything before it has ended.
#pragma once

#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ptr.h"

namespace engine {

class Sprite;

class Node;
class SpriteFrame;

int ticksFor(float seconds);  // Whole ticks that an action of this many seconds lasts

class Action {
public:
    virtual ~Action() = default;
    void startWithTarget(Node* target);               // Begin on a node (called by Node::runAction)
    virtual void tick();                              // One step of 1/60 s
    bool isDone() const { return done_; }             // Reached its end
    void markStopped() { stopped_ = true; }           // Taken off its node
    bool isStopped() const { return stopped_; }       // Taken off its node
    int durationTicks() const { return duration_; }   // Length in ticks (0 = instant)

protected:
    explicit Action(int ticks) : duration_(ticks) {}
    virtual void onStart() {}                         // Capture start values
    virtual void update(float t) {}                   // Apply progress t in [0, 1]

    Node* target_ = nullptr;
    int duration_ = 0;
    int elapsed_ = 0;
    bool done_ = false;
    bool stopped_ = false;
};

using ActionPtr = Ptr<Action>;

class MoveTo : public Action {
public:
    static Ptr<MoveTo> create(float seconds, Vec2 to);  // Move the position to a point
    MoveTo(int ticks, Vec2 to) : Action(ticks), to_(to) {}
protected:
    void onStart() override;
    void update(float t) override;
private:
    Vec2 from_, to_;
};

class ScaleTo : public Action {
public:
    static Ptr<ScaleTo> create(float seconds, float scale);           // Scale both axes to a value
    static Ptr<ScaleTo> create(float seconds, float sx, float sy);    // Scale each axis to a value
    ScaleTo(int ticks, float sx, float sy) : Action(ticks), toX_(sx), toY_(sy) {}
protected:
    void onStart() override;
    void update(float t) override;
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class ScaleBy : public ScaleTo {
public:
    static Ptr<ScaleBy> create(float seconds, float factor);  // Multiply the scale by a factor
    ScaleBy(int ticks, float factor) : ScaleTo(ticks, factor, factor), factor_(factor) {}
protected:
    void onStart() override;
private:
    float factor_;
};

class RotateBy : public Action {
public:
    static Ptr<RotateBy> create(float seconds, float degrees);  // Turn by an angle, clockwise
    RotateBy(int ticks, float degrees) : Action(ticks), by_(degrees) {}
protected:
    void onStart() override;
    void update(float t) override;
private:
    float from_ = 0, by_;
};

class TintTo : public Action {
public:
    static Ptr<TintTo> create(float seconds, uint8_t r, uint8_t g, uint8_t b);  // Tint to a colour
    TintTo(int ticks, Color3B to) : Action(ticks), to_(to) {}
protected:
    void onStart() override;
    void update(float t) override;
private:
    Color3B from_, to_;
};

class FadeTo : public Action {
public:
    static Ptr<FadeTo> create(float seconds, uint8_t opacity);  // Change opacity to a value
    FadeTo(int ticks, uint8_t to) : Action(ticks), to_(to) {}
protected:
    void onStart() override;
    void update(float t) override;
private:
    uint8_t from_ = 255, to_;
};

struct FadeIn {
    static Ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 255); }  // To opaque
};
struct FadeOut {
    static Ptr<FadeTo> create(float seconds) { return FadeTo::create(seconds, 0); }    // To clear
};

class DelayTime : public Action {
public:
    static Ptr<DelayTime> create(float seconds);  // Wait
    explicit DelayTime(int ticks) : Action(ticks) {}
};

class CallFunc : public Action {
public:
    static Ptr<CallFunc> create(std::function<void()> fn);  // Run a function once, instantly
    explicit CallFunc(std::function<void()> fn) : Action(0), fn_(std::move(fn)) {}
protected:
    void update(float t) override;
private:
    std::function<void()> fn_;
};

class Sequence : public Action {
public:
    static Ptr<Sequence> create(std::initializer_list<ActionPtr> actions);  // One after another
    explicit Sequence(std::vector<ActionPtr> actions);
    void tick() override;
protected:
    void onStart() override;
private:
    std::vector<ActionPtr> actions_;
    size_t current_ = 0;
    bool currentStarted_ = false;
};

class Spawn : public Action {
public:
    static Ptr<Spawn> create(std::initializer_list<ActionPtr> actions);  // All at once
    explicit Spawn(std::vector<ActionPtr> actions);
    void tick() override;
protected:
    void onStart() override;
private:
    std::vector<ActionPtr> actions_;
};

class RepeatForever : public Action {
public:
    static Ptr<RepeatForever> create(ActionPtr inner);  // Restart the inner action whenever it ends
    explicit RepeatForever(ActionPtr inner) : Action(0), inner_(std::move(inner)) {}
    void tick() override;
protected:
    void onStart() override;
private:
    ActionPtr inner_;
};

// Frames shown one after another, each for delayPerUnit seconds.
struct Animation {
    std::vector<Ptr<SpriteFrame>> frames;
    float delayPerUnit = 0.1f;
    bool restoreOriginalFrame = false;
    static Ptr<Animation> create(std::vector<Ptr<SpriteFrame>> frames, float delay);  // A frame list
};

class Animate : public Action {
public:
    static Ptr<Animate> create(Ptr<Animation> animation);  // Play an animation on a sprite
    Animate(int ticks, Ptr<Animation> animation) : Action(ticks), animation_(std::move(animation)) {}
protected:
    void onStart() override;
    void update(float t) override;
private:
    Ptr<Animation> animation_;
    Ptr<SpriteFrame> original_;
    Sprite* sprite_ = nullptr;  // the target as a sprite, found once at the start (nullptr: not one)
    int shown_ = -1;
};

}  // namespace engine
