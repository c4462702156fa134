// TouchDispatcher: see TouchDispatcher.h.
#include "engine/input/TouchDispatcher.h"

#include <algorithm>

#include "engine/input/InputDispatch.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/InputKind.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace vm {

namespace input {

// Gives each touch to the listeners that claim it, and builds the front-to-back node list used for
// dispatch and focus. collect() lists a node after its children of negative z and before the
// others, and the list is then reversed. touchBegan() asks listeners in that order and stores the
// claimers under the touch id; later phases reach only them, through deliver(). An entry in
// active_ owns one reference to its touch and one to each claimer, given back when the touch ends,
// is cancelled or is forgotten.
static void collect(Node* n, std::vector<Node*>& out) {
    if (!n->isVisible()) return;
    n->sortAllChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], out);
    if (n->inputListenerCount > 0) out.push_back(n);
    for (; i < kids.size(); ++i) collect(kids[i], out);
}

// With listeners on a parent P and its children A (z -1) and B (z 0), collect() gives A, P, B and
// the result is B, P, A.
std::vector<Node*> listenerNodesFrontToBack() {
    std::vector<Node*> out;
    Director* d = Director::getInstance();
    if (Scene* s = d->getRunningScene()) collect(s, out);
    std::reverse(out.begin(), out.end());
    return out;
}

void forgetNode(Node* node) {
    if (!Director::exists()) return;
    Director::getInstance()->getTouchDispatcher().removeListenersFor(node);
    Director::getInstance()->getKeyboardDispatcher().removeListenersFor(node);
    Director::getInstance()->getControllerDispatcher().removeListenersFor(node);
    Director::getInstance()->getFocusNavigator().forget(node);
}

}  // namespace input

// active_ holds raw pointers, so the references it owns must be released by hand before the map
// goes.
TouchDispatcher::~TouchDispatcher() { cancelAll(); }

void TouchDispatcher::addListener(TouchListener* l, Node* node) { listeners_.add(l, node); }

void TouchDispatcher::removeListener(TouchListener* l) {
    // A touch it claimed goes on without it.
    listeners_.remove(l, [this](TouchListener* dead) {
        for (auto& [id, t] : active_) {
            // Each active touch holds its own reference to a claimer, so one is released per
            // touch. A touch left without claimers stays active until it ends.
            auto c = std::find(t.claimers.begin(), t.claimers.end(), dead);
            if (c != t.claimers.end()) {
                t.claimers.erase(c);
                dead->release();
            }
        }
    });
}

void TouchDispatcher::removeListenersFor(Node* node) {
    // Walks a copy, because removeListener() changes the list being read.
    for (TouchListener* l : listeners_.of(node)) removeListener(l);
}

std::vector<TouchListener*> TouchDispatcher::listenersFor(const Node* node) const { return listeners_.of(node); }

void TouchDispatcher::touchBegan(int id, Vec2 at) {
    input::noteInput({input::InputRecord::Type::TouchBegan, id, false, at});
    if (active_.count(id)) deliver(id, at, Phase::Cancelled);  // a stale touch with the same id
    Director* d = Director::getInstance();
    // Tested after the stale touch is cancelled, so the old one is closed even when the new one is
    // refused.
    if (d->isInTransition() || !d->getRunningScene()) return;
    Touch* touch = Touch::create(id, at);
    touch->retain();
    ActiveTouch entry{touch, {}};
    // Ask front to back; several listeners on one node: the one added last
    // is asked first.
    for (TouchListener* l : listeners_.frontToBack(true)) {
        if (!listeners_.attached(l) || !l->isEnabled() || !l->onTouchBegan) continue;
        TouchEvent ev;
        if (!l->onTouchBegan(touch, &ev)) continue;
        // The removal clean-up searches active_, which does not hold this entry yet, so the claim
        // has to be dropped here.
        if (!listeners_.nodeOf(l)) continue;  // removed itself while claiming
        l->retain();
        entry.claimers.push_back(l);
        // Only a listener that claimed the touch can stop the search; those in front that claimed
        // earlier keep their claim.
        if (l->isSwallowTouches() || ev.isStopped()) break;
    }
    if (entry.claimers.empty()) {
        touch->release();
        return;
    }
    active_[id] = std::move(entry);
}

void TouchDispatcher::touchMoved(int id, Vec2 at) {
    input::noteInput({input::InputRecord::Type::TouchMoved, id, false, at});
    deliver(id, at, Phase::Moved);
}

void TouchDispatcher::touchEnded(int id, Vec2 at) {
    input::noteInput({input::InputRecord::Type::TouchEnded, id, false, at});
    deliver(id, at, Phase::Ended);
}

void TouchDispatcher::touchCancelled(int id, Vec2 at) {
    input::noteInput({input::InputRecord::Type::TouchCancelled, id, false, at});
    deliver(id, at, Phase::Cancelled);
}

void TouchDispatcher::deliver(int id, Vec2 at, Phase phase) {
    auto it = active_.find(id);
    if (it == active_.end()) return;
    Touch* touch = it->second.touch;
    std::vector<TouchListener*> claimers = it->second.claimers;
    // Either way `claimers` owns one reference each, released at the end. For a final phase the
    // entry goes before the callbacks, so they find the id free.
    if (phase != Phase::Moved) {
        active_.erase(it);  // the claimers' references now belong to `claimers`
    } else {
        // A callback may remove a listener, which releases the entry's reference at once; this
        // extra one keeps the pointer valid through the loop.
        for (TouchListener* l : claimers) l->retain();
    }
    // Moved before the callbacks so that they see the new delta: from (10, 10) to (15, 12) it is
    // (5, 2).
    touch->moveTo(at);
    for (TouchListener* l : claimers) {
        if (!listeners_.attached(l) || !l->isEnabled()) continue;
        TouchEvent ev;
        if (phase == Phase::Moved && l->onTouchMoved) l->onTouchMoved(touch, &ev);
        if (phase == Phase::Ended && l->onTouchEnded) l->onTouchEnded(touch, &ev);
        if (phase == Phase::Cancelled && l->onTouchCancelled) l->onTouchCancelled(touch, &ev);
        if (ev.isStopped()) break;
    }
    for (TouchListener* l : claimers) l->release();
    if (phase != Phase::Moved) touch->release();
}

void TouchDispatcher::cancelAll() {
    // Emptied before the releases, so whatever a release sets off finds no active touch.
    auto old = std::move(active_);
    active_.clear();
    for (auto& [id, t] : old) {
        for (TouchListener* l : t.claimers) l->release();
        t.touch->release();
    }
}

}  // namespace vm
