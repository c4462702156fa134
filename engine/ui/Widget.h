// Widget: the base of every layout widget: a node with a name that can find
// widgets by name anywhere below it. The root of a loaded layout also knows
// its file, so the file's timeline actions forget it when it is destroyed.
// Depends on: scene (Node).
#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace vm {

class Widget : public Node {
public:
    VM_CREATE_FUNC(Widget)
    bool init() override;
    ~Widget() override;

    // This widget, or the first widget below it with that name: depth-first,
    // a node before its children, children in drawing order (zOrder, then
    // the order they were added). Null when there is none.
    Widget* findByName(const std::string& name);
    template <class T>
    T* findByName(const std::string& name) {
        return dynamic_cast<T*>(findByName(name));
    }

    // Set by LayoutReader on the root of a loaded tree.
    void setLayoutFile(const std::string& file) { layoutFile_ = file; }
    const std::string& getLayoutFile() const { return layoutFile_; }

    // Pictured widgets (image, button, loading bar) take their picture's size
    // unless the layout gave one; a given size turns this off.
    void setSizeFollowsPicture(bool follow) { sizeFollowsPicture_ = follow; }
    bool sizeFollowsPicture() const { return sizeFollowsPicture_; }

private:
    std::string layoutFile_;
    bool sizeFollowsPicture_ = true;
};

// The same search starting at any node (the node itself included).
Widget* findWidgetByName(Node* root, const std::string& name);

}  // namespace vm
