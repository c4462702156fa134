// Shapes: signed distance functions for the painters (circles, rounded
// boxes, polygons, stars, capsules, hexagons) and ways to combine them.
// Distances are in pixels of the canvas being drawn on.
// Depends on: art/Canvas (the Sdf type).
#pragma once
#include <vector>

#include "art/Canvas.h"

namespace ag {

struct Pt {
    float x, y;
};

Sdf circle(float cx, float cy, float r);
Sdf ellipse(float cx, float cy, float rx, float ry);
// Box centred on (cx, cy) with half sizes hw, hh and corner radius.
Sdf roundRect(float cx, float cy, float hw, float hh, float radius);
Sdf capsule(float ax, float ay, float bx, float by, float radius);
Sdf ring(float cx, float cy, float r, float halfWidth);
Sdf polygon(std::vector<Pt> pts);
// Regular polygon with `n` corners; `rotation` in degrees (0: a corner up).
std::vector<Pt> regularPolygon(float cx, float cy, float r, int n, float rotationDeg = 0);
std::vector<Pt> starPoints(float cx, float cy, float rOuter, float rInner, int n, float rotationDeg = 0);
// Pointy-top hexagon fitting a box of the given width and height.
std::vector<Pt> hexPoints(float cx, float cy, float width, float height);

Sdf unite(Sdf a, Sdf b);
Sdf intersect(Sdf a, Sdf b);
Sdf subtract(Sdf a, Sdf b);
Sdf offset(Sdf a, float r);  // grows by r (negative shrinks)
// Evaluates `a` in a frame rotated by `deg` (clockwise on screen) about (cx, cy).
Sdf rotated(Sdf a, float cx, float cy, float deg);
Sdf translated(Sdf a, float dx, float dy);

Box boundsOf(const std::vector<Pt>& pts, float pad = 2);
inline Box boxAround(float cx, float cy, float hw, float hh) { return {cx - hw, cy - hh, cx + hw, cy + hh}; }

}  // namespace ag
