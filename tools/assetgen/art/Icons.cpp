/*
 * Builds the button symbols as signed distance functions, negative inside, by joining and cutting
 * simple shapes. Measurements are fractions of the icon size around the given centre, with y
 * growing downwards, so an icon scales as a whole. The helpers for arcs, arrow heads and the
 * speaker return shapes that the name lookup combines into finished icons, and a name that matches
 * nothing throws.
 */
#include "art/Icons.h"

#include <cmath>
#include <stdexcept>

namespace ag {

namespace {

// An arc of a ring from angle a0 to a1 (degrees, 0 = right, clockwise on screen).
Sdf arc(float cx, float cy, float r, float halfWidth, float a0, float a1) {
    const float k = 3.14159265f / 180.0f;
    // The two end points are worked out once and captured, because the returned function runs for
    // many points.
    float ax = cx + r * std::cos(a0 * k), ay = cy + r * std::sin(a0 * k);
    float bx = cx + r * std::cos(a1 * k), by = cy + r * std::sin(a1 * k);
    return [=](float x, float y) {
        float ang = std::atan2(y - cy, x - cx) / k;
        // The angle is measured from a0 and wrapped into 0..360, so an arc may cross 0 or run past
        // 360. For 180 to 400, a point at 30 gives -150, wraps to 210 and lies within the sweep of
        // 220. This needs a1 >= a0.
        float t = ang - a0;
        while (t < 0) t += 360;
        while (t >= 360) t -= 360;
        if (t <= a1 - a0) return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth;
        // Outside the sweep the distance to the nearer end point counts, which gives the stroke
        // round ends.
        return std::min(std::hypot(x - ax, y - ay), std::hypot(x - bx, y - by)) - halfWidth;
    };
}

// A triangle pointing along dirDeg. The given point is not its very tip: the tip lies 0.5 s ahead
// of it and the base 0.3 s behind, before the small rounding. (px, py) is the direction turned by
// 90 degrees and spreads the base to 0.9 s.
Sdf arrowHead(float tipX, float tipY, float dirDeg, float s) {
    const float k = 3.14159265f / 180.0f;
    float dx = std::cos(dirDeg * k), dy = std::sin(dirDeg * k);
    float px = -dy, py = dx;
    return offset(polygon({{tipX + dx * s * 0.5f, tipY + dy * s * 0.5f},
                           {tipX - dx * s * 0.3f + px * s * 0.45f, tipY - dy * s * 0.3f + py * s * 0.45f},
                           {tipX - dx * s * 0.3f - px * s * 0.45f, tipY - dy * s * 0.3f - py * s * 0.45f}}),
                  s * 0.04f);
}

// One outline for the box and the cone: half height 0.14 s on the left, widening to 0.36 s at the
// right edge.
Sdf speaker(float cx, float cy, float s) {
    return offset(polygon({{cx - 0.42f * s, cy - 0.14f * s}, {cx - 0.22f * s, cy - 0.14f * s}, {cx + 0.02f * s, cy - 0.36f * s},
                           {cx + 0.02f * s, cy + 0.36f * s}, {cx - 0.22f * s, cy + 0.14f * s}, {cx - 0.42f * s, cy + 0.14f * s}}),
                  0.03f * s);
}

}  // namespace

Sdf iconShape(const std::string& name, float cx, float cy, float s) {
    float w = 0.09f * s;  // stroke half width
    if (name == "play") return offset(polygon({{cx - 0.26f * s, cy - 0.4f * s}, {cx + 0.42f * s, cy}, {cx - 0.26f * s, cy + 0.4f * s}}), 0.06f * s);
    if (name == "pause") return unite(roundRect(cx - 0.18f * s, cy, 0.1f * s, 0.38f * s, 0.05f * s), roundRect(cx + 0.18f * s, cy, 0.1f * s, 0.38f * s, 0.05f * s));
    // The arrow head sits on the start of the arc: -0.70 radians is about the -40 degrees given to
    // arc, so the two values must change together.
    if (name == "replay" || name == "rotate")
        return unite(arc(cx, cy, 0.34f * s, w, -40, 250), arrowHead(cx + 0.34f * s * std::cos(-0.70f), cy + 0.34f * s * std::sin(-0.70f), 40, 0.42f * s));
    // The door is cut from the walls before the roof is added. It reaches down to 0.44 s while the
    // walls end at 0.42 s, so no strip is left beneath the opening.
    if (name == "home")
        return unite(offset(polygon({{cx, cy - 0.46f * s}, {cx + 0.46f * s, cy - 0.04f * s}, {cx - 0.46f * s, cy - 0.04f * s}}), 0.04f * s),
                     subtract(roundRect(cx, cy + 0.16f * s, 0.3f * s, 0.26f * s, 0.04f * s), roundRect(cx, cy + 0.28f * s, 0.09f * s, 0.16f * s, 0.02f * s)));
    if (name == "share") {
        Pt a{cx + 0.3f * s, cy - 0.3f * s}, b{cx - 0.28f * s, cy}, c{cx + 0.3f * s, cy + 0.3f * s};
        return unite(unite(unite(circle(a.x, a.y, 0.14f * s), circle(b.x, b.y, 0.14f * s)), circle(c.x, c.y, 0.14f * s)),
                     unite(capsule(a.x, a.y, b.x, b.y, 0.05f * s), capsule(b.x, b.y, c.x, c.y, 0.05f * s)));
    }
    if (name == "rate") return offset(polygon(starPoints(cx, cy + 0.04f * s, 0.5f * s, 0.22f * s, 5)), 0.04f * s);
    // The bars stand on a common line at 0.38 s below the centre, as 0.14 + 0.24, -0.02 + 0.4 and
    // 0.22 + 0.16 show; changing a height means moving its centre too.
    if (name == "leaderboard")
        return unite(unite(roundRect(cx - 0.3f * s, cy + 0.14f * s, 0.12f * s, 0.24f * s, 0.03f * s), roundRect(cx, cy - 0.02f * s, 0.12f * s, 0.4f * s, 0.03f * s)),
                     roundRect(cx + 0.3f * s, cy + 0.22f * s, 0.12f * s, 0.16f * s, 0.03f * s));
    // The shaft stops at -0.25 s, just inside the head, whose base is at -0.19 s, so its round end
    // is hidden.
    if (name == "back")
        return unite(capsule(cx + 0.3f * s, cy, cx - 0.25f * s, cy, w), arrowHead(cx - 0.34f * s, cy, 180, 0.5f * s));
    if (name == "settings") {
        Sdf teeth = polygon(starPoints(cx, cy, 0.46f * s, 0.33f * s, 8, 22.5f));
        // The hole is cut last; cut from the teeth alone, it would be filled again by the hub
        // circle.
        return subtract(unite(offset(teeth, 0.03f * s), circle(cx, cy, 0.35f * s)), circle(cx, cy, 0.15f * s));
    }
    // A question mark whose hook runs from the left over the top to 40 degrees below the right
    // side. The end is written as 400 because arc needs it above the start.
    if (name == "guide")
        return unite(arc(cx, cy - 0.14f * s, 0.2f * s, w, 180, 400),
                     unite(capsule(cx + 0.0f * s, cy + 0.06f * s, cx, cy + 0.16f * s, w), circle(cx, cy + 0.36f * s, 0.1f * s)));
    if (name == "info")  // "i": what the chosen mode is about
        return unite(circle(cx, cy - 0.3f * s, 0.1f * s), capsule(cx, cy - 0.06f * s, cx, cy + 0.34f * s, 1.1f * w));
    if (name == "noads")
        return unite(ring(cx, cy, 0.38f * s, w), capsule(cx - 0.27f * s, cy - 0.27f * s, cx + 0.27f * s, cy + 0.27f * s, w));
    if (name == "close")
        return unite(capsule(cx - 0.3f * s, cy - 0.3f * s, cx + 0.3f * s, cy + 0.3f * s, 1.2f * w), capsule(cx + 0.3f * s, cy - 0.3f * s, cx - 0.3f * s, cy + 0.3f * s, 1.2f * w));
    if (name == "music")
        return unite(unite(ellipse(cx - 0.16f * s, cy + 0.28f * s, 0.17f * s, 0.13f * s), capsule(cx - 0.02f * s, cy + 0.28f * s, cx - 0.02f * s, cy - 0.4f * s, 0.06f * s)),
                     capsule(cx - 0.02f * s, cy - 0.38f * s, cx + 0.3f * s, cy - 0.16f * s, 0.07f * s));
    // Both sound waves share one centre, so they stay parallel.
    if (name == "sound")
        return unite(speaker(cx - 0.04f * s, cy, s), unite(arc(cx + 0.02f * s, cy, 0.22f * s, 0.05f * s, -45, 45), arc(cx + 0.02f * s, cy, 0.38f * s, 0.05f * s, -50, 50)));
    if (name == "hint") {
        // A light bulb: the glass, its neck and two bands of the screw base.
        Sdf glass = unite(circle(cx, cy - 0.1f * s, 0.28f * s), roundRect(cx, cy + 0.16f * s, 0.13f * s, 0.1f * s, 0.03f * s));
        // The bands cover 0.275 to 0.345 s and 0.375 to 0.445 s, leaving thin gaps below the neck,
        // which ends at 0.26 s.
        Sdf base = unite(roundRect(cx, cy + 0.31f * s, 0.14f * s, 0.035f * s, 0.02f * s),
                         roundRect(cx, cy + 0.41f * s, 0.1f * s, 0.035f * s, 0.02f * s));
        // The slanted shine is a hole in the glass; the base joins afterwards and is not touched
        // by it.
        return unite(subtract(glass, capsule(cx - 0.08f * s, cy - 0.12f * s, cx - 0.02f * s, cy - 0.24f * s, 0.035f * s)), base);
    }
    if (name == "controls") {
        // A keyboard: its frame and three rows of keys, the last a space bar.
        Sdf frame = subtract(roundRect(cx, cy, 0.46f * s, 0.28f * s, 0.06f * s), roundRect(cx, cy, 0.39f * s, 0.21f * s, 0.04f * s));
        Sdf keys = roundRect(cx, cy + 0.1f * s, 0.2f * s, 0.045f * s, 0.02f * s);
        // Adds two rows of five keys to the space bar, at -0.10 s and 0.01 s, with columns from
        // -0.3 s to 0.3 s; the bar lies at 0.10 s.
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 5; ++k)
                keys = unite(keys, roundRect(cx + (k - 2) * 0.15f * s, cy + (row - 1) * 0.11f * s + 0.01f * s, 0.045f * s, 0.035f * s, 0.012f * s));
        return unite(frame, keys);
    }
    throw std::runtime_error("unknown icon '" + name + "'");
}

}  // namespace ag
