// Text: a widget showing UTF-8 text drawn with a TrueType font into a
// texture of its own (redrawn when the text, font, size or alignment
// change). Its size is the drawn text's size; its colour is the text colour.
// Depends on: Widget, WidgetPicture, FontRasterizer, render (Texture).
#pragma once
#include <string>

#include "engine/ui/FontRasterizer.h"
#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace vm {

class Text : public Widget {
public:
    VM_CREATE_FUNC(Text)
    static Text* create(const std::string& text, const std::string& font = kDefaultFontName, float fontSize = 24) {
        return makeObject<Text>(text, font, fontSize);
    }
    bool init() override { return Widget::init(); }
    bool init(const std::string& text, const std::string& font, float fontSize);

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setFontName(const std::string& font);
    const std::string& getFontName() const { return font_; }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    void setTextAlign(TextAlign align);
    TextAlign getTextAlign() const { return align_; }
    void setTextColor(const Color3B& c) { setColor(c); }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    void redraw();

    std::string text_;
    std::string font_ = kDefaultFontName;
    float fontSize_ = 24;
    TextAlign align_ = TextAlign::Left;
    WidgetPicture picture_;
};

}  // namespace vm
