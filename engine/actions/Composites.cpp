// Composite actions; see Composites.h.
#include "engine/actions/Composites.h"

#include <algorithm>

namespace vm {

// ---- Sequence ----
Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> steps) {
    // Naming the vector type picks the other overload; passing the list on as it is would call
    // this one again.
    return create(std::vector<FiniteTimeAction*>(steps));
}
Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& steps) { return makeObject<Sequence>(steps); }

bool Sequence::init(const std::vector<FiniteTimeAction*>& steps) {
    duration_ = 0;
    for (FiniteTimeAction* s : steps) {
        if (!s) continue;  // a step whose create failed is skipped
        s->retain();
        steps_.push_back(s);
        duration_ += s->getDuration();
    }
    return true;
}

Sequence::~Sequence() {
    for (auto* s : steps_) s->release();
}

// Children are not started here: each is started when step() reaches it, so it begins from
// whatever state the earlier ones left.
void Sequence::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    current_ = 0;
    currentStarted_ = false;
}

// Runs as many steps as dt covers. With steps of 0.06 and 0.1 s and dt 0.1, the first returns
// about 0.04 and the second is stepped with that in the same frame. A remainder of 0 still goes on
// to the next step, so an instant action fires in the frame the step before it ends.
float Sequence::step(float dt) {
    float left = dt;
    while (current_ < steps_.size()) {
        FiniteTimeAction* s = steps_[current_];
        if (!currentStarted_) {
            s->startWithTarget(target_);
            currentStarted_ = true;
        }
        left = s->step(left);
        if (isCancelled()) return 0;  // a step's callback stopped us
        if (!s->isDone()) return 0;
        s->stop();
        ++current_;
        currentStarted_ = false;
    }
    done_ = true;
    return left;
}

// After the last step current_ equals the size and nothing is stopped twice: step() has stopped
// each one as it finished.
void Sequence::stop() {
    if (current_ < steps_.size() && currentStarted_) steps_[current_]->stop();
}

// ---- Spawn ----
Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> parts) {
    return makeObject<Spawn>(std::vector<FiniteTimeAction*>(parts));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& parts) {
    duration_ = 0;
    for (auto* p : parts) {
        if (!p) continue;
        p->retain();
        parts_.push_back(p);
        // The longest part sets the length: 0.2 and 0.5 give 0.5.
        duration_ = std::max(duration_, p->getDuration());
    }
    return true;
}

Spawn::~Spawn() {
    for (auto* p : parts_) p->release();
}

void Spawn::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    for (auto* p : parts_) p->startWithTarget(target);
}

float Spawn::step(float dt) {
    elapsed_ += dt;
    bool all = true;
    for (auto* p : parts_) {
        if (!p->isDone()) {
            p->step(dt);
            if (isCancelled()) return 0;
            if (p->isDone()) p->stop();
        }
        all = all && p->isDone();
    }
    if (!all) return 0;
    done_ = true;
    double left = elapsed_ - double(duration_);
    // Measured from the whole run, not from the parts' returns: 0.45 elapsed plus dt 0.1 against a
    // duration of 0.5 leaves 0.05. Parts may finish up to kTimeEpsilon early, which would make the
    // difference slightly negative.
    return left > 0 ? float(left) : 0.0f;
}

void Spawn::stop() {
    for (auto* p : parts_)
        if (!p->isDone()) p->stop();
}

// ---- Repeat ----
Repeat* Repeat::create(FiniteTimeAction* inner, unsigned times) { return makeObject<Repeat>(inner, times); }

bool Repeat::init(FiniteTimeAction* inner, unsigned times) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    times_ = times;
    duration_ = inner->getDuration() * float(times);
    return true;
}

Repeat::~Repeat() {
    if (inner_) inner_->release();
}

void Repeat::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_count_ = 0;
    // Zero times: done at once with the inner action never started, so stop() leaves it alone and
    // step() returns the whole dt.
    if (times_ == 0) done_ = true;
    else inner_->startWithTarget(target);
}

float Repeat::step(float dt) {
    float left = dt;
    while (done_count_ < times_) {
        left = inner_->step(left);
        if (isCancelled()) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        // No restart after the last pass. With an inner action of 0.04 s and dt 0.1, two passes
        // finish and the third begins with about 0.02.
        if (++done_count_ < times_) inner_->startWithTarget(target_);
        // A zero-length inner action repeats all its times within one step.
    }
    done_ = true;
    return left;
}

void Repeat::stop() {
    if (!done_) inner_->stop();
}

// ---- RepeatForever ----
RepeatForever* RepeatForever::create(FiniteTimeAction* inner) { return makeObject<RepeatForever>(inner); }

bool RepeatForever::init(FiniteTimeAction* inner) {
    if (!inner) return false;
    inner_ = inner;
    inner_->retain();
    return true;
}

RepeatForever::~RepeatForever() {
    if (inner_) inner_->release();
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    inner_->startWithTarget(target);
}

float RepeatForever::step(float dt) {
    float left = dt;
    // At most a bounded number of passes per frame, so a zero-length inner
    // action cannot spin forever.
    for (int pass = 0; pass < 1000; ++pass) {
        left = inner_->step(left);
        if (isCancelled()) return 0;
        if (!inner_->isDone()) return 0;
        inner_->stop();
        inner_->startWithTarget(target_);
        if (left <= 0 || inner_->getDuration() <= 0) return 0;
    }
    // Reached only after 1000 passes with time still left: an inner action of 0.00001 s would fit
    // about 10,000 into 0.1 s, and the rest of the time is dropped.
    return 0;
}

void RepeatForever::stop() { inner_->stop(); }

}  // namespace vm

namespace vm {

// Steps not yet begun are shifted too, since a later MoveTo holds its end place from creation on.
void Sequence::shiftPlaces(const Vec2& by) {
    for (FiniteTimeAction* s : steps_) s->shiftPlaces(by);
}
void Spawn::shiftPlaces(const Vec2& by) {
    for (FiniteTimeAction* p : parts_) p->shiftPlaces(by);
}
void Repeat::shiftPlaces(const Vec2& by) {
    if (inner_) inner_->shiftPlaces(by);
}
void RepeatForever::shiftPlaces(const Vec2& by) {
    if (inner_) inner_->shiftPlaces(by);
}

}  // namespace vm
