// Gles2Renderer: see Gles2Renderer.h.
#include "engine/backend/gles2/Gles2Renderer.h"

#include <algorithm>
#include <cstddef>

#include "engine/backend/gles2/GlCheck.h"
#include "engine/base/Log.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/ShaderProgram.h"

namespace vm {

// Draws frames with OpenGL ES 2 in two phases: calls during a frame only record quads and clips
// into draw lists, and endFrame turns the lists into GL calls. A target opened in the middle of a
// frame gets a list of its own; finished target lists run before the frame's list, which may
// sample their textures. Texture uploads and custom shader builds wait until a draw first needs
// them. The renderer shares ownership marks with the textures (handle, generation, releaser), so
// either side can go first. The frame's list is kept after endFrame so that readPixels can replay
// it. Creation yields null with the reason in `error` when a built-in program does not build.
std::unique_ptr<Gles2Renderer> Gles2Renderer::create(std::string& error) {
    std::unique_ptr<Gles2Renderer> r(new Gles2Renderer());
    if (!r->initialise(error)) return nullptr;
    return r;
}

// Builds what each draw relies on: two programs, the vertex buffer and the white texel. On an
// early return the half-built renderer is simply destroyed; the destructor skips the GL names that
// are still 0.
bool Gles2Renderer::initialise(std::string& error) {
    default_ = gles2::buildProgram(gles2::defaultVertexSource(), gles2::defaultFragmentSource(), error);
    if (!default_.id) return false;
    mask_ = gles2::buildProgram(gles2::defaultVertexSource(), gles2::maskFragmentSource(), error);
    if (!mask_.id) return false;
    for (const auto* p : {&default_, &mask_}) {
        // glUniform1i writes to the program in use, so each program must be bound before its
        // sampler is pointed at unit 0, the unit executeList activates.
        VM_GL(glUseProgram(p->id));
        VM_GL(glUniform1i(p->texture, 0));
    }
    // The loop above ends with the mask program in use, and this cache has to agree with GL or
    // useProgram would skip a needed bind.
    boundProgram_ = mask_.id;
    VM_GL(glGenBuffers(1, &vertexBuffer_));
    // Solid colour quads sample one opaque white texel, so every quad goes
    // through the same program.
    const uint8_t white[4] = {255, 255, 255, 255};
    VM_GL(glGenTextures(1, &white_));
    VM_GL(glBindTexture(GL_TEXTURE_2D, white_));
    VM_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white));
    // GL's default minifying filter expects mipmaps; with this single level the texture would
    // count as incomplete and not sample as white.
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    VM_GL(glPixelStorei(GL_UNPACK_ALIGNMENT, 1));
    VM_GL(glPixelStorei(GL_PACK_ALIGNMENT, 1));
    // Asked of the framebuffer bound now. The answer later limits clip nesting in target surfaces
    // as well as in the window.
    VM_GL(glGetIntegerv(GL_STENCIL_BITS, &stencilBits_));
    if (stencilBits_ <= 0) logWarning("the drawing context has no stencil buffer: clipping nodes draw unclipped");
    return true;
}

