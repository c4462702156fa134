// WidgetPicture: see WidgetPicture.h.
#include "engine/ui/WidgetPicture.h"

#include <algorithm>

#include "engine/render/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "engine/scene/QuadBuilder.h"

namespace vm {

bool loadWidgetPicture(const std::string& name, WidgetPicture& out) {
    out = WidgetPicture{};
    out.name = name;
    if (name.empty()) return true;
    // Sheet frames first: asking the texture cache for a frame name would
    // report a missing file.
    if (const SpriteFrame* f = SpriteFrameCache::instance().getSpriteFrame(name)) {
        if (Texture* t = TextureCache::instance().addImage(f->textureFile)) {
            out.texture = t;
            out.frame = *f;
            if (out.frame.originalSize.width <= 0 || out.frame.originalSize.height <= 0)
                out.frame.originalSize = out.frame.rect.size;
            return true;
        }
        return false;
    }
    Texture* t = TextureCache::instance().addImage(name);  // warns once when missing
    if (!t) return false;
    setWidgetPictureTexture(t, out);
    out.name = name;
    return true;
}

void setWidgetPictureTexture(Texture* texture, WidgetPicture& out) {
    out.texture = texture;
    out.frame = SpriteFrame{};
    if (!texture) return;
    out.name = texture->name();
    out.frame.textureFile = texture->name();
    out.frame.rect = Rect(0, 0, float(texture->width()), float(texture->height()));
    out.frame.originalSize = texture->size();
}

void drawWidgetPicture(DrawContext& ctx, const AffineTransform& world, const WidgetPicture& picture,
                       const Rect& part, const Rect& dest, const Color3B& color, uint8_t opacity,
                       const void* source) {
    if (picture.empty() || !ctx.renderer || opacity == 0) return;
    if (part.size.width <= 0 || part.size.height <= 0) return;
    const SpriteFrame& f = picture.frame;
    const Size orig = f.originalSize;
    const float rw = f.rect.size.width, rh = f.rect.size.height;
    // Where the trimmed pixels sit inside the untrimmed picture (y up).
    const Rect content((orig.width - rw) * 0.5f + f.offset.x, (orig.height - rh) * 0.5f + f.offset.y, rw, rh);
    const float x0 = std::max(part.minX(), content.minX()), x1 = std::min(part.maxX(), content.maxX());
    const float y0 = std::max(part.minY(), content.minY()), y1 = std::min(part.maxY(), content.maxY());
    if (x1 <= x0 || y1 <= y0) return;

    // Picture space -> widget space, as the whole `part` maps onto `dest`.
    const float sx = dest.size.width / part.size.width, sy = dest.size.height / part.size.height;
    auto toDest = [&](float px, float py) {
        return Vec2(dest.minX() + (px - part.minX()) * sx, dest.minY() + (py - part.minY()) * sy);
    };
    const Vec2 lo = toDest(x0, y0), hi = toDest(x1, y1);
    QuadCommand q = solidQuad(world, Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y), color, opacity);
    q.texture = picture.texture.get();
    q.source = source;

    const float tw = float(picture.texture->width()), th = float(picture.texture->height());
    // Texture coordinates of a picture point (px, py) inside the trimmed area.
    auto uv = [&](float px, float py, Vertex& v) {
        const float cx = px - content.minX(), cy = py - content.minY();
        if (f.rotated) {
            // Stored turned clockwise: the picture's bottom edge is the
            // texture's left column, its left edge the texture's top row.
            v.u = (f.rect.origin.x + cy) / tw;
            v.v = (f.rect.origin.y + cx) / th;
        } else {
            v.u = (f.rect.origin.x + cx) / tw;
            v.v = (f.rect.origin.y + (rh - cy)) / th;
        }
    };
    uv(x0, y0, q.corners[0]);
    uv(x1, y0, q.corners[1]);
    uv(x0, y1, q.corners[2]);
    uv(x1, y1, q.corners[3]);
    ctx.renderer->drawQuad(q);
}

}  // namespace vm
