// TextAtlas: see TextAtlas.h.
#include "engine/ui/TextAtlas.h"

namespace vm {

// Draws a string as a row of cells cut from one grid picture. setProperty stores the map and cell
// size and then sets the string, and draw finds each character's cell by its distance from the
// start character.
bool TextAtlas::init(const std::string& string, const std::string& charMap, int cellWidth, int cellHeight,
                     char startChar) {
    if (!Widget::init()) return false;
    setProperty(string, charMap, cellWidth, cellHeight, startChar);
    return true;
}

void TextAtlas::setProperty(const std::string& string, const std::string& charMap, int cellWidth, int cellHeight,
                            char startChar) {
    loadWidgetPicture(charMap, map_);
    cellWidth_ = cellWidth > 0 ? cellWidth : 0;
    cellHeight_ = cellHeight > 0 ? cellHeight : 0;
    startChar_ = startChar;
    // Comes last because setString computes the content size from the cell size stored above.
    setString(string);
}

void TextAtlas::setString(const std::string& s) {
    string_ = s;
    // Counts bytes, so a multi-byte UTF-8 character takes several cells.
    setContentSize(Size(float(string_.size()) * float(cellWidth_), float(cellHeight_)));
}

void TextAtlas::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (map_.empty() || cellWidth_ <= 0 || cellHeight_ <= 0) return;
    const Size ps = map_.size();
    const int columns = int(ps.width) / cellWidth_;
    const int rows = int(ps.height) / cellHeight_;
    const long cells = long(columns) * rows;
    const float cw = float(cellWidth_), ch = float(cellHeight_);
    for (size_t i = 0; i < string_.size(); ++i) {
        const long index = long(static_cast<unsigned char>(string_[i])) - long(static_cast<unsigned char>(startChar_));
        // Also protects the division below: with no columns, cells is 0 and every index is
        // skipped.
        if (index < 0 || index >= cells) continue;
        // With 10 columns and start '0', ':' has index 10, giving column 0 of row 1.
        const int col = int(index % columns), row = int(index / columns);
        // Rows count downwards from the top; picture space has y up.
        const Rect part(float(col) * cw, ps.height - float(row + 1) * ch, cw, ch);
        drawWidgetPicture(ctx, world, map_, part, Rect(float(i) * cw, 0, cw, ch), color, opacity, this);
    }
}

}  // namespace vm