// Needs the GL context to be still current, since it deletes GL objects. Textures, programs and
// targets live on elsewhere, so their links to this renderer are cut before the reference counts
// taken here are given back.
Gles2Renderer::~Gles2Renderer() {
    // Textures outlive the renderer (the texture cache); they forget our
    // handles so a later renderer uploads them again.
    for (Texture* t : textures_) {
        glDeleteTextures(1, &t->backendHandle);
        t->backendHandle = 0;
        t->uploadedGeneration = 0;
        t->releaser = nullptr;
    }
    for (auto& [program, linked] : custom_) {
        if (linked.id) glDeleteProgram(linked.id);
        program->backendHandle = 0;
        // Gives back the reference programFor took when it cached the program. The handle is
        // zeroed first because this release may be the last.
        program->release();
    }
    for (auto& [texture, surface] : surfaces_) {
        deleteSurface(surface);
        // A target texture has its pixels in a surface, not in backendHandle, so only the link
        // back to this renderer needs clearing.
        const_cast<Texture*>(texture)->releaser = nullptr;
    }
    // Recordings that never ran still hold the reference taken in beginTarget. Releasing them
    // comes after the releaser links are cleared, so a texture dying here no longer points at this
    // renderer.
    for (auto& r : open_) r->target->release();
    for (auto& r : ready_) r->target->release();
    releaseOffscreen();
    if (white_) glDeleteTextures(1, &white_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (default_.id) glDeleteProgram(default_.id);
    if (mask_.id) glDeleteProgram(mask_.id);
}

// ---- recording ----
void Gles2Renderer::beginFrame(const FrameInfo& info) {
    info_ = info;
    frame_.begin(info);
}

void Gles2Renderer::drawQuad(const QuadCommand& q) { recording().add(q); }

void Gles2Renderer::beginClip(const ClipInfo& clip) { recording().beginClip(clip); }

void Gles2Renderer::beginClippedContent() { recording().beginClippedContent(); }

void Gles2Renderer::endClip() { recording().endClip(); }

// Opens a recording on top of open_, so targets may nest. The frame info is copied now and stays
// fixed for this recording, whatever the target does before it is executed.
void Gles2Renderer::beginTarget(RenderTarget& target) {
    auto r = std::make_unique<TargetRecording>();
    // Keeps the target alive until its list has run; executeTargets gives the reference back, or
    // the destructor if the list never ran.
    target.retain();
    r->target = &target;
    r->info = target.frameInfo();
    r->list.begin(r->info);
    open_.push_back(std::move(r));
}

// Closes the innermost open target and queues it for endFrame; without an open target it does
// nothing. Inner targets end first, so ready_ is already in the order in which they must be drawn.
void Gles2Renderer::endTarget() {
    if (open_.empty()) return;
    std::unique_ptr<TargetRecording> r = std::move(open_.back());
    open_.pop_back();
    // The list has to be finished before its opaque rectangles are handed to the texture below.
    r->list.finish();
    // Quads of this frame that show the target read its new opaque map.
    if (Texture* t = r->target->texture()) t->targetDrawn(r->info.windowWidth, r->info.windowHeight, r->list.opaquePixelRects());
    ready_.push_back(std::move(r));
}

// True only if the surface was drawn from the texture's current generation and at the target's
// current pixel size. The stored generation is set when a list is executed, so a target that has
// only been recorded does not count yet.
bool Gles2Renderer::holdsTarget(const RenderTarget& target) const {
    const Texture* t = target.texture();
    if (!t) return false;
    auto it = surfaces_.find(t);
    return it != surfaces_.end() && it->second.generation == t->generation() && it->second.width == target.pixelWidth() &&
           it->second.height == target.pixelHeight();
}

// Gives the innermost open target's info, or the frame's when no target is open, so callers
// measure against the surface they are recording for.
const FrameInfo& Gles2Renderer::currentFrameInfo() const { return open_.empty() ? info_ : open_.back()->info; }

void Gles2Renderer::endFrame() {
    while (!open_.empty()) endTarget();  // a bracket left open is closed
    frame_.finish();
    lastQuads_ = frame_.quadsSubmitted();
    lastDrawCalls_ = frame_.drawCalls();
    lastCovered_ = frame_.coveredPixels();
    lastBlended_ = frame_.blendedPixels();
    // Adds the targets' work to the frame's counters. This must come before executeTargets, which
    // empties ready_.
    for (const auto& r : ready_) {
        lastQuads_ += r->list.quadsSubmitted();
        lastDrawCalls_ += r->list.drawCalls();
        lastCovered_ += r->list.coveredPixels();
        lastBlended_ += r->list.blendedPixels();
    }
    // Targets first: quads in the frame's list may sample the textures being drawn here.
    executeTargets();
    executeFrame();
    // readPixels sizes its picture from this copy, because info_ is overwritten as soon as the
    // next frame begins.
    lastInfo_ = info_;
}

// ---- targets ----
bool Gles2Renderer::makeSurface(TargetSurface& s, int width, int height, bool stencil) {
    VM_GL(glGenTextures(1, &s.colour));
    VM_GL(glBindTexture(GL_TEXTURE_2D, s.colour));
    // Texels fall on window pixels one for one: nearest reads them exactly.
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
    // ES 2 samples textures whose sizes are not powers of two only with clamped edges, and a
    // target may have any size.
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    // Null data reserves the storage with undefined contents; executeList then clears it, unless
    // the list's first quad covers it all.
    VM_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
    // A stencil only for targets that clip: a byte a pixel saved on the rest.
    if (stencil) {
        VM_GL(glGenRenderbuffers(1, &s.stencil));
        VM_GL(glBindRenderbuffer(GL_RENDERBUFFER, s.stencil));
        VM_GL(glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height));
    }
    VM_GL(glGenFramebuffers(1, &s.fbo));
    VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, s.fbo));
    VM_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.colour, 0));
    if (stencil) VM_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, s.stencil));
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    s.width = width;
    s.height = height;
    if (!complete) deleteSurface(s);
    return complete;
}

