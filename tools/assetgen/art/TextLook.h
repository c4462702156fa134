// TextLook: the game's lettering style (gradient fill, dark outline, soft
// drop shadow) applied to a line of text, and fitting such a line into a
// fixed box.
// Depends on: art/ArtContext, art/Canvas.
#pragma once
#include <string>

#include "art/ArtContext.h"
#include "art/Canvas.h"

namespace ag {

struct TextLook {
    float height = 48;       // font pixel height
    Color top{1, 1, 1, 1};   // fill at the top of the letters
    Color bottom{1, 1, 1, 1};
    Color outline{0, 0, 0, 0};  // alpha 0: no outline
    float outlineWidth = 0;
    float shadow = 0;        // drop-shadow offset in pixels (0: none)
    bool bold = true;
};

// The styled line, trimmed to its visible pixels.
Canvas styledText(const ArtContext& ctx, const std::string& text, const TextLook& look);
// Like styledText, shrunk (never enlarged) to fit maxW x maxH.
Canvas fittedText(const ArtContext& ctx, const std::string& text, const TextLook& look, int maxW, int maxH);
// Draws `src` centred on (cx, cy) of `dst`.
void drawCentered(Canvas& dst, const Canvas& src, float cx, float cy, float opacity = 1.0f);

// The look named in images.json ("gold", "cream", "white", "danger"...),
// at the given height.
TextLook namedLook(const ArtContext& ctx, const std::string& name, float height);

}  // namespace ag
