/*
 * Paints the block pictures: square and hexagonal tiles, empty wells, shadows and the window icon.
 * addBlockPainters enters each painter in the map under a name; a painter takes its size from the
 * recipe, builds an outline and passes it to paintTile or paintWell, or fills it directly. Layers
 * go on from back to front, so the order of the fills is part of the look.
 */
#include "art/BlockArt.h"

#include "art/Marks.h"
#include "art/Painters.h"

namespace ag {

namespace {

// The blend is clamped, so pixels beyond `top` or `bottom` keep the end colours. With top 3 and
// bottom 77, y = 40 gives an even mix. The two must differ, since their distance is the divisor.
// Values are captured by copy, so the paint can outlive this call.
Paint vertical(float top, float bottom, Color a, Color b) {
    return [=](float, float y) { return mix(a, b, clamp01((y - top) / (bottom - top))); };
}

// The limit of 0.33 is repeated in paintTile for `embossed`; change both together, or the mark and
// its edge will no longer suit each other.
Color markColor(Color base) { return luma(base) < 0.33f ? lighten(base, 0.5f) : darken(base, 0.42f); }

}  // namespace

// `scale` multiplies the bevel, rim, gloss blur and line widths, so small tiles keep fine edges.
// It does not touch `markSize`, which the caller must size itself. `box` has to surround `outer`,
// and its width also sets the width of the gloss.
void paintTile(Canvas& c, const Sdf& outer, const Box& box, float top, float bottom, Color base,
               const std::string& mark, float cx, float cy, float markSize, float scale) {
    // Body: lighter at the top, darker at the bottom.
    c.fill(outer, vertical(top, bottom, lighten(base, 0.16f), darken(base, 0.2f)), 0, &box);
    // Bevel: a light band along the upper-left edge, a dark one along the lower-right.
    c.fill(subtract(outer, translated(outer, 2.5f * scale, 3.5f * scale)), withAlpha(lighten(base, 0.55f), 0.75f), 0.5f, &box);
    // Taking away a copy moved up and to the left leaves just a sliver along the lower-right edge;
    // the band before it uses the opposite shift.
    c.fill(subtract(outer, translated(outer, -2.5f * scale, -3.5f * scale)), withAlpha(darken(base, 0.4f), 0.7f), 0.5f, &box);
    // Raised face.
    Sdf face = offset(outer, -6.0f * scale);
    // This gradient is weaker than the body's, so the rim of 6 pixels (times `scale`) around the
    // face stays visible as a slope.
    c.fill(face, vertical(top, bottom, lighten(base, 0.07f), darken(base, 0.06f)), 0.6f, &box);
    // Gloss on the upper half.
    float w = box.x1 - box.x0;
    // Cutting the ellipse with `face` keeps the gloss off the bevel. Its centre lies 24% of the
    // way down, about 18 pixels below the top of a tile 74 high.
    c.fill(intersect(ellipse(cx, top + (bottom - top) * 0.24f, w * 0.3f, (bottom - top) * 0.11f), face), withAlpha({1, 1, 1, 1}, 0.3f), 2.0f * scale, &box);
    c.stroke(outer, withAlpha(darken(base, 0.55f), 0.8f), 1.4f * scale, &box);
    if (!mark.empty()) {
        Color mc = markColor(base);
        bool embossed = luma(base) < 0.33f;
        // Engraved (or embossed on dark colours): a one-pixel edge light on the far side.
        float o = 1.2f * scale;
        // The shifted copy goes first and the mark itself then covers most of it, so only a thin
        // edge shows: a light one at the lower right when engraved, a dark one at the upper left
        // when embossed.
        c.fill(markShape(mark, cx + (embossed ? -o : o), cy + (embossed ? -o : o), markSize),
               withAlpha(embossed ? darken(base, 0.5f) : lighten(base, 0.6f), 0.55f), 0.3f, &box);
        c.fill(markShape(mark, cx, cy, markSize), withAlpha(mc, 0.92f), 0.2f, &box);
    }
}

namespace {

Canvas squareBlock(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    const BlockColor& bc = ctx.block(recipe.at("color").get<int>());
    Canvas c(w, h);
    // A picture 80 wide gives half = 37, which leaves a margin of 3 pixels at the sides for the
    // soft edges.
    float cx = w * 0.5f, cy = h * 0.5f, half = w * 0.5f - 3;
    Box box = boxAround(cx, cy, half, half);
    paintTile(c, roundRect(cx, cy, half, half, 12), box, cy - half, cy + half, bc.color, bc.mark, cx, cy, numberOr(recipe, "markSize", 24));
    return c;
}

Sdf hexShape(float cx, float cy, float w, float h, float round) {
    // The polygon is drawn smaller and then grown by `round`, which rounds its corners without
    // widening the shape: for w = 74 and round = 5 it is 64 wide, then 5 is added on each side.
    return offset(polygon(hexPoints(cx, cy, w - 2 * round, h - 2 * round * 1.15f)), round);
}

Canvas hexBlock(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    const BlockColor& bc = ctx.block(recipe.at("color").get<int>());
    Canvas c(w, h);
    float cx = w * 0.5f, cy = h * 0.5f, hw = numberOr(recipe, "hexWidth", 74), hh = numberOr(recipe, "hexHeight", 82);
    Box box = boxAround(cx, cy, hw * 0.5f, hh * 0.5f);
    paintTile(c, hexShape(cx, cy, hw, hh, 5), box, cy - hh * 0.5f, cy + hh * 0.5f, bc.color, bc.mark, cx, cy, numberOr(recipe, "markSize", 24));
    return c;
}

// A recessed well: dark water-tinted face, shade on the upper-left inner edge.
void paintWell(Canvas& c, const Sdf& outer, const Box& box, const ArtContext& ctx) {
    Color cell = ctx.uiColor("cell"), edge = ctx.uiColor("cellEdge");
    c.fill(outer, withAlpha(cell, 0.82f), 0, &box);
    c.fill(subtract(outer, translated(outer, 2.5f, 3.0f)), withAlpha(darken(cell, 0.6f), 0.8f), 0.8f, &box);
    // Light on the lower right and shade on the upper left reverse the bevel of paintTile, which
    // is why the cell looks sunk and not raised.
    c.fill(subtract(outer, translated(outer, -2.0f, -2.5f)), withAlpha(lighten(edge, 0.25f), 0.55f), 0.8f, &box);
    c.stroke(outer, withAlpha(edge, 0.7f), 1.0f, &box);
}

Canvas emptyCell(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    float cx = w * 0.5f, cy = h * 0.5f, half = w * 0.5f - 3;
    Box box = boxAround(cx, cy, half, half);
    paintWell(c, roundRect(cx, cy, half, half, 11), box, ctx);
    return c;
}

Canvas emptyHex(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    // By default the well is 72 by 80 against the 74 by 82 of hexBlock, one pixel less on every
    // side.
    float cx = w * 0.5f, cy = h * 0.5f, hw = numberOr(recipe, "hexWidth", 72), hh = numberOr(recipe, "hexHeight", 80);
    Box box = boxAround(cx, cy, hw * 0.5f, hh * 0.5f);
    paintWell(c, hexShape(cx, cy, hw, hh, 5), box, ctx);
    return c;
}

// A soft shadow of a block whose centre sits at "center" in the picture.
Canvas shadow(const Json& recipe, const ArtContext&) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    // "center" has no default, so a recipe without it throws; the other values fall back to the
    // ones given here.
    float cx = recipe.at("center")[0].get<float>(), cy = recipe.at("center")[1].get<float>();
    float blur = numberOr(recipe, "blur", 3), alpha = numberOr(recipe, "alpha", 0.45f);
    if (stringOr(recipe, "shape", "square") == "hex") {
        c.fill(hexShape(cx, cy, numberOr(recipe, "hexWidth", 72), numberOr(recipe, "hexHeight", 80), 5), Color{0, 0.02f, 0.04f, alpha});
    } else {
        float half = numberOr(recipe, "half", 31);
        c.fill(roundRect(cx, cy, half, half, 12), Color{0, 0.02f, 0.04f, alpha});
    }
    // The blur comes after the fill because it softens what is already on the canvas. The cast
    // drops fractions, so 2.7 blurs as 2.
    c.blur(static_cast<int>(blur));
    return c;
}

// The window icon: four blocks of the game's colours, engraved with their
// marks, on a rounded pond-water tile.
Canvas appIcon(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    const float cx = w * 0.5f, cy = h * 0.5f, half = w * 0.5f - 2;
    // Lengths below are given for an icon 128 pixels wide and multiplied by k, so a width of 64
    // halves them.
    const float k = w / 128.0f;
    Box all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    c.fill(roundRect(cx, cy, half, half, 26 * k), vertical(cy - half, cy + half, lighten(ctx.uiColor("panel"), 0.1f),
                                                           darken(ctx.uiColor("panel"), 0.25f)), 0, &all);
    c.stroke(roundRect(cx, cy, half - 1.5f * k, half - 1.5f * k, 25 * k), withAlpha(ctx.uiColor("gold"), 0.95f), 2.5f * k, &all);
    // These are palette positions, so the palette needs at least nine blocks or ctx.block()
    // throws.
    const int colours[] = {0, 3, 5, 8};
    // Centres 44 apart with blocks 40 wide leave a gap of 4, all times k.
    const float step = 44 * k, size = 20 * k;  // size: half a block
    for (int i = 0; i < 4; ++i) {
        // The remainder picks the column and the quotient the row: i = 2 gives the left column of
        // the lower row.
        const float x = cx + (i % 2 ? 0.5f : -0.5f) * step, y = cy + (i / 2 ? 0.5f : -0.5f) * step;
        const BlockColor& bc = ctx.block(colours[i]);
        paintTile(c, roundRect(x, y, size, size, 8 * k), boxAround(x, y, size + 2, size + 2), y - size, y + size, bc.color,
                  bc.mark, x, y, 16 * k, k * 0.7f);
    }
    return c;
}

}  // namespace

// The keys are the names under which the painters are looked up, so renaming one here means
// renaming it wherever it is used. An entry already in the map under the same name is replaced.
void addBlockPainters(PainterMap& map) {
    map["appIcon"] = appIcon;
    map["block"] = squareBlock;
    map["hexBlock"] = hexBlock;
    map["emptyCell"] = emptyCell;
    map["emptyHex"] = emptyHex;
    map["shadow"] = shadow;
}

}  // namespace ag