void Gles2Renderer::deleteSurface(TargetSurface& s) {
    if (s.fbo) glDeleteFramebuffers(1, &s.fbo);
    if (s.colour) glDeleteTextures(1, &s.colour);
    if (s.stencil) glDeleteRenderbuffers(1, &s.stencil);
    // Resetting the whole struct also clears size and generation, so the entry can be built again
    // or left empty in the map.
    s = TargetSurface{};
}

void Gles2Renderer::executeTargets() {
    // In the order they ended: a target drawn inside another is ready
    // before the one that shows it.
    std::vector<std::unique_ptr<TargetRecording>> ready;
    // The list is moved to a local first, leaving ready_ empty for the next frame while targets
    // are released below.
    ready.swap(ready_);
    for (const auto& r : ready) {
        Texture* t = r->target->texture();
        const int w = r->info.windowWidth, h = r->info.windowHeight;
        if (t && w > 0 && h > 0) {
            // If another renderer holds this texture, it is told to let go before this one takes
            // over, so that two renderers do not both claim it.
            if (t->releaser && t->releaser != this) t->releaser->disownTexture(*t);
            t->releaser = this;
            TargetSurface& s = surfaces_[t];
            const bool clips = r->list.clips();
            // Rebuilds on a size change or when a list clips and the surface has no stencil. A
            // 512x512 surface made without a stencil is replaced once its list clips; one that has
            // a stencil is kept when clipping stops.
            if (s.fbo && (s.width != w || s.height != h || (clips && !s.stencil))) deleteSurface(s);
            bool ok = s.fbo || makeSurface(s, w, h, clips);
            if (!ok && !warnedTargets_) {
                warnedTargets_ = true;
                logWarning("no off-screen framebuffer on this context: still layers show nothing");
            }
            if (ok) {
                VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, s.fbo));
                executeList(r->list, r->info);
                // Recorded only after the list was drawn, so holdsTarget stays false for a surface
                // that could not be made.
                s.generation = t->generation();
            }
        }
        // Balances the retain in beginTarget and may destroy the target, so nothing below may use
        // it or its texture.
        r->target->release();
    }
    // The frame's list runs next and executeList binds no framebuffer of its own, so the window's
    // has to be put back here.
    if (!ready.empty()) VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
}

