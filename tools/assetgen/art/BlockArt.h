// BlockArt: the coloured blocks (square and hex), the empty board cells and
// the drop shadows, and the shared "raised tile" look used for blocks
// elsewhere (menu icons, loading animation).
// Depends on: art/Canvas, art/Shapes, art/Marks.
#pragma once
#include <string>

#include "art/Canvas.h"
#include "art/Color.h"
#include "art/Shapes.h"

namespace ag {

// A raised, bevelled tile of `outer` shape (its bounds `box`, its vertical
// extent `top`..`bottom`) in `base` colour, with `mark` (may be empty) of
// `markSize` pixels centred on (cx, cy). `scale` scales bevel widths.
void paintTile(Canvas& c, const Sdf& outer, const Box& box, float top, float bottom, Color base,
               const std::string& mark, float cx, float cy, float markSize, float scale = 1.0f);

}  // namespace ag
