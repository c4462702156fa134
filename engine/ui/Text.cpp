// Text: see Text.h.
#include "engine/ui/Text.h"

#include "engine/render/Texture.h"

namespace vm {

// Turns a string into a texture and draws it as one picture. Each setter stores a changed value
// and calls redraw, which replaces the texture and the content size; draw only uses what redraw
// left.
bool Text::init(const std::string& text, const std::string& font, float fontSize) {
    if (!Widget::init()) return false;
    text_ = text;
    font_ = font.empty() ? kDefaultFontName : font;
    fontSize_ = fontSize > 0 ? fontSize : 24;
    redraw();
    return true;
}

void Text::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    redraw();
}

void Text::setFontName(const std::string& font) {
    std::string f = font.empty() ? kDefaultFontName : font;
    // Compared after the default is filled in, so an empty name causes no redraw when the default
    // font is already set.
    if (f == font_) return;
    font_ = f;
    redraw();
}

void Text::setFontSize(float size) {
    // The negated test refuses NaN as well as zero and negative sizes.
    if (!(size > 0) || size == fontSize_) return;
    fontSize_ = size;
    redraw();
}

void Text::setTextAlign(TextAlign align) {
    if (align == align_) return;
    align_ = align;
    redraw();
}

void Text::redraw() {
    RasterizedText r = rasterizeText(text_, font_, fontSize_, align_);
    if (r.width == 0 || r.height == 0) {
        // Dropping the texture keeps the former text from being drawn.
        setWidgetPictureTexture(nullptr, picture_);
        setContentSize(Size());
        return;
    }
    // White glyphs; the node colour tints them.
    std::vector<uint8_t> rgba(r.coverage.size() * 4, 255);
    // Coverage goes into the alpha byte: pixel 2 writes index 11.
    for (size_t i = 0; i < r.coverage.size(); ++i) rgba[i * 4 + 3] = r.coverage[i];
    Texture* t = Texture::createFromRGBA("text:" + text_.substr(0, 32), r.width, r.height, std::move(rgba));
    setWidgetPictureTexture(t, picture_);
    setContentSize(picture_.size());
}

void Text::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    const Size s = picture_.size();
    drawWidgetPicture(ctx, world, picture_, Rect(Vec2(), s), Rect(Vec2(), getContentSize()), color, opacity, this);
}

}  // namespace vm