// ---- execution ----
void Gles2Renderer::executeList(const DrawList& list, const FrameInfo& info) {
    int w = info.windowWidth > 0 ? info.windowWidth : 1;
    int h = info.windowHeight > 0 ? info.windowHeight : 1;
    VM_GL(glViewport(0, 0, w, h));
    VM_GL(glDisable(GL_DEPTH_TEST));
    VM_GL(glDisable(GL_CULL_FACE));
    VM_GL(glDisable(GL_SCISSOR_TEST));
    VM_GL(glDisable(GL_STENCIL_TEST));
    // glClear obeys the colour mask and the scissor test, so both are reset before the clear.
    VM_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    // The stencil is cleared with the colour only in frames that clip; a
    // frame whose first quad hides every pixel needs no colour clear.
    GLbitfield clear = list.coversWindow() ? 0 : GL_COLOR_BUFFER_BIT;
    const bool clips = list.clips() && stencilBits_ > 0;
    if (clips) clear |= GL_STENCIL_BUFFER_BIT;
    // Tracks which stencil bits this list has used; beginMask clears a bit only on its second use.
    stencilWritten_ = 0;
    if (clear) {
        const Color4B& c = info.clearColor;
        VM_GL(glClearColor(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f));
        VM_GL(glClearStencil(0));
        VM_GL(glStencilMask(0xFF));
        VM_GL(glClear(clear));
    }
    VM_GL(glEnable(GL_BLEND));
    blending_ = true;

    // Canvas units to clip space: the visible canvas fills the viewport.
    float cw = info.canvasSize.width > 0 ? info.canvasSize.width : float(w);
    float ch = info.canvasSize.height > 0 ? info.canvasSize.height : float(h);
    for (float& m : mvp_) m = 0;
    // Column-major matrix: elements 0 and 5 scale, 12 and 13 translate. With a canvas 800 wide and
    // origin 0, x = 0 maps to -1, 400 to 0 and 800 to 1. An origin of 100 shifts the view, so x =
    // 100 maps to -1.
    mvp_[0] = 2.0f / cw;
    mvp_[5] = 2.0f / ch;
    mvp_[10] = -1.0f;
    mvp_[12] = -1.0f - 2.0f * info.canvasOrigin.x / cw;
    mvp_[13] = -1.0f - 2.0f * info.canvasOrigin.y / ch;
    mvp_[15] = 1.0f;

    clips_.clear();
    // Forgetting the bound program makes the first draw bind its own, whatever was in use before.
    boundProgram_ = 0;
    const std::vector<Vertex>& vertices = list.vertices();
    // Returns after the clear, so a list with no quads still shows the clear colour.
    if (vertices.empty()) return;

    // glVertexAttribPointer captures the buffer bound at the time of the call, so this bind must
    // come before the attribute setup.
    VM_GL(glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_));
    VM_GL(glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(Vertex)), vertices.data(),
                       GL_STREAM_DRAW));
    VM_GL(glEnableVertexAttribArray(gles2::kPosition));
    VM_GL(glEnableVertexAttribArray(gles2::kTexCoord));
    VM_GL(glEnableVertexAttribArray(gles2::kColor));
    const auto stride = GLsizei(sizeof(Vertex));
    VM_GL(glVertexAttribPointer(gles2::kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offsetof(Vertex, x))));
    VM_GL(glVertexAttribPointer(gles2::kTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                                reinterpret_cast<const void*>(offsetof(Vertex, u))));
    // The colour bytes are normalised: 255 reaches the shader as 1.0.
    VM_GL(glVertexAttribPointer(gles2::kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                                reinterpret_cast<const void*>(offsetof(Vertex, color))));
    VM_GL(glActiveTexture(GL_TEXTURE0));

    for (const Step& s : list.batches()) {
        switch (s.op) {
            case Op::Draw:
                executeDraw(s);
                break;
            case Op::BeginMask:
                beginMask(s);
                break;
            case Op::BeginContent:
                // The mask is complete; from here the level limits drawing instead of writing its
                // bit.
                if (!clips_.empty()) clips_.back().drawingMask = false;
                applyClipState();
                break;
            case Op::EndClip:
                // Popping is enough, because applyClipState works the GL state out again from the
                // levels that remain.
                if (!clips_.empty()) clips_.pop_back();
                applyClipState();
                break;
        }
    }
    // An open stencil mask and colour mask are left behind, as either would also restrict a later
    // glClear.
    VM_GL(glDisable(GL_STENCIL_TEST));
    VM_GL(glStencilMask(0xFF));
    VM_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    if (!blending_) VM_GL(glEnable(GL_BLEND));
}

