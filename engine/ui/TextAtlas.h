// TextAtlas: a number label drawn from a digit-map image, a grid of equal
// cells holding consecutive characters from a first character on (cells
// left to right, then row by row downwards). Every character of the string
// takes one cell's width; one without a cell in the map stays empty.
// Depends on: Widget, WidgetPicture.
#pragma once
#include <string>

#include "engine/ui/Widget.h"
#include "engine/ui/WidgetPicture.h"

namespace vm {

class TextAtlas : public Widget {
public:
    VM_CREATE_FUNC(TextAtlas)
    static TextAtlas* create(const std::string& string, const std::string& charMap, int cellWidth,
                             int cellHeight, char startChar) {
        return makeObject<TextAtlas>(string, charMap, cellWidth, cellHeight, startChar);
    }
    bool init() override { return Widget::init(); }
    bool init(const std::string& string, const std::string& charMap, int cellWidth, int cellHeight, char startChar);

    // A missing digit map still makes the label (it draws nothing).
    void setProperty(const std::string& string, const std::string& charMap, int cellWidth, int cellHeight,
                     char startChar);
    void setString(const std::string& s);
    const std::string& getString() const { return string_; }
    const std::string& getCharMapName() const { return map_.name; }
    int getCellWidth() const { return cellWidth_; }
    int getCellHeight() const { return cellHeight_; }
    char getStartChar() const { return startChar_; }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;

private:
    WidgetPicture map_;
    std::string string_;
    int cellWidth_ = 0, cellHeight_ = 0;
    char startChar_ = '0';
};

}  // namespace vm
