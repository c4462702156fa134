// BackdropSprite: a picture that always covers everything the window shows
// (Director::getCanvasBounds), centred and scaled up as needed, however the
// window is shaped or resized. Its parent must be unscaled (a screen's
// layer, a dialog on it), as backdrops and dimming masks are; it may sit
// anywhere. BackdropLayer is the same for a plain colour.
#pragma once
#include <string>

#include "engine/scene/Layer.h"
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

// A colour filling everything the window shows, at every frame (the dimming
// behind a game's dialogs).
class BackdropLayer : public ColorLayer {
public:
    static BackdropLayer* create(const Color4B& color) { return makeObject<BackdropLayer>(color); }
    using ColorLayer::init;
    void visit(DrawContext& ctx) override;
};

}  // namespace vm