// Opens a clip level and gives it one stencil bit by depth: level 1 gets 1, level 2 gets 2, level
// 3 gets 4. Past the available bits or past 8 levels the bit stays 0. The level is still pushed,
// so that its EndClip pops the right entry.
void Gles2Renderer::beginMask(const Step& s) {
    ClipLevel level;
    level.info = s.clip;
    int depth = int(clips_.size()) + 1;
    if (depth <= stencilBits_ && depth <= 8) {
        level.bit = 1u << (depth - 1);
        // The frame started with a clear stencil; a level used again clears
        // only its own bit, so outer levels keep theirs.
        if (stencilWritten_ & level.bit) {
            VM_GL(glStencilMask(level.bit));
            VM_GL(glClear(GL_STENCIL_BUFFER_BIT));
        }
        stencilWritten_ |= level.bit;
    } else if (!warnedDepth_ && stencilBits_ > 0) {
        warnedDepth_ = true;
        logWarning("clipping nested deeper than the stencil buffer allows: the inner levels draw unclipped");
    }
    clips_.push_back(level);
    applyClipState();
}

// Sets colour mask and stencil state purely from clips_, so it can be called after any change to
// the stack. While the top level draws its mask, quads write only that level's bit; otherwise they
// write colour and are tested against the levels that own a bit.
void Gles2Renderer::applyClipState() {
    if (!clips_.empty() && clips_.back().drawingMask) {
        const ClipLevel& level = clips_.back();
        VM_GL(glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE));
        if (!level.bit) {
            // Nothing to write into; mask quads are simply not drawn.
            VM_GL(glEnable(GL_STENCIL_TEST));
            VM_GL(glStencilMask(0));
            VM_GL(glStencilFunc(GL_NEVER, 0, 0));
            return;
        }
        VM_GL(glEnable(GL_STENCIL_TEST));
        VM_GL(glStencilMask(level.bit));
        // The mask is written without testing the outer levels. That does no harm to the result,
        // because content must match the outer bits too.
        VM_GL(glStencilFunc(GL_ALWAYS, GLint(level.bit), level.bit));
        VM_GL(glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE));
        return;
    }
    VM_GL(glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE));
    VM_GL(glStencilMask(0));
    // Content passes where every enclosing level says so: its bit set for a
    // plain clip, clear for an inverted one.
    GLuint ref = 0, mask = 0;
    // With a plain outer clip (bit 1) and an inverted inner one (bit 2), mask is 3 and ref is 1:
    // content passes where bit 1 is set and bit 2 is clear. Levels without a bit are skipped and
    // so do not limit anything.
    for (const ClipLevel& level : clips_) {
        if (!level.bit) continue;
        mask |= level.bit;
        if (!level.info.inverted) ref |= level.bit;
    }
    if (!mask) {
        VM_GL(glDisable(GL_STENCIL_TEST));
        return;
    }
    VM_GL(glEnable(GL_STENCIL_TEST));
    VM_GL(glStencilFunc(GL_EQUAL, GLint(ref), mask));
    VM_GL(glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP));
}

// Draws one batch from the vertex buffer executeList has filled. GL state is changed in the order
// program, uniforms, texture, blending, then the draw itself.
void Gles2Renderer::executeDraw(const Step& s) {
    useProgram(programFor(s.program, s.mask));
    // Must follow useProgram, since glUniform acts on the program in use, which for a mask batch
    // is mask_. Thresholds of 1 or more are sent as -1; smaller ones go unchanged.
    if (s.mask) VM_GL(glUniform1f(mask_.alphaThreshold, s.alphaThreshold >= 1.0f ? -1.0f : s.alphaThreshold));
    VM_GL(glBindTexture(GL_TEXTURE_2D, textureHandle(s.texture)));
    // Opaque quads replace what is under them: the same pixels without
    // reading the framebuffer back.
    const bool blend = !s.opaque;
    if (blend != blending_) {
        if (blend) VM_GL(glEnable(GL_BLEND));
        else VM_GL(glDisable(GL_BLEND));
        blending_ = blend;
    }
    if (s.blend == BlendMode::Additive) {
        VM_GL(glBlendFunc(GL_ONE, GL_ONE));
    } else {
        // The source factor of one means colours are taken as already multiplied by their alpha.
        // Additive batches differ in keeping the full destination.
        VM_GL(glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA));
    }
    VM_GL(glDrawArrays(GL_TRIANGLES, s.firstVertex, s.vertexCount));
}

