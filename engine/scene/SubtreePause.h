// SubtreePause: freezes one part of the running scene. The updates, timers
// and actions of a node and of everything under it stop (animations and
// particle emitters with them, as they run on their own updates) and go on
// from where they were when resumed; one spared subtree keeps running (the
// dialog that paused the rest). Nodes are not hidden or changed otherwise.
#pragma once

namespace vm {

class Node;

// Pauses `root` and its descendants (a clipping node's stencil included),
// except `spared` and what lies under it.
void pauseSubtree(Node* root, const Node* spared = nullptr);
// Resumes the running nodes of `root`'s subtree, except under `spared`; a
// node that has left the scene stays held until it enters again.
void resumeSubtree(Node* root, const Node* spared = nullptr);

}  // namespace vm
