// SubtreePause: freezes one part of the running scene. The updates, timers
// and actions of a node and of everything under it stop (animations and
// particle emitters with them, as they run on their own updates) and go on
// from where they were when resumed; one spared subtree keeps running (the
// dialog that paused the rest). Nodes are not hidden or changed otherwise.
// Pauses nest: each pause is held until its own resume, a node runs again
// only once no pause covers it any more, and a node added (or an action or
// timer started) under a frozen subtree is frozen with it.
#pragma once

namespace vm {

class Node;

// Pauses `root` and its descendants (a clipping node's stencil included),
// except `spared` and what lies under it. The pause holds `root` until the
// matching resumeSubtree.
void pauseSubtree(Node* root, const Node* spared = nullptr);
// Ends one pause made with the same `root` and `spared`, then resumes the
// running nodes of the subtree that no other pause covers; a node that has
// left the scene stays held until it enters again. Nothing without a pause.
void resumeSubtree(Node* root, const Node* spared = nullptr);
// How many pauses cover `node` (it or an ancestor paused, and not spared).
int pausesOver(const Node* node);

}  // namespace vm