void Gles2Renderer::useProgram(const gles2::LinkedProgram& p) {
    if (boundProgram_ != p.id) {
        VM_GL(glUseProgram(p.id));
        boundProgram_ = p.id;
    }
    // Uniforms belong to a program, and the matrix changes between the frame and its targets, so
    // it is sent even if the program was already bound.
    if (p.mvp >= 0) VM_GL(glUniformMatrix4fv(p.mvp, 1, GL_FALSE, mvp_));
}

// Picks the program for a batch, building a custom one on its first use and caching it after that.
// A failed build is marked on the program itself, so it is logged once and not compiled again at
// each draw.
const gles2::LinkedProgram& Gles2Renderer::programFor(ShaderProgram* program, bool mask) {
    // Masks always use the alpha-test program: only their coverage matters.
    if (mask) return mask_;
    if (!program || program->compileFailed) return default_;
    auto found = custom_.find(program);
    if (found != custom_.end()) return found->second;
    std::string error;
    gles2::LinkedProgram linked = gles2::buildProgram(program->vertexSource(), program->fragmentSource(), error);
    if (!linked.id) {
        program->compileFailed = true;
        program->compileError = error;
        logError("custom shader program refused, drawing with the default one: " + error);
        return default_;
    }
    VM_GL(glUseProgram(linked.id));
    if (linked.texture >= 0) VM_GL(glUniform1i(linked.texture, 0));
    // Setting the sampler needed the new program in use, so the cache is updated to match.
    boundProgram_ = linked.id;
    program->backendHandle = linked.id;
    // The map is keyed by raw pointer; this reference keeps the program alive, and its address
    // from being reused, until the destructor releases it.
    program->retain();
    return custom_.emplace(program, linked).first->second;
}

// Returns the GL texture for a batch, uploading the pixels if needed. No texture means the white
// texel, and a target's texture comes from its surface. An upload leaves its texture bound, which
// suits executeDraw as it binds the returned handle straight away.
GLuint Gles2Renderer::textureHandle(const Texture* constTexture) {
    if (!constTexture) return white_;
    if (constTexture->isTarget()) {
        auto it = surfaces_.find(constTexture);
        return it == surfaces_.end() ? 0 : it->second.colour;
    }
    // Backend bookkeeping lives on the texture itself.
    auto* t = const_cast<Texture*>(constTexture);
    // The handle is reusable only if this renderer made it and the pixels have not changed since.
    // When only the generation differs, the new pixels go into the existing handle.
    if (t->backendHandle && t->releaser == this && t->uploadedGeneration == t->generation()) return t->backendHandle;
    if (!t->backendHandle || t->releaser != this) {
        if (t->releaser && t->releaser != this) t->releaser->disownTexture(*t);
        GLuint id = 0;
        VM_GL(glGenTextures(1, &id));
        t->backendHandle = id;
        t->releaser = this;
        textures_.insert(t);
    }
    VM_GL(glBindTexture(GL_TEXTURE_2D, t->backendHandle));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR));
    // Sizes need not be powers of two in ES 2 with clamping and no mipmaps.
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE));
    VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE));
    // Pixels dropped after an upload to an earlier renderer come back from
    // the file; if they cannot, the texture shows transparent, not garbage.
    if (!t->hasPixels() && !t->reloadPixels()) {
        const std::vector<uint8_t> clear(size_t(t->width()) * size_t(t->height()) * 4, 0);
        VM_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           clear.data()));
    } else {
        VM_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                           t->pixels().data()));
    }
    t->uploadedGeneration = t->generation();
    // The GL driver keeps its own copy; the file can give the pixels again.
    t->dropPixels();
    return t->backendHandle;
}

// Blocks until GL has completed the commands issued so far.
void Gles2Renderer::finishGpuWork() { glFinish(); }

