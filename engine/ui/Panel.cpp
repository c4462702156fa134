// Panel: see Panel.h.
#include "engine/ui/Panel.h"

#include "engine/scene/QuadBuilder.h"

namespace vm {

// Fills the content rectangle with one solid quad when a background is set, tinted by the colour
// and opacity passed to draw.
bool Panel::init() {
    setAnchorPoint(Vec2(0, 0));
    return true;
}

void Panel::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!background_ || !ctx.renderer) return;
    const Size& s = getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    // Multiplied before dividing, so the fraction is lost only once: 128 * 128 / 255 gives 64.
    uint8_t a = uint8_t(unsigned(background_->a) * opacity / 255);
    if (a == 0) return;
    Color3B c{uint8_t(unsigned(background_->r) * color.r / 255), uint8_t(unsigned(background_->g) * color.g / 255),
              uint8_t(unsigned(background_->b) * color.b / 255)};
    QuadCommand q = solidQuad(world, Rect(0, 0, s.width, s.height), c, a);
    q.source = this;
    ctx.renderer->drawQuad(q);
}

}  // namespace vm
