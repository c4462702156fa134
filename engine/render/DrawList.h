// DrawList: one frame as a renderer receives it (quads and clip brackets in
// draw order) turned into the draw calls a GPU makes. Both renderers use it,
// so the headless one counts exactly what the GPU one draws.
//
// Nothing it leaves out or reorders changes a pixel:
// - quads before the last opaque quad that covers the whole canvas (outside
//   any clip) are hidden under it;
// - the part of an upright quad under the opaque middle of any later
//   upright picture is cut away: what remains is drawn as smaller quads with
//   the same texture coordinates (up to a few, or many for a large
//   picture), and the picture on top paints those pixels anyway;
// - quads with every corner colour zero add nothing (default program only;
//   stencil quads are kept: they write the mask whatever their colour);
// - quads wholly outside the canvas;
// - clip brackets left with nothing to show;
// - runs of additive quads are grouped by texture and program, since adding
//   is the same in any order (saturating 8-bit sums do not depend on order).
// - an upright picture is trimmed to where its texels show (alpha above
//   0, taken half a texel and a hair out, where filtering could still read
//   one): the pixels outside would add nothing;
// - a picture hides where filtering reads only opaque texels (half a texel
//   in from them and a hair): its largest such rectangle, or a few of them
//   one above the other (kMostBands).
// What remains is batched: a new draw call whenever texture, blend mode or
// program change, or a clip bracket starts, switches to its content or ends.
// A batch whose quads are all opaque (opaque texture or solid colour, full
// alpha, normal blending, default program) may be drawn with blending off,
// and so is the opaque middle of a large upright picture, as a batch of its
// own (its rim blends).
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace vm {

class DrawList {
public:
    enum class Op : uint8_t { Draw, BeginMask, BeginContent, EndClip };
    struct Batch {
        Op op = Op::Draw;
        const Texture* texture = nullptr;
        BlendMode blend = BlendMode::Normal;
        ShaderProgram* program = nullptr;
        bool mask = false;         // drawn into a clip mask
        float alphaThreshold = 1;  // of the mask being drawn
        bool opaque = false;       // every quad opaque: blending may be off
        bool sealed = false;       // the opaque middle of a picture: nothing joins it
        int firstVertex = 0, vertexCount = 0;  // into vertices(), 6 per quad
        double pixels = 0;         // window pixels its quads cover
        ClipInfo clip;             // of a BeginMask
    };

    // Off: every quad is drawn as it came, in order, blending (to compare
    // what the list leaves out against drawing everything).
    void setLeavingOut(bool on) { leavingOut_ = on; }
    // On: batches and statistics only, no vertices (a renderer that draws
    // nothing).
    void setCountingOnly(bool on) { countingOnly_ = on; }

    void begin(const FrameInfo& info);
    void add(const QuadCommand& quad);
    void beginClip(const ClipInfo& clip);
    void beginClippedContent();
    void endClip();
    // Culls, orders and batches the frame; the results below hold until the
    // next begin. It reads the opaque maps of the quads' pictures, so they
    // must live until then (a picture that dies earlier is forgotten first).
    void finish();

    const std::vector<Batch>& batches() const { return batches_; }
    // Two triangles per drawn quad, in batch order.
    const std::vector<Vertex>& vertices() const { return vertices_; }
    int drawCalls() const { return drawCalls_; }
    int quadsSubmitted() const { return int(quads_.size()); }
    int quadsDrawn() const { return quadsDrawn_; }
    // Pixels the drawn quads cover, each quad counted in full (overdraw
    // adds up), clipped to the window.
    int64_t coveredPixels() const { return coveredPixels_; }
    // Of those, the pixels drawn with blending on.
    int64_t blendedPixels() const { return blendedPixels_; }
    // Pixels the finished frame paints opaquely outside every clip bracket
    // ({x0, y0, x1, y1}, window pixels from the bottom left, ends
    // exclusive): where a picture of this frame is opaque.
    std::vector<std::array<int, 4>> opaquePixelRects() const;
    // The first drawn quad is opaque and covers every pixel: no clear needed.
    bool coversWindow() const { return coversWindow_; }
    // A clip bracket is drawn: the stencil is in use this frame.
    bool clips() const { return clips_; }
    // Works out now what the quads of `texture` hide, before its pixels
    // change or it dies, so the frame still finishes as it was drawn.
    void settlePicture(const Texture* texture);
    // Whether the index-th quad added this frame is drawn.
    bool quadDrawn(size_t index) const { return index < quads_.size() && quads_[index].keep; }
    // Window pixels the index-th quad covers as drawn, and of those the
    // ones drawn blending (after finish).
    double quadPixels(size_t index) const;
    double quadBlendedPixels(size_t index) const;
    // A texture dying before the frame is drawn: its quads draw as white
    // rather than touching freed memory.
    void forgetTexture(const Texture* texture);

private:
    struct Box {
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    struct Quad {
        const Texture* texture;
        ShaderProgram* program;
        BlendMode blend;
        bool mask;
        bool keep;
        bool opaque;
        bool upright;          // edges along the canvas axes
        bool occludes;         // `hides` holds the box it paints opaquely
        bool forgotten = false;  // its picture died before the frame was drawn
        bool analysed = false;   // opaque, upright, box and hides are set
        float alphaThreshold;  // of the enclosing mask
        Vertex corners[4];
        Box box;               // bounds (exact when upright)
        Box hides;
        Box more[4];           // further opaque boxes beside `hides`, disjoint from it
        int moreCount = 0;
        bool invisible = false;  // no texel it reads shows: adds nothing
        int firstPiece = -1, pieceCount = 0;  // into pieces_ when cut
        int batch = -1, middleBatch = -1;     // where it was drawn (its opaque middle apart)
        double pixels = 0, middlePixels = 0;
    };
    struct Entry {
        Op op;
        int quad;  // index into quads_ for Draw
        ClipInfo clip;
        bool keep;
    };

    void analyse(Quad& q) const;  // opaque, upright, box, what it hides
    bool isOpaque(const Quad& q) const;
    bool coversCanvas(const Quad& q) const;
    bool outsideCanvas(const Quad& q) const;
    double pixelArea(const Vertex (&corners)[4]) const;
    double boxArea(const Box& box) const;
    bool findHiddenBoxes(Quad& q) const;
    bool canvasBox(const Quad& q, float u0, float v0, float u1, float v1, Box& out) const;
    void trim(Quad& q) const;  // to where its texels show

    void cutHiddenParts(const std::vector<int>& depth);
    void cut(Quad& q, const std::vector<const Box*>& above, int mostPieces);
    void pieceCorners(const Quad& q, const Box& piece, Vertex (&out)[4]) const;
    void cull();
    void dropEmptyBrackets();
    std::vector<int> drawOrder();  // entries kept, additive runs grouped
    void emit(const Entry& e);
    void emitQuad(Quad& q);
    Batch& batchFor(const Quad& q, bool alone);
    void appendCorners(const Vertex (&corners)[4], Batch& b);
    void appendBox(const Quad& q, const Box& box, Batch& b);
    bool isLarge(const Box& box) const;

    FrameInfo info_;
    float vx0_ = 0, vy0_ = 0, vx1_ = 0, vy1_ = 0;  // the canvas in units
    float pixelsPerUnitX_ = 1, pixelsPerUnitY_ = 1;
    std::vector<Quad> quads_;
    std::vector<Box> pieces_;
    std::vector<int> depth_;     // clip nesting at each entry
    std::vector<Box> cutParts_, cutNext_;
    std::vector<std::vector<int>> hiderGrid_;  // entries that hide, by grid cell
    std::vector<Entry> entries_;
    std::vector<bool> recordingMask_;
    std::vector<float> recordingThreshold_;
    std::vector<Batch> batches_;
    std::vector<Vertex> vertices_;
    int drawCalls_ = 0, quadsDrawn_ = 0;
    int64_t coveredPixels_ = 0, blendedPixels_ = 0;
    bool coversWindow_ = false, clips_ = false;
    bool leavingOut_ = true;
    bool countingOnly_ = false;
};

}  // namespace vm
