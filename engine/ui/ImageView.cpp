// ImageView: see ImageView.h.
#include "engine/ui/ImageView.h"

namespace vm {

// Shows one picture stretched over the widget's box, replacing it only once the new one has
// loaded.
bool ImageView::init(const std::string& image) {
    if (!Widget::init()) return false;
    loadTexture(image);  // a missing picture still makes the widget
    return true;
}

bool ImageView::loadTexture(const std::string& image) {
    // Loaded into a local first, so a failure leaves both the current picture and the widget's
    // size as they were.
    WidgetPicture next;
    if (!loadWidgetPicture(image, next)) return false;
    picture_ = std::move(next);
    if (sizeFollowsPicture()) setContentSize(picture_.size());
    return true;
}

void ImageView::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    const Size ps = picture_.size();
    drawWidgetPicture(ctx, world, picture_, Rect(Vec2(), ps), Rect(Vec2(), getContentSize()), color, opacity, this);
}

}  // namespace vm
