// Living things of the pond: fish (bodies and tails, facing left), the
// pointing hand, lily pads, lotus flowers, branches, reeds, a water drop.
#include <cmath>

#include "art/Painters.h"
#include "art/Shapes.h"

namespace ag {

namespace {

Box whole(const Canvas& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }

// "tone" is required, "belly" has a default and "spots" is optional. The spots go on before the
// back line and eyes so they cannot cover them.
Canvas fishBody(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    Color base = parseHex(recipe.at("tone").get<std::string>()), belly = parseHex(stringOr(recipe, "belly", "#FFF3E0"));
    // The 3-pixel margin keeps the soft edge on the canvas. The two ellipses below overlap and
    // together span exactly cx - rx to cx + rx: the head runs from -1 to 0.5 of rx, the narrower
    // rear from -0.3 to 1.
    float cx = w * 0.5f, cy = h * 0.5f, rx = w * 0.5f - 3, ry = h * 0.5f - 3;
    // Seen from above: a teardrop, head on the left.
    Sdf body = unite(ellipse(cx - rx * 0.25f, cy, rx * 0.75f, ry), ellipse(cx + rx * 0.35f, cy, rx * 0.65f, ry * 0.55f));
    // The colour depends on the distance from the spine. It stays pure base up to a sixth of ry,
    // then moves towards the belly colour, reaching an even mix at the flanks; halfway out the
    // belly share is 0.2.
    c.fill(body, [&](float, float y) { return mix(base, belly, clamp01(std::fabs(y - cy) / ry * 1.2f - 0.2f) * 0.5f); }, 0, &all);
    if (recipe.contains("spots")) {
        Color spot = parseHex(recipe["spots"].get<std::string>());
        // Intersecting with the body trims any part of a spot that would spill over the outline.
        c.fill(intersect(body, unite(circle(cx - rx * 0.1f, cy - ry * 0.3f, ry * 0.45f), circle(cx + rx * 0.4f, cy + ry * 0.2f, ry * 0.35f))), spot, 0.5f, &all);
    }
    c.fill(intersect(body, capsule(cx - rx * 0.6f, cy, cx + rx * 0.7f, cy, 1.5f)), withAlpha(darken(base, 0.3f), 0.5f), 0.5f, &all);
    c.fill(circle(cx - rx * 0.68f, cy - ry * 0.42f, ry * 0.16f), Color{0.05f, 0.05f, 0.08f, 1}, 0, &all);
    c.fill(circle(cx - rx * 0.68f, cy + ry * 0.42f, ry * 0.16f), Color{0.05f, 0.05f, 0.08f, 1}, 0, &all);
    return c;
}

Canvas fishTail(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    Color base = parseHex(recipe.at("tone").get<std::string>());
    // The root is at the left and the fork is cut in to 0.72 of the width. Points stay 2 pixels
    // from the edges because the offset grows the shape by 1.
    Sdf tail = offset(polygon({{2, h * 0.5f}, {w - 2.0f, 2}, {w * 0.72f, h * 0.5f}, {w - 2.0f, h - 2.0f}}), 1);
    // Towards the tips the tail gets lighter and thinner, its alpha going from 0.9 at the left to
    // 0.6 at the right.
    c.fill(tail, [&](float x, float) { return withAlpha(lighten(base, 0.2f * x / w), 0.9f - 0.3f * x / w); }, 0, &all);
    return c;
}

// A hand pointing up-left: the fingertip sits near the top-left corner.
Canvas hand(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    // Coordinates are on a grid 100 units wide, so at w = 200 the fingertip centre (14, 12) lands
    // on (28, 24). The cuff is centred at 106 units down, so the canvas must be clearly taller
    // than wide to hold it.
    float s = w / 100.0f;
    Color skin = parseHex("#FFD9B8"), edge = ctx.uiColor("ink");
    Sdf finger = capsule(14 * s, 12 * s, 42 * s, 56 * s, 9 * s);
    Sdf palm = rotated(roundRect(58 * s, 76 * s, 25 * s, 28 * s, 14 * s), 58 * s, 76 * s, -30);
    Sdf knuckles = unite(unite(capsule(50 * s, 52 * s, 70 * s, 58 * s, 8 * s), capsule(56 * s, 64 * s, 78 * s, 68 * s, 8 * s)),
                         capsule(62 * s, 78 * s, 82 * s, 80 * s, 7.5f * s));
    Sdf thumb = capsule(36 * s, 72 * s, 50 * s, 90 * s, 8 * s);
    // This local hides the helper function of the same name, which is why all has to be computed
    // before it.
    Sdf whole = unite(unite(finger, palm), unite(knuckles, thumb));
    Sdf cuff = rotated(roundRect(76 * s, 106 * s, 22 * s, 9 * s, 4 * s), 76 * s, 106 * s, -30);
    Canvas shade(w, h);
    shade.fill(unite(whole, cuff), Color{0, 0, 0, 0.35f}, 0, &all);
    shade.blur(2);
    // The shadow offset is in plain pixels and does not scale with s.
    c.draw(shade, 3, 4);
    // The outline is a grown copy of the joined hand, so no dark lines appear where the parts
    // overlap. The two creases drawn further down mark the fingers instead.
    c.fill(offset(whole, 2.2f * s), edge, 0, &all);
    c.fill(whole, [&](float x, float y) { return mix(skin, darken(skin, 0.12f), clamp01((x + y) / (w + h))); }, 0, &all);
    c.fill(capsule(50 * s, 62 * s, 60 * s, 64 * s, 0.8f * s), withAlpha(darken(skin, 0.4f), 0.8f), 0, &all);
    c.fill(capsule(56 * s, 74 * s, 66 * s, 76 * s, 0.8f * s), withAlpha(darken(skin, 0.4f), 0.8f), 0, &all);
    c.fill(ellipse(17 * s, 17 * s, 4 * s, 5 * s), withAlpha({1, 1, 1, 1}, 0.6f), 0.5f, &all);
    // The cuff comes after the hand so that it, with its own outline, covers the wrist.
    c.fill(offset(cuff, 2 * s), edge, 0, &all);
    c.fill(cuff, ctx.uiColor("button"), 0, &all);
    return c;
}

// A lily pad with its notch and veins.
Canvas lilyPad(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f - 4;
    // The notch is a wedge from the centre to 1.2 * r, past the rim, so the cut opens fully on the
    // right.
    Sdf pad = subtract(circle(cx, cy, r), polygon({{cx, cy}, {cx + r * 1.2f, cy - r * 0.35f}, {cx + r * 1.2f, cy + r * 0.05f}}));
    Color leaf = ctx.uiColor("leaf");
    c.fill(translated(pad, 3, 5), withAlpha({0, 0.04f, 0.05f, 1}, 0.35f), 3, &all);
    c.fill(pad, [&](float x, float y) { return mix(lighten(leaf, 0.25f), ctx.uiColor("leafDark"), clamp01(std::hypot(x - cx, y - cy) / r)); }, 0, &all);
    for (int i = 0; i < 9; ++i) {
        // Angles run from 0.5 to 5.46 radians. The notch lies between about -0.28 and 0.04, so the
        // veins fan round the rest of the leaf and miss it.
        float a = 0.5f + i * 0.62f;
        c.fill(intersect(capsule(cx, cy, cx + std::cos(a) * r * 0.9f, cy + std::sin(a) * r * 0.9f, 1.1f), pad), withAlpha(lighten(leaf, 0.5f), 0.5f), 0.5f, &all);
    }
    return c;
}

// A lotus flower seen from above: two rings of petals and a golden heart.
Canvas lotus(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f, r = std::min(w, h) * 0.5f - 3;
    Color petal = ctx.uiColor(stringOr(recipe, "tone", "petal"));
    // The long outer ring of 8 petals is painted first so the shorter ring of 6 lies on top.
    for (int ringIndex = 0; ringIndex < 2; ++ringIndex) {
        float len = ringIndex == 0 ? r : r * 0.66f;
        int n = ringIndex == 0 ? 8 : 6;
        for (int i = 0; i < n; ++i) {
            // The inner ring is turned by half its own step, so its first petal points to 30
            // degrees while the first outer one points to 0.
            float a = (i + ringIndex * 0.5f) * 6.2831853f / n;
            float px = cx + std::cos(a) * len * 0.5f, py = cy + std::sin(a) * len * 0.5f;
            // Centred at half of len with a half-length of the same size, a petal reaches from the
            // flower's centre out to len. The factor 57.29578 turns radians into the degrees that
            // rotated takes.
            Sdf p = rotated(ellipse(px, py, len * 0.5f, len * 0.2f), px, py, a * 57.29578f);
            Color col = ringIndex == 0 ? petal : lighten(petal, 0.35f);
            // Each petal gets its dark edge just before its own fill, so the edge stays visible
            // where it overlaps the petal before it.
            c.fill(offset(p, 1), darken(petal, 0.35f), 0, &all);
            c.fill(p, [&](float x, float y) { return mix(lighten(col, 0.5f), col, clamp01(std::hypot(x - cx, y - cy) / len)); }, 0, &all);
        }
    }
    // The heart covers the point where all the petals meet.
    c.fill(circle(cx, cy, r * 0.2f), ctx.uiColor("gold"), 0, &all);
    c.fill(circle(cx - r * 0.05f, cy - r * 0.05f, r * 0.08f), lighten(ctx.uiColor("gold"), 0.6f), 1, &all);
    return c;
}

// A branch with a few leaves, running from the left edge to the right.
Canvas branch(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    Color bark = parseHex("#6B4A2E"), leaf = ctx.uiColor("leaf");
    float y0 = h * 0.5f;
    // Starting at x = 0 puts the left rounded end off the canvas, so the branch seems to grow in
    // from outside. The right end stops 10 pixels short to leave room for its cap.
    c.fill(capsule(0, y0, w - 10.0f, y0 + h * 0.08f, 6), bark, 0, &all);
    c.fill(capsule(0, y0 - 2, w - 10.0f, y0 + h * 0.08f - 2, 2), lighten(bark, 0.25f), 0, &all);
    for (int i = 0; i < 6; ++i) {
        // Leaves sit at 0.15 to 0.9 of the length, and by follows the branch's slight fall. They
        // alternate sides, starting above.
        float t = 0.15f + i * 0.15f;
        float bx = t * (w - 10), by = y0 + t * h * 0.08f;
        float side = i % 2 ? 1.0f : -1.0f;
        float lx = bx + 14, ly = by + side * h * 0.22f;
        Sdf l = rotated(ellipse(lx, ly, h * 0.2f, h * 0.08f), lx, ly, side * 50);
        // The shade cycles through 0, 0.3 and 0.6 of the way to the dark leaf colour.
        c.fill(l, mix(leaf, ctx.uiColor("leafDark"), i % 3 * 0.3f), 0, &all);
        // Clipping to the slightly grown leaf keeps the vein from running across the bark.
        c.fill(intersect(capsule(bx, by, lx + side * 4, ly, 0.8f), offset(l, 2)), lighten(leaf, 0.4f), 0, &all);
    }
    return c;
}

// A reed stalk with a seed head, rising from the bottom.
Canvas reed(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f;
    // Painted back to front: the stalk, the seed head that overlaps its top end, then the leaf
    // blade across the foot.
    c.fill(capsule(cx, h - 2.0f, cx + 4, h * 0.25f, 3), ctx.uiColor("leafDark"), 0, &all);
    c.fill(capsule(cx + 4, h * 0.28f, cx + 6, h * 0.06f, w * 0.16f), parseHex("#8A5A32"), 0, &all);
    c.fill(capsule(cx - 2, h - 2.0f, cx - w * 0.35f, h * 0.45f, 4), ctx.uiColor("leaf"), 0, &all);
    return c;
}

Canvas drop(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, r = w * 0.5f - 2;
    // The round part ends 2 pixels above the bottom and the tip is at y = 1. The triangle's base
    // lies half a radius above the circle's centre, where the circle is 0.87 * r wide to each
    // side; the triangle's 0.9 * r nearly matches, so the sides join almost without a step.
    Sdf d = unite(circle(cx, h - r - 2, r), polygon({{cx, 1}, {cx + r * 0.9f, h - r * 1.5f - 2}, {cx - r * 0.9f, h - r * 1.5f - 2}}));
    c.fill(d, withAlpha(lighten(ctx.uiColor("waterLight"), 0.55f), 0.85f), 0, &all);
    c.fill(circle(cx - r * 0.35f, h - r * 1.2f, r * 0.25f), withAlpha({1, 1, 1, 1}, 0.8f), 0.5f, &all);
    return c;
}

}  // namespace

void addCreaturePainters(PainterMap& map) {
    map["fishBody"] = fishBody;
    map["fishTail"] = fishTail;
    map["hand"] = hand;
    map["lilyPad"] = lilyPad;
    map["lotus"] = lotus;
    map["branch"] = branch;
    map["reed"] = reed;
    map["drop"] = drop;
}

}  // namespace ag
