// Sprite: a node that draws one picture: a whole image file, or a named
// frame of a loaded sprite sheet. Its content size is the picture's size and
// its anchor is the centre. A missing picture makes `create` return null (one
// warning names the file); setters that get a missing picture keep the old one.
#pragma once
#include <string>

#include "engine/render/Renderer.h"
#include "engine/render/SpriteFrame.h"
#include "engine/scene/Node.h"

namespace vm {

class Texture;
class ShaderProgram;

class Sprite : public Node {
public:
    VM_CREATE_FUNC(Sprite)
    static Sprite* create(const std::string& file) { return makeObject<Sprite>(file); }
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithSpriteFrame(const SpriteFrame& frame);
    // A frame of a sprite sheet loaded into the SpriteFrameCache.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    // A picture by bare name: the frame of that name when a loaded sheet has
    // one (pictures sharing a sheet draw in one batch), else the image file.
    static Sprite* createWithPicture(const std::string& name);

    bool init() override;
    bool init(const std::string& file) { return initWithFile(file); }
    // (Re)initialises from an image file; children stay. False when missing.
    virtual bool initWithFile(const std::string& file);
    bool initWithTexture(Texture* texture);
    bool initWithSpriteFrame(const SpriteFrame& frame);
    // As initWithFile, for a picture named as in createWithPicture.
    bool initWithPicture(const std::string& name);

    // Changes the picture; false (and no change) when it cannot be found.
    bool setTexture(const std::string& file);
    void setTexture(Texture* texture);
    bool setSpriteFrame(const SpriteFrame& frame);
    bool setSpriteFrame(const std::string& frameName);
    // As setTexture(file), for a picture named as in createWithPicture.
    bool setPicture(const std::string& name);
    Texture* getTexture() const { return texture_; }
    const SpriteFrame& getSpriteFrame() const { return frame_; }
    // Which part of the texture is shown (pixels, y down).
    void setTextureRect(const Rect& rect);

    void setFlippedX(bool f) { flipX_ = f; }
    void setFlippedY(bool f) { flipY_ = f; }
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }

    void setBlendMode(BlendMode m) { blend_ = m; }
    BlendMode getBlendMode() const { return blend_; }
    void setShaderProgram(ShaderProgram* program);
    ShaderProgram* getShaderProgram() const { return program_; }
    // Fragments with alpha at or below this are not drawn (clipping stencils).
    void setAlphaThreshold(float t) { alphaThreshold_ = t; }

    void draw(DrawContext& ctx, const AffineTransform& world, uint8_t opacity, const Color3B& color) override;
    ~Sprite() override;

private:
    Texture* texture_ = nullptr;  // retained
    ShaderProgram* program_ = nullptr;
    SpriteFrame frame_;
    BlendMode blend_ = BlendMode::Normal;
    float alphaThreshold_ = 0.0f;
    bool flipX_ = false, flipY_ = false;
};

}  // namespace vm
