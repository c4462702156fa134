// Scene, Layer and ColorLayer; see Scene.h and Layer.h.
#include "engine/scene/Layer.h"

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/QuadBuilder.h"

namespace vm {

// Sets up full-canvas nodes, which take the canvas size current when they are built and sit by
// their bottom-left corner. A colour layer keeps its fill in the node's own colour and opacity,
// which come back to draw already combined with the ancestors' tint.
bool Scene::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool Layer::init() {
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

bool ColorLayer::initWithColor(const Color4B& c) {
    Size s = Director::getInstance()->getWinSize();
    return initWithColor(c, s.width, s.height);
}

bool ColorLayer::initWithColor(const Color4B& c, float w, float h) {
    Layer::init();
    // Comes after the base init, which has just set the full canvas size.
    setContentSize(Size(w, h));
    setColor(Color3B{c.r, c.g, c.b});
    setOpacity(c.a);
    return true;
}

void ColorLayer::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    // The default fill has alpha 0 and costs no quad; children are visited separately and still
    // appear.
    if (opacity == 0 || !ctx.renderer) return;
    const Size& s = getContentSize();
    QuadCommand q = solidQuad(world, Rect(0, 0, s.width, s.height), color, opacity);
    q.source = this;
    ctx.renderer->drawQuad(q);
}

}  // namespace vm
