/*
 * Builds the block symbols as distance shapes around a centre, with proportions given as fractions
 * of the size s. Polygon marks are grown a little with offset, which softens their corners, and an
 * unknown name throws instead of giving an empty shape.
 */
#include "art/Marks.h"

#include <stdexcept>

namespace ag {

Sdf markShape(const std::string& name, float cx, float cy, float s) {
    if (name == "dot") return circle(cx, cy, 0.34f * s);
    // The corner radius equals the half thickness, so the ends are fully round.
    if (name == "bar") return roundRect(cx, cy, 0.5f * s, 0.15f * s, 0.15f * s);
    if (name == "column") return roundRect(cx, cy, 0.15f * s, 0.5f * s, 0.15f * s);
    // The corners lie 0.46 s from the centre but the sides only 0.23 s, so the triangle is shifted
    // to look centred.
    if (name == "triangle") return offset(polygon(regularPolygon(cx, cy + 0.07f * s, 0.46f * s, 3)), 0.06f * s);
    if (name == "diamond") return offset(polygon(regularPolygon(cx, cy, 0.46f * s, 4)), 0.05f * s);
    if (name == "ring") return ring(cx, cy, 0.33f * s, 0.11f * s);
    if (name == "square") return roundRect(cx, cy, 0.32f * s, 0.32f * s, 0.08f * s);
    if (name == "plus")
        return unite(roundRect(cx, cy, 0.5f * s, 0.14f * s, 0.07f * s), roundRect(cx, cy, 0.14f * s, 0.5f * s, 0.07f * s));
    if (name == "star") return offset(polygon(starPoints(cx, cy + 0.03f * s, 0.52f * s, 0.23f * s, 5)), 0.03f * s);
    if (name == "cross")
        return rotated(unite(roundRect(cx, cy, 0.5f * s, 0.13f * s, 0.07f * s), roundRect(cx, cy, 0.13f * s, 0.5f * s, 0.07f * s)), cx, cy, 45);
    if (name == "pair") return unite(circle(cx - 0.26f * s, cy, 0.17f * s), circle(cx + 0.26f * s, cy, 0.17f * s));
    // Both strokes end at (cx, cy + 0.2 s), which makes the joint seamless and the mark point
    // down.
    if (name == "chevron")
        return unite(capsule(cx - 0.38f * s, cy - 0.2f * s, cx, cy + 0.2f * s, 0.12f * s),
                     capsule(cx, cy + 0.2f * s, cx + 0.38f * s, cy - 0.2f * s, 0.12f * s));
    throw std::runtime_error("unknown mark '" + name + "'");
}

}  // namespace ag
