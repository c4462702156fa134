// Instant actions: run when reached, use no time.
#pragma once
#include <functional>

#include "engine/actions/Action.h"
#include "engine/base/Geometry.h"

namespace vm {

// Calls a function. The function may remove the node (or the whole scene);
// the action system keeps everything alive until the call returns.
class CallFunction : public ActionInstant {
public:
    static CallFunction* create(std::function<void()> fn) { return makeObject<CallFunction>(std::move(fn)); }
    bool init(std::function<void()> fn) { fn_ = std::move(fn); return bool(fn_); }
    void execute() override { fn_(); }
private:
    std::function<void()> fn_;
};

// Calls a function with the node the action runs on.
class CallFunctionN : public ActionInstant {
public:
    static CallFunctionN* create(std::function<void(Node*)> fn) { return makeObject<CallFunctionN>(std::move(fn)); }
    bool init(std::function<void(Node*)> fn) { fn_ = std::move(fn); return bool(fn_); }
    void execute() override { fn_(target_); }
private:
    std::function<void(Node*)> fn_;
};

class Show : public ActionInstant {
public:
    VM_CREATE_FUNC(Show)
    bool init() { return true; }
    void execute() override;
};

class Hide : public ActionInstant {
public:
    VM_CREATE_FUNC(Hide)
    bool init() { return true; }
    void execute() override;
};

class Place : public ActionInstant {
public:
    static Place* create(const Vec2& p) { return makeObject<Place>(p); }
    bool init(const Vec2& p) { pos_ = p; return true; }
    void execute() override;
    void shiftPlaces(const Vec2& by) override { pos_ = pos_ + by; }
private:
    Vec2 pos_;
};

// Removes the node from its parent (with cleanup).
class RemoveSelf : public ActionInstant {
public:
    VM_CREATE_FUNC(RemoveSelf)
    bool init() { return true; }
    void execute() override;
};

}  // namespace vm
