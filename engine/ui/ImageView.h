// ImageView: a widget that shows one picture, stretched over its box.
// Depends on: Widget, WidgetPicture.
#pragma once
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace vm {

class ImageView : public Widget {
public:
    VM_CREATE_FUNC(ImageView)
    static ImageView* create(const std::string& image) { return makeObject<ImageView>(image); }
    bool init() override { return Widget::init(); }
    bool init(const std::string& image);

    // Changes the picture ("" shows none). A name that cannot be found keeps
    // the current picture and returns false (one warning names it).
    bool loadTexture(const std::string& image);
    const std::string& getImageName() const { return picture_.name; }
    const WidgetPicture& getPicture() const { return picture_; }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    WidgetPicture picture_;
};

}  // namespace vm
