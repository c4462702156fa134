// InputKind: see InputKind.h.
#include "engine/input/InputKind.h"

namespace vm::input {

namespace {
InputKind gLastKind = InputKind::Touch;
InputObserver gObserver;
}  // namespace

InputKind lastInputKind() { return gLastKind; }
void setLastInputKind(InputKind kind) { gLastKind = kind; }
void setInputObserver(InputObserver observer) { gObserver = std::move(observer); }

void noteInput(const InputRecord& r) {
    switch (r.type) {
        case InputRecord::Type::TouchBegan: gLastKind = InputKind::Touch; break;
        case InputRecord::Type::Key: gLastKind = InputKind::Keyboard; break;
        // A resting stick drifts; only the presses it makes count (the dispatcher notes them).
        case InputRecord::Type::PadButton: gLastKind = InputKind::Gamepad; break;
        default: break;
    }
    if (gObserver) gObserver(r);
}

}  // namespace vm::input
