// Lettering: digit maps for the atlas labels, one-language and bilingual
// text pictures, the logo.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "art/BlockArt.h"
#include "art/Painters.h"
#include "art/Shapes.h"
#include "art/TextLook.h"

namespace ag {

namespace {

// A grid of cells holding consecutive characters from "startChar", each
// centred in its cell and as large as fits.
Canvas digits(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    int cw = recipe.at("cell")[0].get<int>(), ch = recipe.at("cell")[1].get<int>();
    std::string chars = stringOr(recipe, "chars", "0123456789");
    Canvas c(w, h);
    for (size_t i = 0; i < chars.size(); ++i) {
        int col = static_cast<int>(i) % (w / cw), row = static_cast<int>(i) / (w / cw);
        TextLook look = namedLook(ctx, stringOr(recipe, "look", "gold"), ch * 1.2f);
        Canvas g = fittedText(ctx, std::string(1, chars[i]), look, cw - 1, ch - 1);
        drawCentered(c, g, col * cw + cw * 0.5f, row * ch + ch * 0.5f);
    }
    return c;
}

// Lines of one language ("\n" between them), centred under each other and
// shrunk together to fit a given size.
Canvas linesPicture(const Json& recipe, const ArtContext& ctx, const std::string& text, const TextLook& look) {
    std::vector<std::string> lines;
    for (size_t start = 0;;) {
        size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    auto render = [&](const TextLook& l, std::vector<Canvas>& out, int& w, int& h) {
        out.clear();
        w = h = 0;
        for (const std::string& line : lines) {
            out.push_back(styledText(ctx, line, l));
            w = std::max(w, out.back().width());
            h += out.back().height();
        }
    };
    std::vector<Canvas> rendered;
    int textW = 0, textH = 0;
    render(look, rendered, textW, textH);
    int w = textW + 4, h = textH + 4;
    if (recipe.contains("size")) {
        sizeOf(recipe, w, h);
        float k = std::min(1.0f, std::min((w - 4.0f) / textW, (h - 4.0f) / textH));
        if (k < 1.0f) {
            TextLook smaller = look;
            smaller.height *= k;
            render(smaller, rendered, textW, textH);
        }
    }
    Canvas c(w, h);
    float y = (h - textH) * 0.5f;
    for (const Canvas& line : rendered) {
        drawCentered(c, line, w * 0.5f, y + line.height() * 0.5f);
        y += line.height();
    }
    return c;
}

// One line of text (or two: "lang": "both" puts the Chinese line under the
// English one; a text of one language may hold several lines). Without a
// size the picture fits the text.
Canvas bareTextPicture(const Json& recipe, const ArtContext& ctx) {
    std::string key = recipe.at("text").get<std::string>();
    std::string lang = stringOr(recipe, "lang", "en");
    float height = numberOr(recipe, "height", 48);
    TextLook look = namedLook(ctx, stringOr(recipe, "look", "gold"), height);
    if (lang != "both" && ctx.text(key, lang).find('\n') != std::string::npos)
        return linesPicture(recipe, ctx, ctx.text(key, lang), look);
    Canvas main = styledText(ctx, ctx.text(key, lang == "both" ? "en" : lang), look);
    Canvas sub(1, 1);
    bool two = lang == "both";
    if (two) sub = styledText(ctx, ctx.text(key, "zh"), namedLook(ctx, stringOr(recipe, "subLook", "white"), height * 0.68f));
    int w = std::max(main.width(), two ? sub.width() : 0) + 4, h = main.height() + (two ? sub.height() + 2 : 0) + 4;
    if (recipe.contains("size")) sizeOf(recipe, w, h);
    Canvas c(w, h);
    if (!two) {
        drawCentered(c, fittedText(ctx, ctx.text(key, lang), look, w - 4, h - 4), w * 0.5f, h * 0.5f);
        return c;
    }
    int total = main.height() + sub.height() + 2;
    if (total > h - 4 || std::max(main.width(), sub.width()) > w - 4) {
        float k = std::min((h - 4.0f) / total, (w - 4.0f) / std::max(main.width(), sub.width()));
        main = fittedText(ctx, ctx.text(key, "en"), look, static_cast<int>(main.width() * k), static_cast<int>(main.height() * k));
        sub = fittedText(ctx, ctx.text(key, "zh"), namedLook(ctx, stringOr(recipe, "subLook", "white"), height * 0.68f),
                         static_cast<int>(sub.width() * k), static_cast<int>(sub.height() * k));
        total = main.height() + sub.height() + 2;
    }
    float y0 = (h - total) * 0.5f;
    drawCentered(c, main, w * 0.5f, y0 + main.height() * 0.5f);
    drawCentered(c, sub, w * 0.5f, y0 + main.height() + 2 + sub.height() * 0.5f);
    return c;
}

// "backing": true lays the words on a dark rounded band, for words shown
// over the board's bright blocks.
Canvas textPicture(const Json& recipe, const ArtContext& ctx) {
    Canvas words = bareTextPicture(recipe, ctx);
    if (!recipe.contains("backing") || !recipe.at("backing").get<bool>()) return words;
    const float height = numberOr(recipe, "height", 48);
    const int padX = static_cast<int>(height * 0.45f), padY = static_cast<int>(height * 0.22f);
    const int w = words.width() + 2 * padX, h = words.height() + 2 * padY;
    Canvas c(w, h);
    Box all{0, 0, static_cast<float>(w), static_cast<float>(h)};
    Sdf band = roundRect(w * 0.5f, h * 0.5f, w * 0.5f - 3, h * 0.5f - 3, (h - 6) * 0.5f);
    c.fill(band, Color{0.03f, 0.05f, 0.07f, 0.78f}, 2, &all);
    c.stroke(band, Color{1, 0.96f, 0.88f, 0.55f}, 1.5f, &all);
    drawCentered(c, words, w * 0.5f, h * 0.5f);
    return c;
}

// The logo: the name in gold over what the game is, in both languages.
Canvas logo(const Json& recipe, const ArtContext& ctx) {
    int w, h;
    sizeOf(recipe, w, h);
    Canvas c(w, h);
    Canvas name = fittedText(ctx, ctx.text("logo", "en"), namedLook(ctx, "gold", h * 0.62f), w - 20, static_cast<int>(h * 0.7f));
    const std::string tagline = ctx.text("logo_tagline", "en") + "  ·  " + ctx.text("logo_tagline", "zh");
    Canvas line = fittedText(ctx, tagline, namedLook(ctx, "white", h * 0.16f), w - 40, static_cast<int>(h * 0.22f));
    drawCentered(c, line, w * 0.5f, h - line.height() * 0.5f - 4);
    drawCentered(c, name, w * 0.5f, h * 0.38f);
    return c;
}

}  // namespace

void addTextPainters(PainterMap& map) {
    map["digits"] = digits;
    map["text"] = textPicture;
    map["logo"] = logo;
}

}  // namespace ag
