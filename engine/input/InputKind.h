// InputKind: which kind of input the player used last (a finger or mouse,
// the keyboard, a gamepad), so help and focus show what fits it; and the
// input observer, which hears every input the dispatchers are given (the
// launcher records runs with it).
#pragma once
#include <functional>

#include "engine/base/Geometry.h"

namespace vm::input {

enum class InputKind { Touch, Keyboard, Gamepad };

struct InputRecord {
    enum class Type { TouchBegan, TouchMoved, TouchEnded, TouchCancelled, Key, PadButton, PadStick, PadAdded, PadRemoved };
    Type type = Type::Key;
    int code = 0;          // touch id, key code, pad button or device id
    bool pressed = false;  // keys and pad buttons
    Vec2 at;               // touch point; the stick's x and y
    static InputRecord key(int code, bool pressed) { return {Type::Key, code, pressed, {}}; }
    static InputRecord pad(int button, bool pressed) { return {Type::PadButton, button, pressed, {}}; }
    bool operator==(const InputRecord&) const = default;
};

InputKind lastInputKind();
void setLastInputKind(InputKind kind);

using InputObserver = std::function<void(const InputRecord&)>;
// One observer at a time; an empty function removes it.
void setInputObserver(InputObserver observer);
// Called by the dispatchers for each input they are given; also notes its kind.
void noteInput(const InputRecord& record);

}  // namespace vm::input
