/*
 * Renders a line of text by stacking layers made from one glyph mask: shadow, then outline, then
 * gradient fill, each covering the one before. namedLook() turns a name and a height into the
 * colours and widths that styledText() draws with. fittedText() calls styledText() again at a
 * smaller size when needed, and drawCentered() places a finished picture.
 */
#include "art/TextLook.h"

#include <cmath>
#include <stdexcept>

namespace ag {

Canvas styledText(const ArtContext& ctx, const std::string& text, const TextLook& look) {
    const FontStack& stack = look.bold ? *ctx.boldStack : *ctx.regularStack;
    // Leaves room for layers drawn off-centre, which would otherwise be cut at the canvas edge. An
    // outline of 3.36 and a shadow of 2.88 give 7 + 3 = 10.
    int pad = static_cast<int>(std::ceil(look.outlineWidth + look.shadow)) + 3;
    Canvas mask = stack.render(text, TextStyle{look.height, 0}, pad);
    int w = mask.width(), h = mask.height();
    Canvas out(w, h);
    if (look.shadow > 0) {
        Canvas shade = mask.silhouette({0, 0.03f, 0.06f, 0.55f});
        shade.blur(1, 2);
        int s = static_cast<int>(std::lround(look.shadow));
        // Repeats the shadow downward so that it shows below the outline: with the same widths it
        // lands at offsets 3 to 6.
        for (int k = 0; k <= static_cast<int>(look.outlineWidth); ++k) out.draw(shade, 0, s + k);
    }
    if (look.outline.a > 0 && look.outlineWidth > 0) {
        Canvas ring = mask.silhouette(look.outline);
        // Stamping the mask around a circle grows it by the outline width.
        const int steps = 16;
        for (int i = 0; i < steps; ++i) {
            float a = 6.2831853f * i / steps;
            out.draw(ring, static_cast<int>(std::lround(std::cos(a) * look.outlineWidth)),
                     static_cast<int>(std::lround(std::sin(a) * look.outlineWidth)));
        }
        // The stamps above lie only on the circle; this one covers its middle.
        out.draw(ring, 0, 0);
    }
    // Gradient over the letter body (ascent region of the line).
    float top = pad + look.height * 0.15f, bottom = pad + look.height * 0.8f;
    Canvas fill(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float m = mask.at(x, y).a;
            if (m <= 0) continue;
            // Samples at the pixel centre; rows above or below the letter body keep the end
            // colours.
            Color c = mix(look.top, look.bottom, clamp01((y + 0.5f - top) / (bottom - top)));
            float a = m * c.a;
            // The colour is stored multiplied by its alpha.
            fill.at(x, y) = {c.r * a, c.g * a, c.b * a, a};
        }
    out.draw(fill, 0, 0);
    return out.trimmed(1);
}

Canvas fittedText(const ArtContext& ctx, const std::string& text, const TextLook& look, int maxW, int maxH) {
    Canvas c = styledText(ctx, text, look);
    if (c.width() <= maxW && c.height() <= maxH) return c;
    // The tighter side decides: 200x50 into 100x40 gives min(0.5, 0.8) = 0.5.
    float k = std::min(static_cast<float>(maxW) / c.width(), static_cast<float>(maxH) / c.height());
    // Render again at the smaller size so the strokes stay crisp.
    TextLook smaller = look;
    smaller.height *= k;
    // Keeps a thin outline visible. The "plain" look also gets width 1 here, but draws no outline
    // because its outline alpha stays 0.
    smaller.outlineWidth = std::max(1.0f, look.outlineWidth * k);
    smaller.shadow *= k;
    Canvas again = styledText(ctx, text, smaller);
    if (again.width() <= maxW && again.height() <= maxH) return again;
    // The second render can still be slightly too large, as glyph sizes and the outline minimum
    // don't scale exactly. Only then are pixels resized, to at least 1x1.
    float k2 = std::min(static_cast<float>(maxW) / again.width(), static_cast<float>(maxH) / again.height());
    return again.resized(std::max(1, static_cast<int>(again.width() * k2)), std::max(1, static_cast<int>(again.height() * k2)));
}

void drawCentered(Canvas& dst, const Canvas& src, float cx, float cy, float opacity) {
    dst.draw(src, static_cast<int>(std::lround(cx - src.width() * 0.5f)), static_cast<int>(std::lround(cy - src.height() * 0.5f)),
             opacity);
}

TextLook namedLook(const ArtContext& ctx, const std::string& name, float height) {
    TextLook l;
    l.height = height;
    // Height 48 gives an outline of 3.36 and a shadow of 2.88; the minimums take over below about
    // 21 and 17 pixels.
    l.outlineWidth = std::max(1.5f, height * 0.07f);
    l.shadow = std::max(1.0f, height * 0.06f);
    if (name == "gold") {
        l.top = ctx.uiColor("cream");
        l.bottom = ctx.uiColor("gold");
        l.outline = ctx.uiColor("ink");
    } else if (name == "white") {
        l.top = {1, 1, 1, 1};
        l.bottom = ctx.uiColor("cream");
        l.outline = darken(ctx.uiColor("buttonDark"), 0.3f);
    } else if (name == "danger") {
        l.top = lighten(ctx.uiColor("danger"), 0.45f);
        l.bottom = ctx.uiColor("danger");
        l.outline = {0.16f, 0.03f, 0.02f, 1};
    } else if (name == "leaf") {
        l.top = lighten(ctx.uiColor("leaf"), 0.55f);
        l.bottom = ctx.uiColor("leaf");
        l.outline = ctx.uiColor("leafDark");
    } else if (name == "plain") {
        l.top = l.bottom = ctx.uiColor("cream");
        l.outlineWidth = 0;
        l.shadow = 0;
    } else {
        throw std::runtime_error("unknown text look '" + name + "'");
    }
    return l;
}

}  // namespace ag
