// WidgetPicture: one picture a widget draws, found by bare name: a frame of
// a loaded sprite sheet, or else an image file (TextureCache). A name that is
// neither leaves the picture empty; the cache's one warning names the file.
// Widgets draw whole pictures or parts of them (atlas cells, loading bars).
// Depends on: render (Texture, TextureCache, SpriteFrameCache), scene (Node, QuadBuilder).
#pragma once
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"

namespace vm {

struct DrawContext;

struct WidgetPicture {
    std::string name;         // as asked for ("" when none)
    RefPtr<Texture> texture;  // null when empty or missing
    SpriteFrame frame;

    bool empty() const { return !texture; }
    // The picture's untrimmed size; zero when empty.
    Size size() const { return texture ? frame.originalSize : Size(); }
};

// Loads `name` into `out` ("" clears it). False when the name was given and
// could not be found (the picture is then empty).
bool loadWidgetPicture(const std::string& name, WidgetPicture& out);
// Same for a picture made by the widget itself (rendered text).
void setWidgetPictureTexture(Texture* texture, WidgetPicture& out);

// Draws `part` of the picture (picture pixels, origin bottom-left, in the
// untrimmed picture) stretched over `dest` (the widget's local units).
void drawWidgetPicture(DrawContext& ctx, const AffineTransform& world, const WidgetPicture& picture,
                       const Rect& part, const Rect& dest, const Color3B& color, uint8_t opacity,
                       const void* source);

}  // namespace vm
