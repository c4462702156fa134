// LayoutData: a layout file as a plain, checked data tree (widgets and their
// properties, plus the file's timeline actions). No nodes are made here, so
// the parser can be tested and fuzzed alone; LayoutReader builds the nodes.
// The format is documented in docs/formats/layout.md.
// Depends on: base (Geometry), nlohmann::json (in the .cpp only).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/ui/TimelineData.h"

namespace vm {

enum class WidgetKind { Panel, Button, Image, AtlasLabel, Text, LoadingBar };
enum class TextAlign { Left, Center, Right };
enum class BarDirection { LeftToRight, RightToLeft };

struct WidgetData {
    WidgetKind kind = WidgetKind::Panel;
    std::string name;
    Vec2 position;
    Vec2 anchor;                // defaults by kind (panel 0,0; others 0.5,0.5)
    std::optional<Size> size;   // absent: the kind's natural size
    Vec2 scale{1, 1};
    float rotation = 0;
    uint8_t opacity = 255;
    bool visible = true;
    int zOrder = 0;
    int tag = -1;
    Color3B color;

    // panel
    std::optional<Color4B> backgroundColor;
    // button
    std::string normalImage, pressedImage, disabledImage;
    bool enabled = true;
    // image and loading bar
    std::string image;
    // atlas label
    std::string charMap;
    int cellWidth = 0, cellHeight = 0;
    char startChar = '0';
    std::string string;
    // text
    std::string text;
    std::string font = "DejaVuSans.ttf";
    float fontSize = 24;
    TextAlign align = TextAlign::Left;
    // loading bar
    float percent = 100;
    BarDirection direction = BarDirection::LeftToRight;

    std::vector<WidgetData> children;
};

struct LayoutData {
    WidgetData root;
    std::vector<TimelineData> actions;
};

// Limits of the format (also stated in the format document).
struct LayoutLimits {
    static constexpr size_t kMaxFileBytes = 4u << 20;
    static constexpr int kMaxDepth = 32;
    static constexpr int kMaxWidgets = 4096;
    static constexpr size_t kMaxNameBytes = 128;
    static constexpr size_t kMaxFileNameBytes = 256;
    static constexpr size_t kMaxTextBytes = 4096;
    static constexpr size_t kMaxLabelBytes = 256;
    static constexpr float kMaxCoordinate = 100000;
    static constexpr float kMaxScale = 1000;
    static constexpr size_t kMaxActions = 256;
    static constexpr size_t kMaxTracks = 4096;
    static constexpr size_t kMaxKeys = 4096;
    static constexpr double kMaxFrames = 36000;
    static constexpr double kMaxSeconds = 600;
};

struct LayoutParseResult {
    std::optional<LayoutData> layout;  // empty on any fault
    std::string error;                 // "path: what is wrong" when empty
    explicit operator bool() const { return layout.has_value(); }
};

// Parses and checks the text of a layout file. Never throws.
LayoutParseResult parseLayout(std::string_view text);

// Depth-first search (a widget before its children, children in order).
const WidgetData* findWidgetData(const WidgetData& root, const std::string& name);

}  // namespace vm
