// Board furniture: the board frame, panels (tray, dialogs), dimming
// sheets, the tutorial stencil and target marker, the charge badge.
#include <algorithm>
#include <cmath>

#include "art/Painters.h"
#include "art/Shapes.h"

namespace ag {

namespace {

Box whole(const Canvas& c) { return {0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())}; }

// A wooden-edged, water-dark panel: rounded box, gold rim, inner shade.
void paintPanel(Canvas& c, float cx, float cy, float hw, float hh, float radius, const ArtContext& ctx, float faceAlpha) {
    Box all = whole(c);
    Canvas shade(c.width(), c.height());
    shade.fill(roundRect(cx, cy + 6, hw, hh, radius), Color{0, 0.02f, 0.05f, 0.5f}, 0, &all);
    shade.blur(4);
    c.draw(shade, 0, 0);
    c.fill(roundRect(cx, cy, hw, hh, radius), [&](float, float y) {
        return mix(ctx.uiColor("gold"), ctx.uiColor("goldDark"), clamp01((y - (cy - hh)) / (2 * hh)));
    }, 0, &all);
    c.fill(roundRect(cx, cy, hw - 5, hh - 5, radius - 4), darken(ctx.uiColor("goldDark"), 0.35f), 0, &all);
    Color top = withAlpha(ctx.uiColor("panel"), faceAlpha), bottom = withAlpha(darken(ctx.uiColor("panel"), 0.3f), faceAlpha);
    c.fill(roundRect(cx, cy, hw - 8, hh - 8, radius - 6), [&](float, float y) { return mix(top, bottom, clamp01((y - (cy - hh)) / (2 * hh))); }, 0, &all);
    c.fill(subtract(roundRect(cx, cy, hw - 8, hh - 8, radius - 6), roundRect(cx + 2, cy + 4, hw - 8, hh - 8, radius - 6)),
           withAlpha({0, 0, 0, 1}, 0.35f), 1.5f, &all);
    c.stroke(roundRect(cx, cy, hw - 1.5f, hh - 1.5f, radius - 1), withAlpha(lighten(ctx.uiColor("gold"), 0.5f), 0.6f), 1.2f, &all);
}

Canvas panel(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    paintPanel(c, w * 0.5f, h * 0.5f - 3, w * 0.5f - 6, h * 0.5f - 9, numberOr(recipe, "radius", 28), ctx, numberOr(recipe, "alpha", 0.94f));
    return c;
}

// The frame around the 10 x 10 board: a panel with a darker well.
Canvas boardFrame(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    // A narrow rim, the same on all four sides of the 700-unit board, so the
    // frame with its rounded corners fits a 720-unit-wide screen whole.
    const float half = std::min(w, h) * 0.5f - 2;
    paintPanel(c, w * 0.5f, h * 0.5f, half, half, 22, ctx, 0.9f);
    Box all = whole(c);
    c.fill(roundRect(w * 0.5f, h * 0.5f, 352, 352, 12), withAlpha(ctx.uiColor("waterDeep"), 0.75f), 0, &all);
    return c;
}

Canvas dim(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    c.clear({0.01f, 0.04f, 0.07f, numberOr(recipe, "alpha", 0.6f)});
    return c;
}

// Stencil: opaque where the board shows through, rounded at the corners.
Canvas stencil(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    c.fill(roundRect(w * 0.5f, h * 0.5f, w * 0.5f - 1, h * 0.5f - 1, 16), Color{1, 1, 1, 1}, 0, &all);
    return c;
}

// Target-cell marker: a glowing gold outline with corner ticks.
Canvas marker(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    Sdf box = roundRect(w * 0.5f, h * 0.5f, w * 0.5f - 6, h * 0.5f - 6, 10);
    Canvas glow(w, h);
    glow.stroke(box, withAlpha(ctx.uiColor("gold"), 0.9f), 6, &all);
    glow.blur(2);
    c.draw(glow, 0, 0);
    c.stroke(box, ctx.uiColor("cream"), 3, &all);
    c.fill(box, withAlpha(ctx.uiColor("gold"), 0.18f), 0, &all);
    return c;
}

// The focus ring: a bright aqua line with a dark edge and a white core, in
// no colour the game uses elsewhere (the chosen mode's tile glows gold);
// "shape": "round" for round buttons, else a rounded box.
Canvas focusRing(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    const bool round = stringOr(recipe, "shape", "box") == "round";
    Sdf ring = round ? circle(w * 0.5f, h * 0.5f, std::min(w, h) * 0.5f - 7)
                     : roundRect(w * 0.5f, h * 0.5f, w * 0.5f - 7, h * 0.5f - 7, 14);
    Canvas glow(w, h);
    glow.stroke(ring, withAlpha(ctx.uiColor("focus"), 0.7f), 10, &all);
    glow.blur(2);
    c.draw(glow, 0, 0);
    c.stroke(ring, withAlpha(ctx.uiColor("ink"), 0.85f), 7, &all);
    c.stroke(ring, ctx.uiColor("focus"), 4.5f, &all);
    c.stroke(ring, Color{1, 1, 1, 1}, 1.2f, &all);
    return c;
}

// The charge badge: a gold drop-shaped shield for the rotate-charge digits.
Canvas badge(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Box all = whole(c);
    float cx = w * 0.5f, cy = h * 0.5f;
    // A pill wide enough for a two-digit count, its point below.
    Sdf pill = roundRect(cx, cy - 2, w * 0.5f - 3, cy - 6, cy - 6);
    Sdf shape = unite(pill, polygon({{cx - 10, cy + 12}, {cx + 10, cy + 12}, {cx, h - 2.0f}}));
    c.fill(shape, darken(ctx.uiColor("goldDark"), 0.2f), 0, &all);
    c.fill(offset(shape, -3), [&](float, float y) { return mix(ctx.uiColor("gold"), ctx.uiColor("accent"), clamp01(y / h)); }, 0, &all);
    c.fill(offset(shape, -7), withAlpha(ctx.uiColor("ink"), 0.55f), 0, &all);
    return c;
}

}  // namespace

void addBoardPainters(PainterMap& map) {
    map["panel"] = panel;
    map["boardFrame"] = boardFrame;
    map["dim"] = dim;
    map["stencil"] = stencil;
    map["marker"] = marker;
    map["focusRing"] = focusRing;
    map["badge"] = badge;
}

}  // namespace ag
