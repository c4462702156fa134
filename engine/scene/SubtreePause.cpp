// SubtreePause: see SubtreePause.h.
#include "engine/scene/SubtreePause.h"

#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace vm {

namespace {

// One pause: its root is kept alive while the pause holds, so that no other
// node can take its address in the meantime.
struct Hold {
    RefPtr<Node> root;
    const Node* spared;
};

std::vector<Hold>& holds() {
    static std::vector<Hold> all;
    return all;
}

// Visits `n` and its subtree but `spared`, each with the node whose place in
// the tree stands for it: itself, or for a stencil (which has no parent) its
// clipping node.
template <class Visit>
void walk(Node* n, const Node* spared, const Visit& visit, const Node* place = nullptr) {
    if (!n || n == spared) return;
    visit(n, place ? place : n);
    if (auto* clip = dynamic_cast<ClippingNode*>(n)) walk(clip->getStencil(), spared, visit, clip);
    for (Node* c : n->getChildren()) walk(c, spared, visit);
}

// Whether `hold` covers `node`: the walk up from it meets the root before
// any spared node.
bool covers(const Hold& hold, const Node* node) {
    for (const Node* n = node; n; n = n->getParent()) {
        if (n == hold.spared) return false;
        if (n == hold.root.get()) return true;
    }
    return false;
}

}  // namespace

int pausesOver(const Node* node) {
    if (holds().empty() || !node) return 0;
    int n = 0;
    for (const Hold& h : holds())
        if (covers(h, node)) ++n;
    return n;
}

void pauseSubtree(Node* root, const Node* spared) {
    if (!root) return;
    holds().push_back(Hold{RefPtr<Node>(root), spared});
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    ActionManager& actions = Director::getInstance()->getActionManager();
    walk(root, spared, [&](Node* n, const Node*) {
        scheduler.pauseTarget(n);
        actions.pauseTarget(n);
    });
}

void resumeSubtree(Node* root, const Node* spared) {
    std::vector<Hold>& all = holds();
    auto it = all.end();
    for (auto h = all.begin(); h != all.end(); ++h)
        if (h->root.get() == root && h->spared == spared) it = h;
    if (it == all.end()) return;
    // The root stays alive through the walk even if this was its last hold.
    const RefPtr<Node> keep = it->root;
    all.erase(it);
    Scheduler& scheduler = Director::getInstance()->getScheduler();
    ActionManager& actions = Director::getInstance()->getActionManager();
    walk(root, spared, [&](Node* n, const Node* place) {
        if (!n->isRunning() || pausesOver(place) > 0) return;
        scheduler.resumeTarget(n);
        actions.resumeTarget(n);
    });
}

}  // namespace vm
