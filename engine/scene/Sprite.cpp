// Sprite: see Sprite.h.
#include "engine/scene/Sprite.h"

#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/QuadBuilder.h"

namespace vm {

// Ties a texture and a SpriteFrame to a node and turns them into one textured quad per draw. The
// initialisers and picture setters keep three things in step: the retained texture, the frame
// saying which part of it to show, and the content size taken from the frame's original size. draw
// reads that state to place the quad in local space, picks texture coordinates for upright or
// rotated storage, and hands the quad to the renderer.
Sprite* Sprite::createWithTexture(Texture* t) {
    if (!t) return nullptr;
    Sprite* s = makeObject<Sprite>();
    if (s && !s->initWithTexture(t)) return nullptr;  // autoreleased: the pool frees it
    return s;
}

Sprite* Sprite::createWithSpriteFrame(const SpriteFrame& frame) {
    Sprite* s = makeObject<Sprite>();
    if (s && !s->initWithSpriteFrame(frame)) return nullptr;  // autoreleased: the pool frees it
    return s;
}

// The initWith functions call this first, so initialising again puts the anchor back at the
// centre, as does setTexture with a file name. setSpriteFrame leaves the anchor alone.
bool Sprite::init() {
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Sprite::~Sprite() {
    if (texture_) texture_->release();
    if (program_) program_->release();
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    Texture* t = TextureCache::instance().addImage(file);
    if (!t) return false;
    return initWithTexture(t);
}

bool Sprite::initWithTexture(Texture* t) {
    init();
    if (!t) return false;
    // The frame covers the whole texture: 64 by 32 pixels gives a rect of (0, 0, 64, 32) and the
    // same content size.
    SpriteFrame f;
    f.textureFile = t->name();
    f.rect = Rect(0, 0, float(t->width()), float(t->height()));
    f.originalSize = t->size();
    setTexture(t);
    frame_ = f;
    setContentSize(f.originalSize);
    return true;
}

bool Sprite::initWithSpriteFrame(const SpriteFrame& frame) {
    init();
    return setSpriteFrame(frame);
}

bool Sprite::setTexture(const std::string& file) {
    Texture* t = TextureCache::instance().addImage(file);
    if (!t) return false;
    initWithTexture(t);
    return true;
}

// Swaps only the texture; the frame and content size stay, so callers that change the picture set
// those themselves.
void Sprite::setTexture(Texture* t) {
    if (t == texture_) return;
    if (t) t->retain();
    if (texture_) texture_->release();
    texture_ = t;
}

bool Sprite::setSpriteFrame(const SpriteFrame& frame) {
    Texture* t = TextureCache::instance().addImage(frame.textureFile);
    // Nothing has been changed yet at this point, so a failed look-up leaves the old picture
    // whole.
    if (!t) return false;
    setTexture(t);
    frame_ = frame;
    // A frame without a usable original size counts as untrimmed, which makes the centring in draw
    // add nothing.
    if (frame_.originalSize.width <= 0 || frame_.originalSize.height <= 0) frame_.originalSize = frame_.rect.size;
    setContentSize(frame_.originalSize);
    return true;
}

void Sprite::setTextureRect(const Rect& rect) {
    frame_.rect = rect;
    frame_.rotated = false;
    frame_.offset = Vec2();
    frame_.originalSize = rect.size;
    setContentSize(rect.size);
}

void Sprite::setShaderProgram(ShaderProgram* p) {
    // Retaining first matters when the same program is set again: releasing first could destroy
    // it.
    if (p) p->retain();
    if (program_) program_->release();
    program_ = p;
}

void Sprite::draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) {
    if (!texture_ || opacity == 0 || !ctx.renderer) return;
    const Rect& r = frame_.rect;
    // The trimmed picture sits centred in its original size, moved by offset.
    float x0 = (frame_.originalSize.width - r.size.width) * 0.5f + frame_.offset.x;
    // For an original size of 100 by 80, a rect of 60 by 40 and an offset of (5, -10), the quad
    // starts at (25, 10) and ends at (85, 50).
    float y0 = (frame_.originalSize.height - r.size.height) * 0.5f + frame_.offset.y;
    QuadCommand q = solidQuad(world, Rect(x0, y0, r.size.width, r.size.height), color, opacity);
    float tw = float(texture_->width()), th = float(texture_->height());
    float left, right, top, bottom;
    if (frame_.rotated) {
        // The rect's size is that of the upright picture, so width and height trade places on the
        // texture: origin (10, 20) and size 60 by 40 cover x 10 to 50 and y 20 to 80.
        left = r.origin.x / tw;
        right = (r.origin.x + r.size.height) / tw;
        top = r.origin.y / th;
        bottom = (r.origin.y + r.size.width) / th;
        // Stored turned clockwise: picture's left edge is the texture's top.
        q.corners[0].u = left;  q.corners[0].v = top;
        q.corners[1].u = left;  q.corners[1].v = bottom;
        q.corners[2].u = right; q.corners[2].v = top;
        q.corners[3].u = right; q.corners[3].v = bottom;
    } else {
        left = r.origin.x / tw;
        right = (r.origin.x + r.size.width) / tw;
        top = r.origin.y / th;
        bottom = (r.origin.y + r.size.height) / th;
        if (flipX_) std::swap(left, right);
        if (flipY_) std::swap(top, bottom);
        // solidQuad orders the corners bottom-left, bottom-right, top-left, top-right. Texture
        // rows count downwards, so the lower corners take the larger v.
        q.corners[0].u = left;  q.corners[0].v = bottom;
        q.corners[1].u = right; q.corners[1].v = bottom;
        q.corners[2].u = left;  q.corners[2].v = top;
        q.corners[3].u = right; q.corners[3].v = top;
    }
    q.texture = texture_;
    q.blend = blend_;
    q.program = program_;
    q.alphaThreshold = alphaThreshold_;
    q.source = this;
    ctx.renderer->drawQuad(q);
}

}  // namespace vm
