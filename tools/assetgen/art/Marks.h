// Marks: the small inner symbols that tell block colours apart without
// relying on hue (dot, bar, column, triangle, diamond, ring, square, plus,
// star, cross, pair, chevron).
// Depends on: art/Shapes.
#pragma once
#include <string>

#include "art/Shapes.h"

namespace ag {

// The mark `name` centred on (cx, cy), about `size` pixels across; throws
// on an unknown name.
Sdf markShape(const std::string& name, float cx, float cy, float size);

}  // namespace ag
