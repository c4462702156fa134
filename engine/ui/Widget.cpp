// Widget: see Widget.h.
#include "engine/ui/Widget.h"

#include "engine/ui/LayoutActions.h"

namespace vm {

// Gives widgets a centred anchor, searches node trees by name, and reports the destruction of
// widgets that carry a layout file.
bool Widget::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    if (!layoutFile_.empty()) LayoutActions::instance().rootDestroyed(this);
}

Widget* Widget::findByName(const std::string& name) { return findWidgetByName(this, name); }

Widget* findWidgetByName(Node* root, const std::string& name) {
    if (!root) return nullptr;
    // A matching node that is not a Widget does not end the search; its children are still tried.
    if (root->getName() == name)
        if (auto* w = dynamic_cast<Widget*>(root)) return w;
    root->sortAllChildren();
    for (Node* child : root->getChildren())
        if (Widget* found = findWidgetByName(child, name)) return found;
    return nullptr;
}

}  // namespace vm
