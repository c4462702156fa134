// Buttons: round icon buttons and wide text buttons in three states
// (normal, pressed: darker and sunk; disabled: grey and faded), and the
// menu's mode tiles (plain and highlighted).
#include <cmath>

#include "art/BlockArt.h"
#include "art/Icons.h"
#include "art/Painters.h"
#include "art/TextLook.h"

namespace ag {

namespace {

struct StateLook {
    Color base;
    // Must stay below 5, the lip height paintFace subtracts it from.
    float sink;      // pixels the face moves down
    float opacity;
};

// A state other than "pressed" or "disabled", or none at all, gets the normal look.
StateLook stateLook(const Json& recipe, Color base) {
    std::string state = stringOr(recipe, "state", "normal");
    if (state == "pressed") return {darken(base, 0.18f), 3, 1};
    if (state == "disabled") return {desaturate(base, 0.85f), 0, 0.6f};
    return {base, 0, 1};
}

// Colour `a` at `top` and above, `b` at `bottom` and below, a blend between. It captures by value
// because the returned paint outlives this call; `top` and `bottom` must differ.
Paint vertical(float top, float bottom, Color a, Color b) {
    return [=](float, float y) { return mix(a, b, clamp01((y - top) / (bottom - top))); };
}

// A raised face of shape `face` (built around a centre at cy) with a darker
// lip below it, a gold rim and a gloss.
void paintFace(Canvas& c, const std::function<Sdf(float cy)>& face, float cy, float halfH, const StateLook& s,
               const ArtContext& ctx) {
    Box all{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
    // Sinking shortens the lip by what the face moves: normal has lip 5 and the face at cy - 2,
    // pressed has lip 2 and the face at cy + 1. The lip shape is centred on cy + 3 both times, so
    // the button's foot stays put.
    float lip = 5 - s.sink;
    // The shadow gets its own canvas so that the blur touches nothing already painted on `c`.
    Canvas shade(c.width(), c.height());
    shade.fill(face(cy + lip + 2), Color{0, 0.02f, 0.05f, 0.45f}, 0, &all);
    shade.blur(2);
    c.draw(shade, 0, 0);
    float fy = cy + s.sink - 2;
    c.fill(face(fy + lip), darken(s.base, 0.45f), 0, &all);
    // Painted 2 pixels larger than the face and before it, so only a thin gold ring stays visible.
    c.fill(offset(face(fy), 2), vertical(fy - halfH, fy + halfH, ctx.uiColor("gold"), ctx.uiColor("goldDark")), 0, &all);
    c.fill(face(fy), vertical(fy - halfH, fy + halfH, lighten(s.base, 0.22f), darken(s.base, 0.18f)), 0, &all);
    // The gloss is the face, 3 pixels in from its edge, cut by a copy moved up 0.9 of halfH; it
    // ends just below the middle.
    c.fill(intersect(offset(face(fy), -3), translated(face(fy), 0, -halfH * 0.9f)), withAlpha({1, 1, 1, 1}, 0.22f), 1.0f, &all);
}

// Must come after all other painting, so that symbol and text fade together with the face.
void finish(Canvas& c, const StateLook& s) {
    if (s.opacity < 1) c.multiplyAlpha([&](float, float) { return s.opacity; });
}

Canvas roundButton(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    StateLook s = stateLook(recipe, ctx.uiColor(stringOr(recipe, "tone", "button")));
    // The face is sized by the width alone: a width of 100 gives r 45 and cy 48.
    float cx = w * 0.5f, r = w * 0.5f - 5, cy = r + 3;
    paintFace(c, [&](float y) { return circle(cx, y, r); }, cy, r, s, ctx);
    // The same shift paintFace gives the face, so the symbol sinks with it when pressed.
    float iy = cy + s.sink - 2, is = r * 1.05f;
    Box all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    Sdf icon = iconShape(recipe.at("icon").get<std::string>(), cx, iy, is);
    c.fill(translated(icon, 0, 2), withAlpha(darken(s.base, 0.55f), 0.7f), 0.5f, &all);
    c.fill(icon, ctx.uiColor("cream"), 0, &all);
    if (recipe.value("off", false)) {
        // Switched off: a red slash across the symbol.
        Sdf slash = capsule(cx - is * 0.42f, iy - is * 0.42f, cx + is * 0.42f, iy + is * 0.42f, is * 0.07f);
        c.fill(offset(slash, 2), ctx.uiColor("cream"), 0, &all);
        c.fill(slash, ctx.uiColor("danger"), 0, &all);
    }
    finish(c, s);
    return c;
}

Canvas wideButton(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    StateLook s = stateLook(recipe, ctx.uiColor(stringOr(recipe, "tone", "button")));
    // The 14 pixels kept from the height leave room for lip and shadow: a height of 94 gives hh 40
    // and cy 43, and the unblurred shadow ends at 90.
    float cx = w * 0.5f, hw = w * 0.5f - 5, hh = (h - 14) * 0.5f, cy = hh + 3;
    paintFace(c, [&](float y) { return roundRect(cx, y, hw, hh, hh * 0.7f); }, cy, hh, s, ctx);
    float iy = cy + s.sink - 2;
    // An icon wins over a text when the recipe has both; with neither the face stays plain.
    if (recipe.contains("icon")) {
        Box all{0, 0, static_cast<float>(w), static_cast<float>(h)};
        c.fill(iconShape(recipe["icon"].get<std::string>(), cx, iy, hh * 1.5f), ctx.uiColor("cream"), 0, &all);
    } else if (recipe.contains("text")) {
        std::string key = recipe.at("text").get<std::string>();
        std::string lang = stringOr(recipe, "lang", "en");
        // The text gets a box 85% of the face each way: hh 40 allows 68 of the 80 pixels.
        Canvas t = fittedText(ctx, ctx.text(key, lang), namedLook(ctx, "white", hh * 1.1f), static_cast<int>(hw * 1.7f), static_cast<int>(hh * 1.7f));
        drawCentered(c, t, cx, iy);
    }
    finish(c, s);
    return c;
}

// Small pictures of each mode on its tile.
void modeSymbol(Canvas& c, int mode, float cx, float cy, float s, const ArtContext& ctx) {
    Box all{0, 0, static_cast<float>(c.width()), static_cast<float>(c.height())};
    // Blocks without a mark. Callers pass 0.94 of the grid step as the size, which leaves a thin
    // gap between neighbours.
    auto mini = [&](float x, float y, float size, int colour) {
        const BlockColor& b = ctx.block(colour);
        float half = size * 0.5f;
        paintTile(c, roundRect(x, y, half, half, size * 0.18f), boxAround(x, y, half + 2, half + 2), y - half, y + half, b.color, "", x, y, 0,
                  size / 64.0f);
    };
    if (mode == 1) {  // classic: an L of blocks
        // The loop sets three blocks upright and one beside the lowest; the call after it adds the
        // third block of the foot.
        float k = s * 0.3f;
        int colours[] = {0, 0, 0, 5};
        float pos[][2] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) mini(cx + (pos[i][0] + 0.5f) * k, cy + pos[i][1] * k, k * 0.94f, colours[i]);
        mini(cx + 1.5f * k, cy + 1 * k, k * 0.94f, 3);
    } else if (mode == 2) {  // rotate: a piece with a turning arrow
        float k = s * 0.26f;
        mini(cx - k * 0.5f, cy - k * 0.5f, k * 0.94f, 7);
        mini(cx + k * 0.5f, cy - k * 0.5f, k * 0.94f, 7);
        mini(cx - k * 0.5f, cy + k * 0.5f, k * 0.94f, 7);
        // Drawn over the three blocks, with an ink edge of 2.5 pixels that parts the gold from
        // them.
        Sdf arrow = iconShape("rotate", cx, cy, s * 1.05f);
        c.fill(offset(arrow, 2.5f), ctx.uiColor("ink"), 0, &all);
        c.fill(arrow, ctx.uiColor("gold"), 0, &all);
    } else if (mode == 3) {  // bomb
        float r = s * 0.34f;
        // The fuse goes first so that the body covers its lower end; the small collar painted last
        // hides the joint.
        c.fill(capsule(cx + r * 0.5f, cy - r * 0.8f, cx + r * 0.9f, cy - r * 1.25f, 4), ctx.uiColor("goldDark"), 0, &all);
        c.fill(circle(cx + r * 0.95f, cy - r * 1.3f, 7), ctx.uiColor("accent"), 2, &all);
        c.fill(circle(cx, cy + r * 0.1f, r), [&](float x, float y) {
            // The light spot sits up and to the left. The far edge of the body is about 1.53 r
            // from it, so d reaches about 0.96 and the darkest tone falls at the lower right.
            float d = std::hypot(x - (cx - r * 0.35f), y - (cy - r * 0.3f)) / (r * 1.6f);
            return mix(Color{0.45f, 0.5f, 0.58f, 1}, Color{0.08f, 0.09f, 0.12f, 1}, clamp01(d));
        }, 0, &all);
        c.fill(roundRect(cx + r * 0.45f, cy - r * 0.7f, r * 0.28f, r * 0.2f, 3), Color{0.3f, 0.32f, 0.36f, 1}, 0, &all);
    } else {  // hex: a cluster of three hexagons
        // Here hw and hh are the whole width and height, so the box and extent below halve them.
        // The factor 1.1547 is 2 / sqrt(3), which makes the hexagon regular with a point at the
        // top. Any mode other than 1 to 3 lands here.
        float hw = s * 0.36f, hh = hw * 1.1547f;
        int colours[] = {4, 1, 8};
        float pos[][2] = {{-0.5f, -0.38f}, {0.5f, -0.38f}, {0, 0.38f}};
        for (int i = 0; i < 3; ++i) {
            // For s = 100 a hexagon is 36 wide and 41.6 high: the upper two sit 37.4 apart and the
            // third 32.9 lower, which leaves narrow gaps.
            float x = cx + pos[i][0] * hw * 1.04f, y = cy + pos[i][1] * hh * 1.04f;
            Sdf hex = polygon(hexPoints(x, y, hw, hh));
            paintTile(c, hex, boxAround(x, y, hw * 0.5f + 2, hh * 0.5f + 2), y - hh * 0.5f, y + hh * 0.5f, ctx.block(colours[i]).color, "", x, y, 0, hw / 70.0f);
        }
    }
}

Canvas modeButton(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    bool lit = recipe.value("highlighted", false);
    Box all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    // The margin of 12 pixels holds the glow, which reaches 6 past the face before its blur.
    float cx = w * 0.5f, cy = h * 0.5f - 2, half = w * 0.5f - 12;
    if (lit) {
        Canvas glow(w, h);
        glow.fill(roundRect(cx, cy, half + 6, half + 6, 30), withAlpha(ctx.uiColor("gold"), 0.9f), 0, &all);
        glow.blur(4);
        c.draw(glow, 0, 0);
    }
    // Mode tiles have no pressed or disabled look: sink 0 and opacity 1 are fixed, so finish is
    // not needed.
    StateLook s{lit ? lighten(ctx.uiColor("panel"), 0.12f) : ctx.uiColor("panel"), 0, 1};
    paintFace(c, [&](float y) { return roundRect(cx, y, half, half, 26); }, cy, half, s, ctx);
    // With sink 0 paintFace centres the face on cy - 2; this edge and the symbol use the same
    // centre.
    if (!lit) c.stroke(roundRect(cx, cy - 2, half, half, 26), withAlpha(ctx.uiColor("panelEdge"), 0.9f), 2, &all);
    modeSymbol(c, recipe.at("mode").get<int>(), cx, cy - 2, half * 1.1f, ctx);
    return c;
}

}  // namespace

// The painters are local to this file, so the map is the way to reach them.
void addButtonPainters(PainterMap& map) {
    map["roundButton"] = roundButton;
    map["wideButton"] = wideButton;
    map["modeButton"] = modeButton;
}

}  // namespace ag
