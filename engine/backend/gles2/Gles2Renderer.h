// Gles2Renderer: the Renderer on OpenGL ES 2. Quads are collected for the
// whole frame (DrawList: hidden quads left out, runs that share texture,
// blend mode and program made one draw call) and uploaded once at endFrame.
// Colours are premultiplied, so Normal blending is ONE, ONE_MINUS_SRC_ALPHA;
// batches of opaque quads draw with blending off. Clip brackets use one
// stencil bit per nesting level, and only frames that clip touch the
// stencil; a mask quad counts where its alpha is above the clip's threshold
// (threshold 1: the whole quad counts). Pixels of textures decoded from
// files are dropped once uploaded (decoded again for a later renderer).
// Screenshots draw the last frame again into an off-screen framebuffer of
// the window size, so they do not depend on the window being visible.
//
// Needs a current ES 2 context for its whole life (create, draw, destroy).
#pragma once
#include <GLES2/gl2.h>

#include <map>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/backend/gles2/GlProgram.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace vm {

class Gles2Renderer : public Renderer, public TextureReleaser {
public:
    // Null (with a reason) when the built-in programs cannot be built.
    static std::unique_ptr<Gles2Renderer> create(std::string& error);
    ~Gles2Renderer() override;
    Gles2Renderer(const Gles2Renderer&) = delete;
    Gles2Renderer& operator=(const Gles2Renderer&) = delete;

    void beginFrame(const FrameInfo& info) override;
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(const ClipInfo& clip) override;
    void beginClippedContent() override;
    void endClip() override;
    void endFrame() override;
    bool supportsTargets() const override { return true; }
    void beginTarget(RenderTarget& target) override;
    void endTarget() override;
    bool holdsTarget(const RenderTarget& target) const override;
    const FrameInfo& currentFrameInfo() const override;
    std::vector<uint8_t> readPixels(int& width, int& height) override;
    int drawCallCount() const override { return lastDrawCalls_; }
    int quadCount() const override { return lastQuads_; }
    int64_t coveredPixelCount() const override { return lastCovered_; }
    int64_t blendedPixelCount() const override { return lastBlended_; }
    // Off-screen targets with pixels on this context.
    size_t targetCount() const { return surfaces_.size(); }

    // Waits until the GL has finished every command given so far (benchmarks
    // time frames from a settled start).
    void finishGpuWork();
    // Off: every quad drawn as submitted (DrawList::setLeavingOut).
    void setLeavingOut(bool on) { frame_.setLeavingOut(on); }

    void releaseTexture(Texture& texture) override;
    void disownTexture(Texture& texture) override {
        textures_.erase(&texture);
        surfaces_.erase(&texture);
    }
    int stencilBits() const { return stencilBits_; }
    size_t uploadedTextureCount() const { return textures_.size(); }

private:
    Gles2Renderer() = default;
    bool initialise(std::string& error);

    using Op = DrawList::Op;
    using Step = DrawList::Batch;
    struct ClipLevel {
        ClipInfo info;
        GLuint bit = 0;  // 0: too deep for the stencil buffer, not clipped
        bool drawingMask = true;
    };

    // A target being recorded, or recorded and waiting for endFrame.
    struct TargetRecording {
        RenderTarget* target = nullptr;  // retained
        FrameInfo info;
        DrawList list;
    };
    // A target's framebuffer and texture on this context.
    struct TargetSurface {
        GLuint fbo = 0, colour = 0, stencil = 0;
        int width = 0, height = 0;
        uint64_t generation = 0;  // of the texture when its pixels were drawn
    };
    DrawList& recording() { return open_.empty() ? frame_ : open_.back()->list; }
    void executeTargets();
    bool makeSurface(TargetSurface& s, int width, int height, bool stencil);
    void deleteSurface(TargetSurface& s);
    void executeFrame() { executeList(frame_, info_); }
    void executeList(const DrawList& list, const FrameInfo& info);
    // Draws the last frame again into an off-screen framebuffer of the
    // window size; false when this context cannot make one.
    bool redrawOffscreen(int width, int height);
    void releaseOffscreen();
    void executeDraw(const Step& step);
    void beginMask(const Step& step);
    void applyClipState();
    GLuint textureHandle(const Texture* texture);
    const gles2::LinkedProgram& programFor(ShaderProgram* program, bool mask);
    void useProgram(const gles2::LinkedProgram& program);

    gles2::LinkedProgram default_, mask_;
    std::map<ShaderProgram*, gles2::LinkedProgram> custom_;  // programs retained while compiled here
    std::unordered_set<Texture*> textures_;                   // textures with a GL handle from us
    GLuint white_ = 0;
    GLuint offscreenFbo_ = 0, offscreenColour_ = 0, offscreenStencil_ = 0;
    int offscreenWidth_ = 0, offscreenHeight_ = 0;
    GLuint vertexBuffer_ = 0;
    int stencilBits_ = 0;
    bool warnedDepth_ = false, warnedTargets_ = false;

    FrameInfo info_, lastInfo_;
    float mvp_[16] = {};
    DrawList frame_;
    std::vector<ClipLevel> clips_;  // while executing
    GLuint stencilWritten_ = 0;     // bits written since the last clear, while executing
    GLuint boundProgram_ = 0;
    bool blending_ = true;
    int lastQuads_ = 0, lastDrawCalls_ = 0;
    int64_t lastCovered_ = 0, lastBlended_ = 0;
    std::vector<std::unique_ptr<TargetRecording>> open_, ready_;
    std::map<const Texture*, TargetSurface> surfaces_;
};

}  // namespace vm
