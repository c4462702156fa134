// Effects: particle textures (soft dot, star, spark), the water ripple,
// the bomb and its fuse spark, the flash, glows, the rotate hint arrow,
// the praise star.
#include <cmath>

#include "art/Icons.h"
#include "art/Painters.h"
#include "art/Shapes.h"

namespace ag {

namespace {

Box whole(const Canvas& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }

// A white radial glow (particles tint it).
Canvas softDot(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.5f;
    float core = numberOr(recipe, "core", 0.25f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy) / r;
            float a = d < core ? 1.0f : std::pow(clamp01(1 - (d - core) / (1 - core)), 2.0f);
            c.at(x, y) = {a, a, a, a};
        }
    return c;
}

Canvas star(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.5f - 1;
    int points = intOr(recipe, "points", 4);
    Color col = recipe.contains("tone") ? ctx.uiColor(recipe["tone"].get<std::string>()) : Color{1, 1, 1, 1};
    Canvas glow(w, h);
    glow.fill(circle(cx, cy, r * 0.45f), withAlpha(col, 0.6f), 0, &all);
    glow.blur(std::max(1, w / 12));
    c.draw(glow, 0, 0);
    c.fill(polygon(starPoints(cx, cy, r, r * (points == 4 ? 0.22f : 0.45f), points)), col, 0.5f, &all);
    c.fill(circle(cx, cy, r * 0.16f), Color{1, 1, 1, 1}, 1, &all);
    return c;
}

// A streak, brighter at the head (the right end).
Canvas spark(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    c.fill(capsule(h * 0.5f, h * 0.5f, w - h * 0.5f, h * 0.5f, h * 0.3f), [&](float x, float) {
        float a = clamp01(x / w);
        return Color{1, 1, 1, a};
    }, 1, &all);
    return c;
}

Canvas ripple(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.5f - 6;
    c.fill(ring(cx, cy, r, 2.5f), withAlpha({1, 1, 1, 1}, 0.8f), 1.5f, &all);
    c.fill(ring(cx, cy, r * 0.72f, 1.6f), withAlpha({1, 1, 1, 1}, 0.45f), 1.5f, &all);
    return c;
}

// The bomb: a dark iron ball with a highlight, a cap and a fuse; "hot"
// makes it glow red for the last count.
Canvas bomb(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    bool hot = recipe.value("hot", false);
    float cx = w * 0.48f, cy = h * 0.56f, r = w * 0.38f;
    Color light = hot ? parseHex("#FF8A70") : parseHex("#7D8898"), dark = hot ? parseHex("#5A0E08") : parseHex("#14161C");
    c.fill(capsule(cx + r * 0.55f, cy - r * 0.8f, cx + r * 0.95f, cy - r * 1.25f, 2.5f), ctx.uiColor("goldDark"), 0, &all);
    c.fill(circle(cx + 2, cy + 3, r), withAlpha({0, 0, 0, 1}, 0.35f), 2, &all);
    c.fill(circle(cx, cy, r), [&](float x, float y) {
        return mix(light, dark, clamp01(std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.35f)) / (r * 1.7f)));
    }, 0, &all);
    c.fill(rotated(roundRect(cx + r * 0.5f, cy - r * 0.72f, r * 0.26f, r * 0.18f, 2), cx + r * 0.5f, cy - r * 0.72f, 40), parseHex("#3B3F48"), 0, &all);
    c.fill(ellipse(cx - r * 0.38f, cy - r * 0.4f, r * 0.22f, r * 0.13f), withAlpha({1, 1, 1, 1}, 0.55f), 1, &all);
    return c;
}

// A white burst of rays for explosions and praise.
Canvas flash(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f, r = w * 0.5f - 2;
    Canvas rays(w, h);
    rays.fill(polygon(starPoints(cx, cy, r, r * 0.35f, intOr(recipe, "rays", 10))), withAlpha({1, 0.95f, 0.8f, 1}, 0.8f), 2, &all);
    rays.blur(2);
    c.draw(rays, 0, 0);
    c.fill(circle(cx, cy, r * 0.3f), Color{1, 1, 1, 1}, r * 0.2f, &all);
    return c;
}

// A gold arrow turning around (the rotate hint over a tray slot).
Canvas turnArrow(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    Sdf arrow = iconShape("rotate", w * 0.5f, h * 0.5f, w * 0.86f);
    c.fill(offset(arrow, 3), ctx.uiColor("ink"), 0, &all);
    c.fill(arrow, [&](float, float y) { return mix(ctx.uiColor("cream"), ctx.uiColor("gold"), clamp01(y / h)); }, 0, &all);
    return c;
}

}  // namespace

void addEffectPainters(PainterMap& map) {
    map["softDot"] = softDot;
    map["star"] = star;
    map["spark"] = spark;
    map["ripple"] = ripple;
    map["bomb"] = bomb;
    map["flash"] = flash;
    map["turnArrow"] = turnArrow;
}

}  // namespace ag
