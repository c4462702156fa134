// ListenerList: the listeners of one kind of input (touch, keys, pad), each
// attached to a node, written once for the three dispatchers. It keeps them
// retained, counts them on their nodes (so the front-to-back walk finds
// those nodes) and gives the order of a delivery: front-most node first,
// the listeners of one node in the order asked. The order is handed out
// retained, as a listener may remove itself, others or its node while it
// is called; `attached` then tells whether it still is.
#pragma once
#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/input/InputDispatch.h"
#include "engine/scene/Node.h"

namespace vm::input {

// Listeners kept for one delivery, released when it is done.
template <class Listener>
class HeldListeners {
public:
    explicit HeldListeners(std::vector<Listener*> listeners) : listeners_(std::move(listeners)) {
        for (Listener* l : listeners_) l->retain();
    }
    ~HeldListeners() {
        for (Listener* l : listeners_) l->release();
    }
    HeldListeners(const HeldListeners&) = delete;
    HeldListeners& operator=(const HeldListeners&) = delete;
    auto begin() const { return listeners_.begin(); }
    auto end() const { return listeners_.end(); }

private:
    std::vector<Listener*> listeners_;
};

template <class Listener>
class ListenerList {
public:
    ListenerList() = default;
    ListenerList(const ListenerList&) = delete;
    ListenerList& operator=(const ListenerList&) = delete;
    ~ListenerList() {
        for (auto& b : bindings_) b.listener->release();
    }

    void add(Listener* l, Node* node) {
        if (!l || !node) return;
        l->retain();
        bindings_.push_back({l, node});
        ++node->inputListenerCount;
    }
    // Detaches `l`; false when it was not attached. The list's reference is
    // released last, after `beforeRelease` (the dispatcher's own clean-up).
    template <class Fn>
    bool remove(Listener* l, const Fn& beforeRelease) {
        auto it = std::find_if(bindings_.begin(), bindings_.end(), [l](const Binding& b) { return b.listener == l; });
        if (it == bindings_.end()) return false;
        --it->node->inputListenerCount;
        bindings_.erase(it);
        beforeRelease(l);
        l->release();
        return true;
    }
    bool remove(Listener* l) {
        return remove(l, [](Listener*) {});
    }
    template <class Fn>
    void removeFor(const Node* node, const Fn& beforeRelease) {
        for (Listener* l : of(node)) remove(l, beforeRelease);
    }
    void removeFor(const Node* node) {
        removeFor(node, [](Listener*) {});
    }

    // The listeners of `node`, in the order they were added.
    std::vector<Listener*> of(const Node* node) const {
        std::vector<Listener*> out;
        for (const auto& b : bindings_)
            if (b.node == node) out.push_back(b.listener);
        return out;
    }
    Node* nodeOf(const Listener* l) const {
        for (const auto& b : bindings_)
            if (b.listener == l) return b.node;
        return nullptr;
    }
    // Still attached, to a node in the running scene.
    bool attached(const Listener* l) const {
        const Node* node = nodeOf(l);
        return node && node->isRunning();
    }
    size_t size() const { return bindings_.size(); }

    // The order of a delivery: front-most node first; within a node the
    // listener added first, or with `lastAddedFirst` the one added last.
    HeldListeners<Listener> frontToBack(bool lastAddedFirst = false) const {
        std::vector<Listener*> order;
        for (Node* n : listenerNodesFrontToBack()) {
            std::vector<Listener*> mine = of(n);
            if (lastAddedFirst) std::reverse(mine.begin(), mine.end());
            order.insert(order.end(), mine.begin(), mine.end());
        }
        return HeldListeners<Listener>(std::move(order));
    }

private:
    struct Binding {
        Listener* listener;
        Node* node;
    };
    std::vector<Binding> bindings_;
};

}  // namespace vm::input
