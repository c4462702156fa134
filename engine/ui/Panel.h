// Panel: a container widget; draws nothing unless it has a background
// colour, takes no touches. Its anchor is the bottom-left corner.
// Depends on: Widget.
#pragma once
#include <optional>

#include "engine/ui/Widget.h"

namespace vm {

class Panel : public Widget {
public:
    VM_CREATE_FUNC(Panel)
    bool init() override;

    void setBackgroundColor(const Color4B& c) { background_ = c; }
    void clearBackgroundColor() { background_.reset(); }
    const std::optional<Color4B>& getBackgroundColor() const { return background_; }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    std::optional<Color4B> background_;
};

}  // namespace vm
