// ActionManager: see ActionManager.h.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"

namespace vm {

// Keeps one entry per target, found by node through entries_ and stepped in the order of order_,
// with a reference held on each listed action. addAction() starts an action and appends it;
// update() steps the actions and clears the slots of finished ones. While updating_ is set,
// removals only blank slots and raise needsCompact_, so the loop's indexes stay valid; compact()
// tidies up afterwards. Targets are not retained between updates, so targetDestroyed() has to be
// called before a node's memory goes.
ActionManager::Entry* ActionManager::find(const Node* target) const {
    auto it = entries_.find(target);
    return it == entries_.end() ? nullptr : it->second;
}

// A null action or target is ignored. `paused` counts only when this call creates the entry; a
// target already listed keeps its own state.
void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) return;
    action->retain();
    action->startWithTarget(target);
    Entry* e = find(target);
    if (!e) {
        e = new Entry;
        e->target = target;
        e->paused = paused;
        entries_[target] = e;
        order_.push_back(e);
    }
    if (updating_) {
        // Stepped from the next frame on; kept aside so this frame's loop
        // does not see it.
        action->retain();
        fresh_.push_back(action);
    }
    e->actions.push_back(action);
}

void ActionManager::removeAction(Action* action) {
    if (!action || !action->getTarget()) return;
    Entry* e = find(action->getTarget());
    if (!e) return;
    auto it = std::find(e->actions.begin(), e->actions.end(), action);
    if (it == e->actions.end()) return;
    // Marked before the release: if this action is the one being stepped, update() then skips its
    // stop() and a composite leaves its loop.
    action->markCancelled();
    *it = nullptr;
    // Safe while stepping: the update loop holds its own reference.
    action->release();
    needsCompact_ = true;
    if (!updating_) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) {
            // Only the first match goes. The return must follow at once, since outside update()
            // compact() may delete the entry this loop walks.
            removeAction(a);
            return;
        }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    for (Action*& a : e->actions) {
        if (!a) continue;
        Action* dead = a;
        a = nullptr;
        dead->markCancelled();
        dead->release();
    }
    needsCompact_ = true;
    if (!updating_) compact();
}

void ActionManager::targetDestroyed(Node* target) {
    Entry* e = find(target);
    if (!e) return;
    removeAllActionsFromTarget(target);
    if ((e = find(target))) {  // still listed: we are inside update()
        // Erasing the key lets a new node at the same address get an entry of its own; the null
        // target makes update() pass this one by until compact() deletes it.
        entries_.erase(target);
        e->target = nullptr;
    }
}

void ActionManager::removeAllActions() {
    // Copied first, because each removal outside update() may erase from order_. A null target
    // left by targetDestroyed() is simply not found.
    std::vector<Node*> targets;
    for (Entry* e : order_) targets.push_back(e->target);
    for (Node* t : targets) removeAllActionsFromTarget(t);
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    Entry* e = find(target);
    if (!e) return nullptr;
    for (Action* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    Entry* e = find(target);
    if (!e) return 0;
    return size_t(std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; }));
}

void ActionManager::shiftPlacesOf(const Node* target, const Vec2& by) {
    Entry* e = find(target);
    if (!e) return;
    for (Action* a : e->actions)
        if (a) a->shiftPlaces(by);
}

size_t ActionManager::totalRunningActions() const {
    size_t n = 0;
    for (Entry* e : order_) n += numberOfRunningActionsInTarget(e->target);
    return n;
}

void ActionManager::pauseTarget(Node* target) {
    // The flag lives in the entry: pausing a target without one has no effect, and the flag is
    // lost when compact() drops the entry.
    if (Entry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(Node* target) {
    if (Entry* e = find(target)) e->paused = false;
}

void ActionManager::update(float dt) {
    updating_ = true;
    // Targets may be added while stepping; iterate over the ones present now.
    size_t targetCount = order_.size();
    for (size_t ti = 0; ti < targetCount; ++ti) {
        Entry* e = order_[ti];
        if (!e->target || e->paused) continue;
        Node* target = e->target;
        target->retain();  // a callback may remove (and release) the target
        size_t actionCount = e->actions.size();
        for (size_t ai = 0; ai < actionCount && e->target; ++ai) {
            Action* a = e->actions[ai];
            if (!a) continue;
            // An action added this frame to a target later in order_ falls within that target's
            // actionCount, so the count alone would not hold it back.
            if (std::find(fresh_.begin(), fresh_.end(), a) != fresh_.end()) continue;
            a->retain();
            a->step(dt);
            bool finished = a->isDone() && !a->isCancelled();
            if (finished) {
                a->stop();
                // Remove it if it is still where it was (callbacks may have
                // removed it or everything of the target already).
                if (e->target && ai < e->actions.size() && e->actions[ai] == a) {
                    e->actions[ai] = nullptr;
                    a->release();
                    needsCompact_ = true;
                }
            }
            a->release();
            if (e->paused) break;  // a callback paused the target
        }
        // May be the last reference; updating_ is still true, so a targetDestroyed() call from
        // here leaves the entry for compact() to delete.
        target->release();
    }
    updating_ = false;
    for (Action* a : fresh_) a->release();
    fresh_.clear();
    if (needsCompact_) compact();
}

void ActionManager::compact() {
    needsCompact_ = false;
    for (auto it = order_.begin(); it != order_.end();) {
        Entry* e = *it;
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
        if (e->actions.empty() || !e->target) {
            // A destroyed target's key is already gone, and its address may belong to a newer
            // entry by now.
            if (e->target) entries_.erase(e->target);
            for (Action* a : e->actions) a->release();  // only for a destroyed target
            delete e;
            it = order_.erase(it);
        } else {
            ++it;
        }
    }
}

ActionManager::~ActionManager() {
    for (Entry* e : order_) {
        for (Action* a : e->actions)
            if (a) a->release();
        delete e;
    }
    for (Action* a : fresh_) a->release();
}

}  // namespace vm
