/*
 * Implements the timed, instant and composite actions that change a node tick by tick. Starting an
 * action resets its counters and lets onStart() capture the node's current values; each tick then
 * turns elapsed ticks into progress for update(). Sequence, Spawn and RepeatForever override
 * tick() to start and step their children on the same target. An action must be started before it
 * is ticked, because update() works on the target and start values stored then.
 */
#include <algorithm>
#include <cmath>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

namespace engine {

int ticksFor(float seconds) {
    // Written as a negated test so that NaN gives 0 ticks too, like zero and negative times.
    if (!(seconds > 0)) return 0;
    // 0.1f is slightly above 0.1, so times 60 it is just over 6 and a bare ceil would give 7;
    // taking off 0.001 first gives 6.
    return static_cast<int>(std::ceil(static_cast<double>(seconds) * 60.0 - 1e-3));
}

// ----------------------------------------------------------------------------------------------
// Action

void Action::startWithTarget(Node* target) {
    // Every run-time flag is cleared, so a finished action can be started again, as RepeatForever
    // does.
    target_ = target;
    elapsed_ = 0;
    done_ = false;
    stopped_ = false;
    onStart();
}

void Action::tick() {
    if (done_) return;
    ++elapsed_;
    // An instant action gets t = 1 on its first tick, which also avoids dividing by zero.
    float t = duration_ == 0 ? 1.0f : std::min(1.0f, static_cast<float>(elapsed_) / duration_);
    update(t);
    if (elapsed_ >= duration_) done_ = true;
}

// ----------------------------------------------------------------------------------------------
// Interval actions

Ptr<MoveTo> MoveTo::create(float s, Vec2 to) { return std::make_shared<MoveTo>(ticksFor(s), to); }
void MoveTo::onStart() { from_ = target_->getPosition(); }
void MoveTo::update(float t) {
    // The last step sets the exact target, so no rounding from the interpolation remains.
    if (t >= 1.0f) {
        target_->setPosition(to_);
        return;
    }
    target_->setPosition(from_.x + (to_.x - from_.x) * t, from_.y + (to_.y - from_.y) * t);
}

Ptr<ScaleTo> ScaleTo::create(float s, float scale) { return create(s, scale, scale); }
Ptr<ScaleTo> ScaleTo::create(float s, float sx, float sy) {
    return std::make_shared<ScaleTo>(ticksFor(s), sx, sy);
}
void ScaleTo::onStart() {
    fromX_ = target_->getScaleX();
    fromY_ = target_->getScaleY();
}
void ScaleTo::update(float t) {
    if (t >= 1.0f) {
        target_->setScaleX(toX_);
        target_->setScaleY(toY_);
        return;
    }
    target_->setScaleX(fromX_ + (toX_ - fromX_) * t);
    target_->setScaleY(fromY_ + (toY_ - fromY_) * t);
}

Ptr<ScaleBy> ScaleBy::create(float s, float factor) {
    return std::make_shared<ScaleBy>(ticksFor(s), factor);
}
// The target scale is known only at the start: factor 1.1 on a node at 0.5 aims for 0.55. A
// restart multiplies again from the scale reached.
void ScaleBy::onStart() {
    ScaleTo::onStart();
    toX_ = fromX_ * factor_;
    toY_ = fromY_ * factor_;
}

Ptr<RotateBy> RotateBy::create(float s, float degrees) {
    return std::make_shared<RotateBy>(ticksFor(s), degrees);
}
void RotateBy::onStart() { from_ = target_->getRotation(); }
void RotateBy::update(float t) { target_->setRotation(from_ + by_ * t); }

// Rounds to the nearest step, halves upwards: 255 to 0 at t = 0.5 gives 128. With t in [0, 1] the
// result stays between a and b.
static uint8_t lerp8(uint8_t a, uint8_t b, float t) {
    return static_cast<uint8_t>(std::lround(a + (static_cast<int>(b) - a) * t));
}

Ptr<TintTo> TintTo::create(float s, uint8_t r, uint8_t g, uint8_t b) {
    return std::make_shared<TintTo>(ticksFor(s), Color3B{r, g, b});
}
void TintTo::onStart() { from_ = target_->getColor(); }
void TintTo::update(float t) {
    target_->setColor({lerp8(from_.r, to_.r, t), lerp8(from_.g, to_.g, t), lerp8(from_.b, to_.b, t)});
}

Ptr<FadeTo> FadeTo::create(float s, uint8_t opacity) {
    return std::make_shared<FadeTo>(ticksFor(s), opacity);
}
void FadeTo::onStart() { from_ = target_->getOpacity(); }
void FadeTo::update(float t) { target_->setOpacity(lerp8(from_, to_, t)); }

Ptr<DelayTime> DelayTime::create(float s) { return std::make_shared<DelayTime>(ticksFor(s)); }

// ----------------------------------------------------------------------------------------------
// Instant and composite actions

Ptr<CallFunc> CallFunc::create(std::function<void()> fn) { return std::make_shared<CallFunc>(std::move(fn)); }
void CallFunc::update(float) {
    if (fn_) fn_();
}

static int sumTicks(const std::vector<ActionPtr>& v) {
    int n = 0;
    for (auto& a : v) n += a->durationTicks();
    return n;
}

static int maxTicks(const std::vector<ActionPtr>& v) {
    int n = 0;
    for (auto& a : v) n = std::max(n, a->durationTicks());
    return n;
}

// Null entries are dropped here, so the composites can use their children without checking; order
// is kept.
static std::vector<ActionPtr> withoutNulls(std::initializer_list<ActionPtr> list) {
    std::vector<ActionPtr> v;
    for (auto& a : list)
        if (a) v.push_back(a);
    return v;
}

Ptr<Sequence> Sequence::create(std::initializer_list<ActionPtr> actions) {
    return std::make_shared<Sequence>(withoutNulls(actions));
}
// The base class is initialised first, so the ticks are summed before the list is moved away.
Sequence::Sequence(std::vector<ActionPtr> actions) : Action(sumTicks(actions)), actions_(std::move(actions)) {}

void Sequence::onStart() {
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::tick() {
    if (done_) return;
    // Keep ourselves alive: a call-back may take this sequence off its node.
    bool steppedTimed = false;
    // One tick may run several steps: instant actions follow on at once, while at most one timed
    // action is stepped. With a 6-tick action, a call-back and another 6-tick action, the
    // call-back runs on tick 6 and the last action takes its first step on tick 7. A call-back
    // that stops the sequence ends the loop.
    while (current_ < actions_.size() && !stopped_) {
        ActionPtr a = actions_[current_];
        if (a->durationTicks() > 0 && steppedTimed) break;  // the next timed one starts next tick
        if (!currentStarted_) {
            a->startWithTarget(target_);
            currentStarted_ = true;
        }
        if (a->durationTicks() > 0) steppedTimed = true;
        a->tick();
        if (!a->isDone()) break;
        ++current_;
        currentStarted_ = false;
    }
    ++elapsed_;
    if (current_ >= actions_.size()) done_ = true;
}

Ptr<Spawn> Spawn::create(std::initializer_list<ActionPtr> actions) {
    return std::make_shared<Spawn>(withoutNulls(actions));
}
// Lasts as long as its longest child; shorter ones finish early and are not ticked again.
Spawn::Spawn(std::vector<ActionPtr> actions) : Action(maxTicks(actions)), actions_(std::move(actions)) {}

void Spawn::onStart() {
    for (auto& a : actions_) a->startWithTarget(target_);
}

void Spawn::tick() {
    if (done_) return;
    bool all = true;
    for (size_t i = 0; i < actions_.size() && !stopped_; ++i) {
        ActionPtr a = actions_[i];
        if (!a->isDone()) a->tick();
        all = all && a->isDone();
    }
    ++elapsed_;
    if (all) done_ = true;
}

Ptr<RepeatForever> RepeatForever::create(ActionPtr inner) {
    return std::make_shared<RepeatForever>(std::move(inner));
}
void RepeatForever::onStart() {
    if (inner_) inner_->startWithTarget(target_);
}
void RepeatForever::tick() {
    if (!inner_) {
        done_ = true;
        return;
    }
    // The local reference keeps the inner action alive through its own tick, whatever a call-back
    // does.
    ActionPtr keep = inner_;
    keep->tick();
    ++elapsed_;
    // The restart happens on the tick that ended the round, and its first step comes on the next,
    // so no tick is lost between rounds. An action stopped meanwhile is not restarted.
    if (keep->isDone() && !stopped_) keep->startWithTarget(target_);
}

// ----------------------------------------------------------------------------------------------
// Frame animation

Ptr<Animation> Animation::create(std::vector<Ptr<SpriteFrame>> frames, float delay) {
    auto a = std::make_shared<Animation>();
    a->frames = std::move(frames);
    a->delayPerUnit = delay;
    return a;
}

Ptr<Animate> Animate::create(Ptr<Animation> animation) {
    // Four frames at 0.1 s last 24 ticks; a null animation becomes an instant action that shows
    // nothing.
    int ticks = animation ? ticksFor(animation->delayPerUnit * animation->frames.size()) : 0;
    return std::make_shared<Animate>(ticks, std::move(animation));
}

void Animate::onStart() {
    shown_ = -1;
    // On a target that is not a sprite this is null, and update() then does nothing while the
    // ticks still count.
    sprite_ = dynamic_cast<Sprite*>(target_);
    if (sprite_) original_ = sprite_->getSpriteFrame();
}

void Animate::update(float t) {
    Sprite* sprite = sprite_;
    if (!sprite || !animation_ || animation_->frames.empty()) return;
    int n = static_cast<int>(animation_->frames.size());
    if (t >= 1.0f && animation_->restoreOriginalFrame && original_) {
        sprite->setSpriteFrame(original_);
        return;
    }
    // Frame k shows from tick k * duration / n on; frame 0 is shown from the first tick.
    int index = duration_ == 0 ? n - 1 : std::min(n - 1, elapsed_ * n / duration_);
    // The frame is set only when the index changes. With 4 frames over 24 ticks, tick 6 switches
    // to frame 1, and tick 24 would give 4 but is held at 3.
    if (index != shown_) {
        shown_ = index;
        sprite->setSpriteFrame(animation_->frames[static_cast<size_t>(index)]);
    }
}

}  // namespace engine
