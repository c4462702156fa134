// BackdropSprite: a picture that always covers everything the window shows
// (Director::getCanvasBounds), centred and scaled up as needed, however the
// window is shaped or resized. Its parent must sit at the canvas origin
// unscaled (a screen's layer), as backdrops and dimming masks do.
#pragma once
#include <string>

#include "engine/scene/Sprite.h"

namespace vm {

class BackdropSprite : public Sprite {
public:
    static BackdropSprite* create(const std::string& file) { return makeObject<BackdropSprite>(file); }
    using Sprite::init;  // the plain sprite init stays visible beside this one
    bool init(const std::string& file) { return initWithFile(file); }
    // Fits itself to the bounds of the frame being drawn.
    void visit(DrawContext& ctx) override;
    // Where it goes and how much it grows to cover `bounds`.
    void coverBounds(const Rect& bounds);
};

}  // namespace vm
