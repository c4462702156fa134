// QuadBuilder: turns a local rectangle plus a node's world transform and
// colour into the four corners of a QuadCommand (premultiplied colour).
#pragma once
#include "engine/render/Renderer.h"

namespace vm {

inline Color4B premultipliedColor(const Color3B& c, uint8_t opacity) {
    return Color4B{uint8_t(unsigned(c.r) * opacity / 255), uint8_t(unsigned(c.g) * opacity / 255),
                   uint8_t(unsigned(c.b) * opacity / 255), opacity};
}

inline QuadCommand solidQuad(const AffineTransform& world, const Rect& r, const Color3B& c, uint8_t opacity) {
    QuadCommand q;
    Color4B col = premultipliedColor(c, opacity);
    Vec2 pts[4] = {{r.minX(), r.minY()}, {r.maxX(), r.minY()}, {r.minX(), r.maxY()}, {r.maxX(), r.maxY()}};
    for (int i = 0; i < 4; ++i) {
        Vec2 w = world.apply(pts[i]);
        q.corners[i].x = w.x;
        q.corners[i].y = w.y;
        q.corners[i].color = col;
    }
    return q;
}

}  // namespace vm
