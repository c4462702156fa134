// ControllerDispatcher: gamepad input, delivered like keys: every listener
// of a running, visible node hears each button, front-most node first, and
// while a focus group is up the buttons that move and press its focus go to
// it instead. The left stick is turned into the four direction buttons here
// (a press past half way, a release back under a third), so a stick and a
// d-pad play the same and the hosts and tests inject plain values.
// Connected pads are counted (hot-plugging); listeners hear the count change.
#pragma once
#include <functional>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/input/ListenerList.h"

namespace vm {

class Node;

namespace padbutton {
constexpr int kNone = 0;
constexpr int kA = 1;
constexpr int kB = 2;
constexpr int kX = 3;
constexpr int kY = 4;
constexpr int kBack = 5;
constexpr int kStart = 6;
constexpr int kLeftShoulder = 7;
constexpr int kRightShoulder = 8;
constexpr int kUp = 9;
constexpr int kDown = 10;
constexpr int kLeft = 11;
constexpr int kRight = 12;
}  // namespace padbutton

class ControllerListener : public Ref {
public:
    VM_CREATE_FUNC(ControllerListener)
    bool init() { return true; }
    std::function<void(int button)> onButtonPressed;
    std::function<void(int button)> onButtonReleased;
    std::function<void(int connected)> onConnectionChanged;
};

class ControllerDispatcher {
public:
    static constexpr float kStickPress = 0.5f;
    static constexpr float kStickRelease = 0.33f;

    void addListener(ControllerListener* listener, Node* node);  // retained
    void removeListener(ControllerListener* listener);
    void removeListenersFor(Node* node);
    size_t listenerCount() const { return listeners_.size(); }

    void buttonPressed(int button);
    void buttonReleased(int button);
    // The left stick, each axis -1 (left, up) to 1 (right, down).
    void stickMoved(float x, float y);
    void controllerAdded(int deviceId);
    void controllerRemoved(int deviceId);
    int connectedCount() const { return static_cast<int>(devices_.size()); }

private:
    void press(int button, bool down);
    void deliver(const std::function<void(ControllerListener&)>& call);
    void stickAxis(float value, int negative, int positive, int& held);
    input::ListenerList<ControllerListener> listeners_;
    std::set<int> devices_;
    int stickX_ = padbutton::kNone;  // the direction the stick holds on each axis
    int stickY_ = padbutton::kNone;
};

}  // namespace vm
