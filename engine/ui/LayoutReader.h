// LayoutReader: builds widget trees from layout files (format in
// docs/formats/layout.md) and registers each loaded tree's timeline actions
// with LayoutActions under the file's name.
// Depends on: LayoutData, the widget classes, LayoutActions, base (FileUtils, AssetReport).
#pragma once
#include <string>

#include "engine/ui/LayoutData.h"

namespace vm {

class Widget;

class LayoutReader {
public:
    // The file's widget tree (autoreleased), or null with one warning naming
    // the file when it is missing or malformed. Pictures that cannot be
    // found leave their widget empty (one warning each).
    static Widget* createFromFile(const std::string& file);
    // The same from the file's text; `file` names it in messages and is the
    // name its actions are registered under.
    static Widget* createFromText(const std::string& text, const std::string& file);
    // A tree from parsed data; no actions are registered.
    static Widget* createFromData(const WidgetData& data);
};

}  // namespace vm
