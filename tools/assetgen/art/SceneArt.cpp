// Scenery: the pond background, the menu foliage, the energy bottle with
// its liquid.
#include <cmath>
#include <stdexcept>

#include "art/Painters.h"
#include "art/Shapes.h"

namespace ag {

namespace {

Box whole(const Canvas& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }

// A small deterministic hash noise in 0..1.
float hash(int x, int y) {
    // Unsigned arithmetic wraps by definition, so overflow here is intended and the same x and y
    // give the same value on each run.
    unsigned h = static_cast<unsigned>(x) * 374761393u + static_cast<unsigned>(y) * 668265263u;
    h = (h ^ (h >> 13)) * 1274126177u;
    // Sixteen bits divided by 65535 make both 0 and 1 reachable.
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

// Looking down into a pond: deep teal water, soft caustic light, a few
// pebbles on the bottom.
Canvas background(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Color deep = ctx.uiColor("waterDeep"), mid = ctx.uiColor("waterMid"), light = ctx.uiColor("waterLight");
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float t = (y + 0.5f) / h;
            // Two gradients joined at half height: t = 0.25 is halfway from light to mid, t = 0.75
            // halfway from mid to deep.
            Color base = t < 0.5f ? mix(light, mid, t * 2) : mix(mid, deep, (t - 0.5f) * 2);
            // Caustics: two crossing wave fields, sharpened.
            float fx = x * 0.021f, fy = y * 0.017f;
            float v = std::sin(fx + std::sin(fy * 1.3f) * 1.7f) + std::sin(fy * 1.1f - std::sin(fx * 0.9f) * 1.9f);
            // Light gathers where the waves cancel: v = 0 gives 1, v = 0.3 only about 0.15, and
            // beyond about 1.11 nothing. The last factor weakens it from 1.1 at the top to 0.5 at
            // the bottom.
            float caustic = std::pow(clamp01(1 - std::fabs(v) * 0.9f), 6.0f) * 0.16f * (1.1f - t * 0.6f);
            // Distances are taken relative to width and height, so the shading follows the
            // picture's proportions. It is 1 in the middle, about 0.78 at the middle of an edge
            // and 0.55 in a corner.
            float vignette = 1 - 0.35f * std::pow(std::hypot((x - w * 0.5f) / w, (y - h * 0.5f) / h) * 1.6f, 2.0f);
            Color p = lighten(base, caustic);
            p = darken(p, 1 - clamp01(vignette));
            // A faint grain of at most 0.01 either way, which helps to hide bands in the smooth
            // gradient; the amount passed to lighten is therefore negative for about half the
            // pixels.
            p = lighten(p, (hash(x, y) - 0.5f) * 0.02f);
            c.at(x, y) = {p.r, p.g, p.b, 1};
        }
    // Pebbles.
    for (int i = 0; i < 26; ++i) {
        // The second argument of hash serves as a fixed key per property, so position, size and
        // tint vary independently, yet each pebble is the same on every run. Radii run from 10 to
        // 36.
        float px = hash(i, 7) * w, py = h * 0.35f + hash(i, 11) * h * 0.65f, r = 10 + hash(i, 13) * 26;
        Color pc = mix(mid, lighten(mid, 0.3f), hash(i, 17));
        // The ellipse is 1.3 r wide to each side; the rest of the box leaves room for the shadow,
        // which is shifted right and down.
        Box b = boxAround(px, py, r * 1.4f + 6, r + 6);
        c.fill(ellipse(px + 4, py + 6, r * 1.3f, r * 0.8f), withAlpha(deep, 0.35f), 4, &b);
        c.fill(ellipse(px, py, r * 1.3f, r * 0.8f), [&](float, float y) { return withAlpha(mix(lighten(pc, 0.15f), darken(pc, 0.2f), clamp01((y - py + r) / (2 * r))), 0.55f); },
               1, &b);
    }
    return c;
}

// Leaves hanging from the top edge.
Canvas foliage(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Color leaf = ctx.uiColor("leaf"), dark = ctx.uiColor("leafDark");
    // The stems stay far enough from the sides that every leaf ends inside
    // the picture: beside a game centred in a wide window its ends show.
    const float margin = 150;
    for (int i = 0; i < 48; ++i) {
        float x = margin + hash(i, 3) * (w - 2 * margin), len = 70 + hash(i, 5) * 130, ang = -40 + hash(i, 9) * 80;
        float y = -10 + hash(i, 21) * 60;
        // With y growing downwards 90 degrees is straight down, so ang tilts the stem by up to 40
        // degrees to either side.
        float rad = (90 + ang) * 3.14159265f / 180.0f;
        float ex = x + std::cos(rad) * len, ey = y + std::sin(rad) * len;
        float mx = (x + ex) * 0.5f, my = (y + ey) * 0.5f;
        float half = len * 0.5f, width = len * (0.18f + hash(i, 31) * 0.1f);
        // A leaf is the lens where two equal circles overlap. Their centres lie width * 1.6 to
        // either side of the midpoint, and the radius makes both pass through the points half a
        // length away, which become the tips. For len 100 and width 20 the offset is 32 and the
        // radius about 59.4, giving a lens 100 long and about 55 thick.
        Sdf shape = rotated(intersect(circle(mx, my - half * 0.0f + width * 1.6f, std::hypot(half, width * 1.6f) + 0.1f),
                                      circle(mx, my - width * 1.6f, std::hypot(half, width * 1.6f) + 0.1f)),
                            mx, my, ang);
        (void)ey;
        // A square box holds the leaf at any angle, and the extra width, at least 12.6, plus 4
        // takes in the shifted shadow.
        Box b = boxAround(mx, my, half + width + 4, half + width + 4);
        float tone = hash(i, 41);
        Color col = mix(dark, leaf, 0.3f + tone * 0.7f);
        // Drawn before its own leaf but after the earlier ones, so each shadow falls on the leaves
        // beneath.
        c.fill(translated(shape, 5, 8), withAlpha({0, 0.05f, 0.04f, 1}, 0.3f), 4, &b);
        c.fill(shape, [&](float px, float py) { return mix(lighten(col, 0.2f), darken(col, 0.25f), clamp01(((px - mx) + (py - my)) / (2 * half) + 0.5f)); }, 0, &b);
        // Intersecting with the leaf keeps the line from running outside it.
        c.fill(intersect(capsule(x, y, ex, ey, 1.2f), shape), withAlpha(lighten(col, 0.45f), 0.7f), 0, &b);
    }
    return c;
}

// The bottle: a round-bodied flask. Parts: "back" (dark glass), "glass"
// (the inner glass tint), "clip" (the inner shape, opaque, for the
// stencil), "front" (outline and highlights drawn over the liquid).
Sdf flask(float cx, float w, float h, float inset) {
    // The neck spans 0.04 h to 0.34 h and the body starts at 0.26 h, so they overlap and merge
    // into one outline. A larger inset narrows both, and the body's corner radius shrinks with it
    // to keep the wall even.
    float neckW = w * 0.2f, neckTop = h * 0.04f, body = h * 0.3f;
    Sdf neck = roundRect(cx, neckTop + body * 0.5f, neckW - inset, body * 0.5f, 4);
    Sdf round = roundRect(cx, h * 0.62f, w * 0.5f - inset, h * 0.36f - inset, w * 0.36f - inset);
    return unite(neck, round);
}

Canvas bottle(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    // There is no default part: at() throws when the key is missing, and an unknown value throws
    // below.
    std::string part = recipe.at("part").get<std::string>();
    float cx = w * 0.5f;
    if (part == "back") {
        c.fill(flask(cx, w - 4.0f, h - 2.0f, 0), ctx.uiColor("goldDark"), 0, &all);
        // Painted over the gold flask with an inset of 5, leaving a gold rim of that thickness.
        c.fill(flask(cx, w - 4.0f, h - 2.0f, 5), withAlpha(darken(ctx.uiColor("waterDeep"), 0.3f), 0.92f), 0, &all);
    } else if (part == "glass") {
        c.fill(flask(cx, w - 2.0f, h - 2.0f, 0), [&](float x, float) {
            // The tint is thinnest in the middle, with alpha 0.25, and rises to 0.45 at the left
            // and right edges, as thick glass does.
            return withAlpha(lighten(ctx.uiColor("waterLight"), 0.2f), 0.25f + 0.2f * std::fabs((x - cx) / cx));
        }, 0, &all);
    } else if (part == "clip") {
        // Uses the same flask dimensions as "glass", so the stencil edge matches the glass; change
        // them together.
        c.fill(flask(cx, w - 2.0f, h - 2.0f, 0), Color{1, 1, 1, 1}, 0, &all);
    } else if (part == "front") {
        // The inset keeps the stroke from spilling over the outline of the "back" part.
        c.stroke(flask(cx, w - 4.0f, h - 2.0f, 2.5f), withAlpha(ctx.uiColor("cream"), 0.85f), 2.5f, &all);
        c.fill(capsule(w * 0.26f, h * 0.5f, w * 0.26f, h * 0.78f, 3.5f), withAlpha({1, 1, 1, 1}, 0.55f), 1.5f, &all);
        c.fill(circle(w * 0.3f, h * 0.43f, 3), withAlpha({1, 1, 1, 1}, 0.7f), 1, &all);
        c.fill(roundRect(cx, h * 0.05f, w * 0.24f, h * 0.035f, 3), ctx.uiColor("gold"), 0, &all);
    } else if (part == "glow") {
        // The smaller flask leaves 8 pixels free on each side for the blur to spread into.
        c.fill(flask(cx, w - 16.0f, h - 16.0f, 0), withAlpha(ctx.uiColor("gold"), 0.9f), 0, &all);
        c.blur(6);
    } else {
        throw std::runtime_error("unknown bottle part '" + part + "'");
    }
    return c;
}

// The energy liquid: a body with a wavy top edge near the picture's top.
Canvas liquid(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Color top = lighten(ctx.uiColor(stringOr(recipe, "tone", "leaf")), 0.35f), bottom = ctx.uiColor(stringOr(recipe, "tone", "leaf"));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The surface lies between 2.5 and 9.5 pixels from the top. Exactly two waves fit the
            // width, so the left and right edges meet when pictures are set side by side or
            // scrolled.
            float surface = 6 + 3.5f * std::sin(x * 6.2831853f * 2 / w);
            float d = surface - (y + 0.5f);
            // Softens the edge over one pixel: a pixel centre right on the surface gets 0.5, and
            // one half a pixel or more above it gets 0 and is skipped.
            float a = clamp01(0.5f - d);
            if (a <= 0) continue;
            Color col = mix(top, bottom, clamp01((y - surface) / (h * 0.8f)));
            // A band of 3 pixels under the surface is brightened as a highlight.
            if (y + 0.5f - surface < 3) col = lighten(col, 0.45f);
            float alpha = 0.92f * a;
            // Pixels written directly must hold colour already multiplied by alpha.
            c.at(x, y) = {col.r * alpha, col.g * alpha, col.b * alpha, alpha};
        }
    return c;
}

}  // namespace

// The keys are the names by which recipes choose a painter, so renaming one breaks the recipes
// that use it.
void addScenePainters(PainterMap& map) {
    map["background"] = background;
    map["foliage"] = foliage;
    map["bottle"] = bottle;
    map["liquid"] = liquid;
}

}  // namespace ag
