// SubtreePause: see SubtreePause.h.
#include "engine/scene/SubtreePause.h"

#include "engine/actions/ActionManager.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace vm {

namespace {

// Applies one visit to a node and then to what lies below it, stopping at the spared node, so
// pausing and resuming share the same route. The child lists are walked in place, so a visit must
// not add or remove children.
template <class Visit>
void walk(Node* n, const Node* spared, const Visit& visit) {
    if (!n || n == spared) return;
    visit(n);
    // The stencil is fetched separately from the children; a null one ends at the check above.
    if (auto* clip = dynamic_cast<ClippingNode*>(n)) walk(clip->getStencil(), spared, visit);
    for (Node* c : n->getChildren()) walk(c, spared, visit);
}

}  // namespace

void pauseSubtree(Node* root, const Node* spared) {
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    ActionManager& actions = Director::getInstance()->getActionManager();
    walk(root, spared, [&](Node* n) {
        scheduler.pauseTarget(n);
        actions.pauseTarget(n);
    });
}

void resumeSubtree(Node* root, const Node* spared) {
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    ActionManager& actions = Director::getInstance()->getActionManager();
    walk(root, spared, [&](Node* n) {
        if (!n->isRunning()) return;
        scheduler.resumeTarget(n);
        actions.resumeTarget(n);
    });
}

}  // namespace vm
