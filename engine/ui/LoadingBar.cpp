// LoadingBar: see LoadingBar.h.
#include "engine/ui/LoadingBar.h"

#include <cmath>

namespace vm {

// Shows a share of one picture, cut from its left or right side. Loading swaps the picture,
// setPercent stores the share, and draw works out both rectangles afresh on each call.
bool LoadingBar::init(const std::string& image, float percent) {
    if (!Widget::init()) return false;
    loadTexture(image);  // a missing picture still makes the widget
    setPercent(percent);
    return true;
}

bool LoadingBar::loadTexture(const std::string& image) {
    // Loaded into a local because loadWidgetPicture clears its output before looking up the name;
    // a failure leaves picture_ untouched.
    WidgetPicture next;
    if (!loadWidgetPicture(image, next)) return false;
    picture_ = std::move(next);
    if (sizeFollowsPicture()) setContentSize(picture_.size());
    return true;
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both comparisons below and would otherwise be stored.
    if (std::isnan(percent)) percent = 0;
    percent_ = percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

void LoadingBar::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    const float f = percent_ / 100.0f;
    const Size ps = picture_.size();
    const Size cs = getContentSize();
    const float pw = ps.width * f, dw = cs.width * f;
    Rect part(0, 0, pw, ps.height), dest(0, 0, dw, cs.height);
    // At 25 percent, a 200 wide picture has pw 50, so its part starts at 150.
    if (direction_ == BarDirection::RightToLeft) {
        part.origin.x = ps.width - pw;
        dest.origin.x = cs.width - dw;
    }
    drawWidgetPicture(ctx, world, picture_, part, dest, color, opacity, this);
}

}  // namespace vm
