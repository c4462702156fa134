// LoadingBar: a picture shown in part, percent 0-100 of its width from the
// left (or from the right). Values outside 0-100 are clamped.
// Depends on: Widget, WidgetPicture.
#pragma once
#include <string>

#include "engine/ui/LayoutData.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace vm {

class LoadingBar : public Widget {
public:
    VM_CREATE_FUNC(LoadingBar)
    static LoadingBar* create(const std::string& image, float percent = 100) {
        return makeObject<LoadingBar>(image, percent);
    }
    bool init() override { return Widget::init(); }
    bool init(const std::string& image, float percent);

    // Changes the bar picture; a missing name keeps the current one (false).
    bool loadTexture(const std::string& image);
    const std::string& getImageName() const { return picture_.name; }

    void setPercent(float percent);
    float getPercent() const { return percent_; }
    void setDirection(BarDirection d) { direction_ = d; }
    BarDirection getDirection() const { return direction_; }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    WidgetPicture picture_;
    float percent_ = 100;
    BarDirection direction_ = BarDirection::LeftToRight;
};

}  // namespace vm
