// The sprite-sheet stage: packs the frames that the manifest lists for each
// sheet into one texture (rows of frames, tallest first, 2 pixels apart) and
// writes the frame list in the texture packer's format 2.
#include <algorithm>
#include <stdexcept>

#include "Generator.h"
#include "data/PlistWriter.h"

namespace ag {

namespace {

// One frame's place in the sheet. x and y stay 0 until the packing loop sets them.
struct Placed {
    std::string name;
    int x, y, w, h;
};

std::string rectText(int x, int y, int w, int h) {
    return "{{" + std::to_string(x) + "," + std::to_string(y) + "},{" + std::to_string(w) + "," + std::to_string(h) + "}}";
}

}  // namespace

void writeSpriteSheets(const Manifest& manifest, const std::map<std::string, Canvas>& painted, PackWriter& pack) {
    for (const auto& asset : manifest.json.at("assets")) {
        if (asset.at("kind").get<std::string>() != "spritesheet") continue;
        std::string sheetName = asset.at("name").get<std::string>();
        std::string texture = asset.at("texture").get<std::string>();
        std::vector<Placed> frames;
        for (const auto& f : asset.at("frames")) {
            std::string name = f.get<std::string>();
            auto it = painted.find(name);
            if (it == painted.end()) throw std::runtime_error(sheetName + ": frame " + name + " was not painted");
            frames.push_back({name, 0, 0, it->second.width(), it->second.height()});
        }
        // Packing works on a sorted copy, while frames keeps the manifest's order for the list
        // written below. The stable sort leaves frames of equal height in manifest order, so the
        // layout is repeatable.
        std::vector<Placed> order = frames;
        std::stable_sort(order.begin(), order.end(), [](const Placed& a, const Placed& b) { return a.h > b.h; });
        const int width = 512, gap = 2;
        int x = gap, y = gap, rowH = 0;
        for (Placed& p : order) {
            // Starts a new row when the frame and its right-hand gap would pass the edge. With
            // three frames 200 wide, the first two land at x 2 and 204; the third would need 406 +
            // 200 + 2 = 608, so it goes to x 2 in the next row.
            if (x + p.w + gap > width) {
                x = gap;
                y += rowH + gap;
                rowH = 0;
            }
            p.x = x;
            p.y = y;
            x += p.w + gap;
            rowH = std::max(rowH, p.h);
        }
        // Doubles up to the first power of two that holds the last row and its gap: one row 200
        // high needs 2 + 200 + 2 = 204 and gets 256.
        int height = 1;
        while (height < y + rowH + gap) height *= 2;
        Canvas sheet(width, height);
        for (const Placed& p : order) sheet.draw(painted.at(p.name), p.x, p.y);
        std::string folder = manifest.folderOf(texture);
        pack.write(folder, texture, sheet.encodePng());

        PlistWriter w;
        w.beginDict();
        w.key("frames");
        w.beginDict();
        for (const Placed& f : frames) {
            // The positions were set in order, not in frames, so each one is looked up by name.
            const Placed& p = *std::find_if(order.begin(), order.end(), [&](const Placed& o) { return o.name == f.name; });
            w.key(p.name);
            w.beginDict();
            w.key("frame");
            w.string(rectText(p.x, p.y, p.w, p.h));
            // Frames are packed whole and upright, so the offset is zero, and the source rectangle
            // and source size repeat the frame's own size.
            w.key("offset");
            w.string("{0,0}");
            w.key("rotated");
            w.boolean(false);
            w.key("sourceColorRect");
            w.string(rectText(0, 0, p.w, p.h));
            w.key("sourceSize");
            w.string("{" + std::to_string(p.w) + "," + std::to_string(p.h) + "}");
            w.endDict();
        }
        w.endDict();
        w.key("metadata");
        w.beginDict();
        w.key("format");
        w.integer(2);
        w.key("realTextureFileName");
        w.string(texture);
        w.key("size");
        w.string("{" + std::to_string(width) + "," + std::to_string(height) + "}");
        w.key("textureFileName");
        w.string(texture);
        w.endDict();
        w.endDict();
        // The list goes to the asset's own folder, while the texture went to the folder the
        // manifest gives for the texture's name.
        pack.writeText(asset.at("folder").get<std::string>(), sheetName, w.finish());
    }
}

}  // namespace ag
