/*
 * Builds signed distance functions as closures: a shape function captures its numbers by value and
 * returns a function of (x, y) that is negative inside, zero on the edge and positive outside. The
 * combinators wrap such functions in new ones, so shapes nest to any depth. The point generators
 * return corner lists with y growing downward, which can go to polygon() for the distance and to
 * boundsOf() for the area. Nothing is shared between calls.
 */
#include "art/Shapes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace ag {

namespace {
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;
}

Sdf circle(float cx, float cy, float r) {
    return [=](float x, float y) { return std::hypot(x - cx, y - cy) - r; };
}

Sdf ellipse(float cx, float cy, float rx, float ry) {
    return [=](float x, float y) {
        float nx = (x - cx) / rx, ny = (y - cy) / ry;
        float k = std::hypot(nx, ny);
        // Distance to the edge to first order: (k - 1) / |grad k|.
        float g = std::hypot(nx / rx, ny / ry);
        // The gradient of k has length g / k, hence the factor k / g. With rx 10 and ry 5, a point
        // 20 to the right has k = 2 and g = 0.2, giving 10. At the centre g is 0, so the smaller
        // radius is used instead of dividing.
        return g > 1e-6f ? (k - 1) * k / g : -std::min(rx, ry);
    };
}

Sdf roundRect(float cx, float cy, float hw, float hh, float radius) {
    return [=](float x, float y) {
        float qx = std::fabs(x - cx) - hw + radius;
        float qy = std::fabs(y - cy) - hh + radius;
        float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
        // The first term measures outside the inner box, the second inside it. With hw and hh 10
        // and radius 2, a point 13 to the right has qx = 5 and qy = -8, so the result is 5 + 0 - 2
        // = 3.
        return std::hypot(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
    };
}

Sdf capsule(float ax, float ay, float bx, float by, float radius) {
    return [=](float x, float y) {
        float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
        float len2 = dx * dx + dy * dy;
        // Clamping t to the segment makes the round ends; equal end points give t = 0, a plain
        // disc.
        float t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0f, 1.0f) : 0.0f;
        return std::hypot(px - dx * t, py - dy * t) - radius;
    };
}

Sdf ring(float cx, float cy, float r, float halfWidth) {
    return [=](float x, float y) { return std::fabs(std::hypot(x - cx, y - cy) - r) - halfWidth; };
}

Sdf polygon(std::vector<Pt> pts) {
    return [pts = std::move(pts)](float x, float y) {
        size_t n = pts.size();
        // Without points the loop is skipped and this large value makes every position lie far
        // outside.
        float d = 1e30f;
        bool inside = false;
        for (size_t i = 0, j = n - 1; i < n; j = i++) {
            Pt a = pts[j], b = pts[i];
            float ex = b.x - a.x, ey = b.y - a.y, wx = x - a.x, wy = y - a.y;
            float len2 = ex * ex + ey * ey;
            float t = len2 > 0 ? std::clamp((wx * ex + wy * ey) / len2, 0.0f, 1.0f) : 0.0f;
            float qx = wx - ex * t, qy = wy - ey * t;
            d = std::min(d, qx * qx + qy * qy);
            // Treating each edge as half-open in y counts a shared corner once, and testing both
            // directions makes the winding order irrelevant.
            bool c1 = y >= a.y, c2 = y < b.y, c3 = ex * wy > ey * wx;
            if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) inside = !inside;
        }
        float dist = std::sqrt(d);
        return inside ? -dist : dist;
    };
}

std::vector<Pt> regularPolygon(float cx, float cy, float r, int n, float rotationDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < n; ++i) {
        float a = (rotationDeg + 360.0f * i / n) * kDeg;
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return pts;
}

std::vector<Pt> starPoints(float cx, float cy, float rOuter, float rInner, int n, float rotationDeg) {
    std::vector<Pt> pts;
    for (int i = 0; i < 2 * n; ++i) {
        float a = (rotationDeg + 180.0f * i / n) * kDeg;
        float r = (i % 2 == 0) ? rOuter : rInner;
        pts.push_back({cx + r * std::sin(a), cy - r * std::cos(a)});
    }
    return pts;
}

std::vector<Pt> hexPoints(float cx, float cy, float width, float height) {
    float hw = width * 0.5f, hh = height * 0.5f;
    return {{cx, cy - hh}, {cx + hw, cy - hh * 0.5f}, {cx + hw, cy + hh * 0.5f},
            {cx, cy + hh}, {cx - hw, cy + hh * 0.5f}, {cx - hw, cy - hh * 0.5f}};
}

Sdf unite(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::min(a(x, y), b(x, y)); };
}
// The sign stays right with max, but near corners the value can understate the true distance, so
// offset() on a result keeps sharp corners sharp.
Sdf intersect(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), b(x, y)); };
}
Sdf subtract(Sdf a, Sdf b) {
    return [a = std::move(a), b = std::move(b)](float x, float y) { return std::max(a(x, y), -b(x, y)); };
}
Sdf offset(Sdf a, float r) {
    return [a = std::move(a), r](float x, float y) { return a(x, y) - r; };
}
Sdf rotated(Sdf a, float cx, float cy, float deg) {
    // The sample point is turned back by -deg, which turns the shape forward. At 90 degrees a
    // point right of the centre samples the top of `a`.
    float c = std::cos(-deg * kDeg), s = std::sin(-deg * kDeg);
    return [a = std::move(a), cx, cy, c, s](float x, float y) {
        float dx = x - cx, dy = y - cy;
        return a(cx + dx * c - dy * s, cy + dx * s + dy * c);
    };
}
Sdf translated(Sdf a, float dx, float dy) {
    return [a = std::move(a), dx, dy](float x, float y) { return a(x - dx, y - dy); };
}

Box boundsOf(const std::vector<Pt>& pts, float pad) {
    // Starts inverted so that the first point sets all four sides; an empty list returns it still
    // inverted.
    Box b{1e30f, 1e30f, -1e30f, -1e30f};
    for (const Pt& p : pts) {
        b.x0 = std::min(b.x0, p.x);
        b.y0 = std::min(b.y0, p.y);
        b.x1 = std::max(b.x1, p.x);
        b.y1 = std::max(b.y1, p.y);
    }
    return {b.x0 - pad, b.y0 - pad, b.x1 + pad, b.y1 + pad};
}

}  // namespace ag
