// SpriteFrame: one named picture inside a texture (a sprite-sheet frame, or a
// whole image file). Rects are in texture pixels with y down, as packers
// write them; a rotated frame is stored turned 90 degrees clockwise.
#pragma once
#include <string>

#include "engine/base/Geometry.h"

namespace vm {

struct SpriteFrame {
    std::string textureFile;  // bare file name of the texture image
    Rect rect;                // where the (possibly rotated) pixels are; size is the unrotated size
    bool rotated = false;
    Vec2 offset;              // centre offset of the trimmed picture inside its original size
    Size originalSize;        // untrimmed size: the sprite's content size
};

}  // namespace vm
