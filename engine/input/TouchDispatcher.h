// TouchDispatcher: delivers touches to listeners with scene-graph priority:
// the front-most node in draw order is asked first. Listeners of nodes that
// are not in the running scene, or are hidden (themselves or an ancestor),
// get nothing. No touch is delivered while a scene transition runs.
//
// Hosts and tests inject touches in canvas coordinates between frames.
#pragma once
#include <map>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/input/ListenerList.h"
#include "engine/input/TouchListener.h"

namespace vm {

class Node;
class Touch;

class TouchDispatcher {
public:
    void addListener(TouchListener* listener, Node* node);  // retained
    void removeListener(TouchListener* listener);
    void removeListenersFor(Node* node);
    size_t listenerCount() const { return listeners_.size(); }
    std::vector<TouchListener*> listenersFor(const Node* node) const;

    void touchBegan(int id, Vec2 at);
    void touchMoved(int id, Vec2 at);
    void touchEnded(int id, Vec2 at);
    void touchCancelled(int id, Vec2 at);
    // Forgets every touch in progress without calling anyone.
    void cancelAll();
    bool isTouchActive(int id) const { return active_.count(id) != 0; }

    ~TouchDispatcher();

private:
    struct ActiveTouch {
        Touch* touch;                          // retained
        std::vector<TouchListener*> claimers;  // retained, in the order they claimed
    };
    enum class Phase { Moved, Ended, Cancelled };
    void deliver(int id, Vec2 at, Phase phase);

    input::ListenerList<TouchListener> listeners_;
    std::map<int, ActiveTouch> active_;
};

}  // namespace vm
