// Layer and ColorLayer: full-canvas nodes. Every game screen is a ColorLayer;
// dimming masks behind dialogs are too. Both sit at their position with
// their bottom-left corner (the anchor point is ignored for positioning).
#pragma once
#include "engine/scene/Node.h"

namespace vm {

class Layer : public Node {
public:
    VM_CREATE_FUNC(Layer)
    bool init() override;
};

class ColorLayer : public Layer {
public:
    static ColorLayer* create(const Color4B& color) { return makeObject<ColorLayer>(color); }
    static ColorLayer* create(const Color4B& color, float width, float height) {
        return makeObject<ColorLayer>(color, width, height);
    }
    bool init() override { return initWithColor(Color4B{0, 0, 0, 0}); }
    bool init(const Color4B& color) { return initWithColor(color); }
    bool init(const Color4B& color, float w, float h) { return initWithColor(color, w, h); }
    // Fills the visible canvas.
    virtual bool initWithColor(const Color4B& color);
    virtual bool initWithColor(const Color4B& color, float width, float height);
    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
    // The fill's colour and alpha are the layer's own: what sits on a dark or
    // transparent screen is neither darkened nor hidden by it.
    bool passesOwnTintToChildren() const override { return false; }
};

}  // namespace vm
