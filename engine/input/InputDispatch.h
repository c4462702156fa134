// Shared helpers of the input dispatchers.
#pragma once
#include <vector>

namespace vm {

class Node;

namespace input {
// Drops every listener attached to a node that is being destroyed.
void forgetNode(Node* node);
// Nodes of the running scene that have listeners, front-most first (reverse
// draw order), skipping invisible subtrees.
std::vector<Node*> listenerNodesFrontToBack();
}  // namespace input

}  // namespace vm
