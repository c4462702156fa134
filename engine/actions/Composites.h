// Composite actions: Sequence (one after another, leftover time carried into
// the next step), Spawn (together), Repeat and RepeatForever.
#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"

namespace vm {

// Builds larger actions out of smaller ones: each composite retains its children, passes its own
// target on to them, drives them from its step() and stops them as they finish. Children are
// reached through the composite, not through the ActionManager, so start, stop and place shifts
// have to be handed down as well. Sequence, Spawn and Repeat are finite and can nest in one
// another; RepeatForever is not a FiniteTimeAction and cannot be a child of any of them.
class Sequence : public FiniteTimeAction {
public:
    static Sequence* create(std::initializer_list<FiniteTimeAction*> steps);
    static Sequence* create(const std::vector<FiniteTimeAction*>& steps);
    bool init(const std::vector<FiniteTimeAction*>& steps);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void shiftPlaces(const Vec2& by) override;
    ~Sequence() override;
private:
    std::vector<FiniteTimeAction*> steps_;  // retained
    size_t current_ = 0;
    // False between steps: the one at current_ has yet to get its startWithTarget().
    bool currentStarted_ = false;
};

class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(std::initializer_list<FiniteTimeAction*> parts);
    bool init(const std::vector<FiniteTimeAction*>& parts);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void shiftPlaces(const Vec2& by) override;
    ~Spawn() override;
private:
    std::vector<FiniteTimeAction*> parts_;
    // Total time since the start, from which the time left over is worked out.
    double elapsed_ = 0;
};

class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* inner, unsigned times);
    bool init(FiniteTimeAction* inner, unsigned times);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    void stop() override;
    void shiftPlaces(const Vec2& by) override;
    ~Repeat() override;
private:
    FiniteTimeAction* inner_ = nullptr;
    unsigned times_ = 0, done_count_ = 0;
};

class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* inner);
    bool init(FiniteTimeAction* inner);
    void startWithTarget(Node* target) override;
    float step(float dt) override;
    // Never done, so the manager does not drop it as finished; it runs until removed.
    bool isDone() const override { return false; }
    void stop() override;
    void shiftPlaces(const Vec2& by) override;
    ~RepeatForever() override;
private:
    FiniteTimeAction* inner_ = nullptr;
};

}  // namespace vm
