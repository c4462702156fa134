// ActionManager: steps every running action once per frame, targets in the
// order they first got an action, each target's actions in the order they
// were run. Actions added during a step wait for the next frame. Removing
// actions or whole targets from inside a callback is safe: the target and
// the action being stepped are kept alive until the step returns.
#pragma once
#include "engine/base/Geometry.h"
#include <cstddef>
#include <unordered_map>
#include <vector>

namespace vm {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    // The node is being destroyed: forget it at once, even mid-update.
    void targetDestroyed(Node* target);
    ~ActionManager();
    Action* getActionByTag(int tag, const Node* target) const;
    size_t numberOfRunningActionsInTarget(const Node* target) const;
    size_t totalRunningActions() const;
    // The target moved by `by` (its screen was laid out again): its running
    // actions move it to places shifted alike.
    void shiftPlacesOf(const Node* target, const Vec2& by);
    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    void update(float dt);

private:
    struct Entry {
        Node* target = nullptr;
        std::vector<Action*> actions;  // retained
        bool paused = false;
    };
    Entry* find(const Node* target) const;
    void compact();

    std::vector<Entry*> order_;
    std::unordered_map<const Node*, Entry*> entries_;
    std::vector<Action*> fresh_;  // added while updating (retained)
    bool updating_ = false;
    bool needsCompact_ = false;
};

}  // namespace vm
