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

static void collect(Node* n, std::vector<Node*>& out) {
    if (!n->isVisible()) return;
    n->sortAllChildren();
    const auto& kids = n->getChildren();
    size_t i = 0;
    for (; i < kids.size() && kids[i]->getLocalZOrder() < 0; ++i) collect(kids[i], out);
    if (n->inputListenerCount > 0) out.push_back(n);
    for (; i < kids.size(); ++i) collect(kids[i], out);
}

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

TouchDispatcher::~TouchDispatcher() {
    cancelAll();
    for (auto& b : listeners_) b.listener->release();
}

void TouchDispatcher::addListener(TouchListener* l, Node* node) {
    if (!l || !node) return;
    l->retain();
    listeners_.push_back({l, node});
    ++node->inputListenerCount;
}

void TouchDispatcher::removeListener(TouchListener* l) {
    for (auto it = listeners_.begin(); it != listeners_.end(); ++it) {
        if (it->listener != l) continue;
        --it->node->inputListenerCount;
        TouchListener* dead = it->listener;
        listeners_.erase(it);
        for (auto& [id, t] : active_) {
            auto c = std::find(t.claimers.begin(), t.claimers.end(), dead);
            if (c != t.claimers.end()) {
                t.claimers.erase(c);
                dead->release();
            }
        }
        dead->release();
        return;
    }
}

void TouchDispatcher::removeListenersFor(Node* node) {
    std::vector<TouchListener*> mine = listenersFor(node);
    for (TouchListener* l : mine) removeListener(l);
}

std::vector<TouchListener*> TouchDispatcher::listenersFor(const Node* node) const {
    std::vector<TouchListener*> out;
    for (const auto& b : listeners_)
        if (b.node == node) out.push_back(b.listener);
    return out;
}

Node* TouchDispatcher::nodeOf(const TouchListener* l) const {
    for (const auto& b : listeners_)
        if (b.listener == l) return b.node;
    return nullptr;
}

void TouchDispatcher::touchBegan(int id, Vec2 at) {
    input::noteInput({input::InputRecord::Type::TouchBegan, id, false, at});
    if (active_.count(id)) deliver(id, at, Phase::Cancelled);  // a stale touch with the same id
    Director* d = Director::getInstance();
    if (d->isInTransition() || !d->getRunningScene()) return;
    Touch* touch = Touch::create(id, at);
    touch->retain();
    ActiveTouch entry{touch, {}};
    // Ask front to back. Retain what we call: callbacks may remove listeners
    // or whole nodes.
    std::vector<TouchListener*> order;
    for (Node* n : input::listenerNodesFrontToBack()) {
        auto ls = listenersFor(n);
        // Several listeners on one node: the one added last is asked first.
        for (auto it = ls.rbegin(); it != ls.rend(); ++it) order.push_back(*it);
    }
    for (TouchListener* l : order) l->retain();
    for (TouchListener* l : order) {
        Node* node = nodeOf(l);
        if (!node || !node->isRunning() || !l->isEnabled() || !l->onTouchBegan) continue;
        TouchEvent ev;
        if (!l->onTouchBegan(touch, &ev)) continue;
        if (!nodeOf(l)) continue;  // removed itself while claiming
        l->retain();
        entry.claimers.push_back(l);
        if (l->isSwallowTouches() || ev.isStopped()) break;
    }
    for (TouchListener* l : order) l->release();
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
    if (phase != Phase::Moved) {
        active_.erase(it);  // the claimers' references now belong to `claimers`
    } else {
        for (TouchListener* l : claimers) l->retain();
    }
    touch->moveTo(at);
    for (TouchListener* l : claimers) {
        Node* node = nodeOf(l);
        if (!node || !node->isRunning() || !l->isEnabled()) continue;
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
    auto old = std::move(active_);
    active_.clear();
    for (auto& [id, t] : old) {
        for (TouchListener* l : t.claimers) l->release();
        t.touch->release();
    }
}

}  // namespace vm