// Cuts every tie to a texture: its handle, its surface if it is a target, and the recorded quads
// naming it. The maps and lists hold plain pointers, so this has to happen before the texture's
// memory goes.
void Gles2Renderer::releaseTexture(Texture& texture) {
    if (texture.backendHandle) glDeleteTextures(1, &texture.backendHandle);
    texture.backendHandle = 0;
    texture.releaser = nullptr;
    textures_.erase(&texture);
    if (auto it = surfaces_.find(&texture); it != surfaces_.end()) {
        deleteSurface(it->second);
        surfaces_.erase(it);
    }
    // A texture dying between recording and execution draws as white
    // rather than touching freed memory.
    frame_.forgetTexture(&texture);
    // Texture may be named in lists still being recorded or waiting to run, as well as in the
    // frame's list, which readPixels may replay later.
    for (auto& r : open_) r->list.forgetTexture(&texture);
    for (auto& r : ready_) r->list.forgetTexture(&texture);
}

void Gles2Renderer::releaseOffscreen() {
    if (offscreenFbo_) glDeleteFramebuffers(1, &offscreenFbo_);
    if (offscreenColour_) glDeleteTextures(1, &offscreenColour_);
    if (offscreenStencil_) glDeleteRenderbuffers(1, &offscreenStencil_);
    offscreenFbo_ = offscreenColour_ = offscreenStencil_ = 0;
    offscreenWidth_ = offscreenHeight_ = 0;
}

// Replays the last frame into a private framebuffer, made on first use and rebuilt when the size
// changes. On true that framebuffer stays bound for the caller to read and then unbind; on false
// the window's framebuffer is bound.
bool Gles2Renderer::redrawOffscreen(int width, int height) {
    if (offscreenFbo_ && (offscreenWidth_ != width || offscreenHeight_ != height)) releaseOffscreen();
    if (!offscreenFbo_) {
        // RGBA8 colour as a texture and STENCIL_INDEX8 are both core ES 2.
        VM_GL(glGenTextures(1, &offscreenColour_));
        VM_GL(glBindTexture(GL_TEXTURE_2D, offscreenColour_));
        VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST));
        VM_GL(glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST));
        VM_GL(glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr));
        VM_GL(glGenRenderbuffers(1, &offscreenStencil_));
        VM_GL(glBindRenderbuffer(GL_RENDERBUFFER, offscreenStencil_));
        VM_GL(glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height));
        VM_GL(glGenFramebuffers(1, &offscreenFbo_));
        VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_));
        VM_GL(glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, offscreenColour_, 0));
        VM_GL(glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, offscreenStencil_));
        bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
        if (!complete) {
            releaseOffscreen();
            logWarning("no off-screen framebuffer on this context: screenshots read the window instead");
            return false;
        }
        offscreenWidth_ = width;
        offscreenHeight_ = height;
    }
    VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, offscreenFbo_));
    // The recorded frame is kept until the next one begins.
    executeFrame();
    return true;
}

// Returns the last finished frame as RGBA rows, top row first, with at least 1x1 pixels. It
// replays the recording, so it belongs between endFrame and the next beginFrame.
std::vector<uint8_t> Gles2Renderer::readPixels(int& width, int& height) {
    width = lastInfo_.windowWidth > 0 ? lastInfo_.windowWidth : 1;
    height = lastInfo_.windowHeight > 0 ? lastInfo_.windowHeight : 1;
    bool offscreen = redrawOffscreen(width, height);
    size_t row = size_t(width) * 4;
    std::vector<uint8_t> flipped(row * size_t(height));
    VM_GL(glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data()));
    if (offscreen) VM_GL(glBindFramebuffer(GL_FRAMEBUFFER, 0));
    // GL rows start at the bottom; ours at the top.
    std::vector<uint8_t> out(flipped.size());
    // With height 3, output row 0 comes from GL row 2, row 1 from row 1 and row 2 from row 0.
    for (int y = 0; y < height; ++y)
        std::copy_n(flipped.begin() + ptrdiff_t(row * size_t(height - 1 - y)), row, out.begin() + ptrdiff_t(row * size_t(y)));
    // Alpha is every fourth byte starting at 3. Blending or the clear colour can leave it below
    // 255, which would make parts of the picture see-through.
    for (size_t i = 3; i < out.size(); i += 4) out[i] = 255;
    return out;
}

}  // namespace vm
