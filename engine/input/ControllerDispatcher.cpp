// ControllerDispatcher: see ControllerDispatcher.h.
#include "engine/input/ControllerDispatcher.h"

#include <algorithm>

#include "engine/input/FocusNavigator.h"
#include "engine/input/InputDispatch.h"
#include "engine/input/InputKind.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace vm {

void ControllerDispatcher::addListener(ControllerListener* l, Node* node) { listeners_.add(l, node); }

void ControllerDispatcher::removeListener(ControllerListener* l) { listeners_.remove(l); }

void ControllerDispatcher::removeListenersFor(Node* node) { listeners_.removeFor(node); }

void ControllerDispatcher::buttonPressed(int button) {
    // Noted before press() decides anything, so the record is made even for a button that is then
    // ignored or taken by the focus navigator.
    input::noteInput(input::InputRecord::pad(button, true));
    press(button, true);
}

void ControllerDispatcher::buttonReleased(int button) {
    input::noteInput(input::InputRecord::pad(button, false));
    press(button, false);
}

void ControllerDispatcher::press(int button, bool down) {
    if (button == padbutton::kNone) return;
    // Only a press switches the input kind; letting a button go leaves it as it was.
    if (down) input::setLastInputKind(input::InputKind::Gamepad);
    // The navigator is offered releases as well as presses, and ahead of the transition check in
    // deliver(); when it returns true, no listener hears the button.
    if (Director::getInstance()->getFocusNavigator().takePadButton(button, down)) return;
    deliver([button, down](ControllerListener& l) {
        auto& fn = down ? l.onButtonPressed : l.onButtonReleased;
        if (fn) fn(button);
    });
}

// Two thresholds keep a stick resting near one limit from chattering. From rest, 0.4 does nothing
// and 0.6 presses positive; back at 0.4 it stays held, and 0.3 releases it. A NaN fails every
// comparison, so held stays unchanged.
void ControllerDispatcher::stickAxis(float value, int negative, int positive, int& held) {
    int want = held;
    if (held == padbutton::kNone) {
        if (value <= -kStickPress) want = negative;
        if (value >= kStickPress) want = positive;
    } else if ((held == negative && value > -kStickRelease) || (held == positive && value < kStickRelease)) {
        want = padbutton::kNone;
        // A stick flung across between two reports, say -0.8 to 0.9, releases one direction and
        // presses the other in the same call.
        if (value <= -kStickPress) want = negative;
        if (value >= kStickPress) want = positive;
    }
    if (want == held) return;
    if (held != padbutton::kNone) press(held, false);
    held = want;
    if (held != padbutton::kNone) press(held, true);
}

void ControllerDispatcher::stickMoved(float x, float y) {
    input::InputRecord r;
    r.type = input::InputRecord::Type::PadStick;
    r.at = Vec2(x, y);
    input::noteInput(r);
    stickAxis(x, padbutton::kLeft, padbutton::kRight, stickX_);
    stickAxis(y, padbutton::kUp, padbutton::kDown, stickY_);
}

void ControllerDispatcher::controllerAdded(int id) {
    input::noteInput({input::InputRecord::Type::PadAdded, id, false, {}});
    // An id already in the set changes no count, so listeners are not told again.
    if (!devices_.insert(id).second) return;
    const int count = connectedCount();
    deliver([count](ControllerListener& l) {
        if (l.onConnectionChanged) l.onConnectionChanged(count);
    });
}

void ControllerDispatcher::controllerRemoved(int id) {
    input::noteInput({input::InputRecord::Type::PadRemoved, id, false, {}});
    if (devices_.erase(id) == 0) return;
    // A pad pulled out mid-press must not leave a direction held.
    if (devices_.empty()) {
        // The stick state is shared by all pads, so it is cleared only when the last one goes.
        // exchange empties the field before press() runs callbacks.
        if (stickX_ != padbutton::kNone) press(std::exchange(stickX_, padbutton::kNone), false);
        if (stickY_ != padbutton::kNone) press(std::exchange(stickY_, padbutton::kNone), false);
    }
    const int count = connectedCount();
    deliver([count](ControllerListener& l) {
        if (l.onConnectionChanged) l.onConnectionChanged(count);
    });
}

void ControllerDispatcher::deliver(const std::function<void(ControllerListener&)>& call) {
    // During a transition the event is dropped, not queued, while devices_ and the held directions
    // still change.
    if (Director::getInstance()->isInTransition()) return;
    for (ControllerListener* l : listeners_.frontToBack())
        if (listeners_.attached(l)) call(*l);
}

}  // namespace vm
