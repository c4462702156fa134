// SpriteSheet: reads a texture packer's frame list (an XML property list)
// into named SpriteFrame values. Frame list formats 0 to 3 are understood:
//   0: x, y, width, height, offsetX, offsetY, originalWidth, originalHeight
//   1/2: frame, offset, sourceSize (+ rotated in 2; sourceColorRect is read
//        but only checked, the offset already says where the trim sits)
//   3: textureRect, spriteOffset, spriteSourceSize, textureRotated, aliases
// The texture is metadata.realTextureFileName, else textureFileName, else
// the sheet's own name with ".png"; only its bare file name is kept.
// Depends on: base/PropertyList, render/SpriteFrame.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/PropertyList.h"
#include "engine/render/SpriteFrame.h"

namespace vm {

struct SpriteSheet {
    std::string textureFile;  // bare file name
    Size textureSize;         // from metadata.size; zero when not given
    int format = 0;
    std::vector<std::pair<std::string, SpriteFrame>> frames;  // in file order, aliases included
};

struct SpriteSheetResult {
    std::optional<SpriteSheet> sheet;
    std::string error;
    bool ok() const { return sheet.has_value(); }
};

// `sheetName` is the frame list's file name (labels errors, default texture).
SpriteSheetResult parseSpriteSheet(const PlistValue& root, const std::string& sheetName);
SpriteSheetResult parseSpriteSheet(std::string_view xml, const std::string& sheetName);

// Strict readers of the packers' geometry strings: "{x,y}" and
// "{{x,y},{w,h}}", decimal numbers with optional spaces, nothing else.
std::optional<Vec2> parsePlistPoint(std::string_view text);
std::optional<Size> parsePlistSize(std::string_view text);
std::optional<Rect> parsePlistRect(std::string_view text);

// The part of a path after the last '/' or '\\' (asset names are bare).
std::string bareFileName(std::string_view path);

}  // namespace vm
