// ScreenItems: what a player reads on a screen, by node bounds in canvas
// units: the buttons, numbers and lettering under a node (panels, strips and
// backgrounds are what they sit on and do not count), whether two of them
// overlap, and the symbol a button's picture shows. Header only, so a test
// linking the game's shared library alone can use it too.
#pragma once
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace screenitems {

inline vm::Rect worldBox(const vm::Node* node) {
    const vm::Size s = node->getContentSize();
    const vm::Vec2 corners[] = {{0, 0}, {s.width, 0}, {0, s.height}, {s.width, s.height}};
    float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
    for (vm::Vec2 c : corners) {
        const vm::Vec2 w = node->convertToWorldSpace(c);
        minX = std::min(minX, w.x), maxX = std::max(maxX, w.x);
        minY = std::min(minY, w.y), maxY = std::max(maxY, w.y);
    }
    return vm::Rect(minX, minY, maxX - minX, maxY - minY);
}

inline bool shown(const vm::Node* node) { return node->isVisibleInTree() && node->getDisplayedOpacity() > 0; }

struct Item {
    std::string name;
    vm::Rect box;
    const vm::Button* button = nullptr;
};

inline void collect(const vm::Node* root, std::vector<Item>& out) {
    if (!root->isVisible()) return;
    for (const vm::Node* child : root->getChildren()) {
        if (!shown(child)) continue;
        const auto* widget = dynamic_cast<const vm::Widget*>(child);
        if (const auto* button = dynamic_cast<const vm::Button*>(child)) {
            out.push_back({widget->getName(), worldBox(child), button});
            continue;
        }
        if (dynamic_cast<const vm::TextAtlas*>(child) || dynamic_cast<const vm::Text*>(child)) {
            out.push_back({widget->getName(), worldBox(child)});
        } else if (const auto* image = dynamic_cast<const vm::ImageView*>(child)) {
            const std::string& picture = image->getImageName();
            if (picture.rfind("txt_", 0) == 0 || picture.rfind("icon_", 0) == 0)
                out.push_back({widget->getName(), worldBox(child)});
        }
        collect(child, out);
    }
}

inline std::vector<Item> itemsUnder(const vm::Node* root) {
    std::vector<Item> items;
    if (root) collect(root, items);
    return items;
}

// A little slack: rounded pictures touch at their boxes' corners.
inline bool overlap(const vm::Rect& a, const vm::Rect& b, float slack = 4) {
    return a.minX() + slack < b.maxX() && b.minX() + slack < a.maxX() && a.minY() + slack < b.maxY() &&
           b.minY() + slack < a.maxY();
}

inline bool inside(const vm::Rect& inner, const vm::Rect& outer, float slack = 0.5f) {
    return inner.minX() >= outer.minX() - slack && inner.maxX() <= outer.maxX() + slack &&
           inner.minY() >= outer.minY() - slack && inner.maxY() <= outer.maxY() + slack;
}

inline std::string describe(const vm::Rect& r) {
    return "(" + std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) + ")-(" +
           std::to_string(int(r.maxX())) + "," + std::to_string(int(r.maxY())) + ")";
}

// Every pair of items whose boxes overlap, as "a (box) overlaps b (box)".
inline std::vector<std::string> overlaps(const std::vector<Item>& items) {
    std::vector<std::string> found;
    for (size_t i = 0; i < items.size(); ++i)
        for (size_t j = i + 1; j < items.size(); ++j)
            if (overlap(items[i].box, items[j].box))
                found.push_back(items[i].name + " " + describe(items[i].box) + " overlaps " + items[j].name + " " +
                                describe(items[j].box));
    return found;
}

// What each button does, by screen and name, as the screens wire them, and
// the symbol its picture must show for that.
inline const std::map<std::string, std::string> kSymbolForHandler = {
    {"game/btnprev", "home"},           {"game/btnreplay", "pause"},
    {"pause/btnplay", "play"},          {"pause/btnshare", "replay"},
    {"pause/btnhome", "home"},          {"pause/btnreplay", "leaderboard"},
    {"pause/btnmusic", "music"},        {"pause/btnsound", "sound"},
    {"over/btnplay", "leaderboard"},    {"over/btnreplay", "replay"},
    {"over/btnshare", "rate"},          {"over/btnrate", "rate"},
    {"over/btnleaderboard", "leaderboard"}, {"over/btnhome", "home"},
    {"over/btn_cross", "rate"},         {"guide/btn_jump", "skip"},
};

// "ui_btn_home_p.png" -> "home", "ui_replay_big.png" -> "replay", "music_1_1.png" -> "music".
inline std::string symbolOf(std::string picture) {
    picture = picture.substr(0, picture.rfind('.'));
    for (const std::string prefix : {"ui_btn_", "ui_"})
        if (picture.rfind(prefix, 0) == 0) picture = picture.substr(prefix.size());
    for (const std::string suffix : {"_p", "_d", "_big"})
        if (picture.size() > suffix.size() && picture.compare(picture.size() - suffix.size(), std::string::npos, suffix) == 0)
            picture.resize(picture.size() - suffix.size());
    if (picture.rfind("music", 0) == 0) return "music";
    if (picture.rfind("sound", 0) == 0) return "sound";
    return picture;
}

}  // namespace screenitems
