// DrawList: see DrawList.h.
#include "engine/render/DrawList.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>

#include "engine/render/Texture.h"

namespace vm {

namespace {

// A bare position for the area and coverage sums, which need neither colour nor texture
// coordinates.
struct Point {
    float x, y;
};

// The quad's outline in order round its edge: BL, BR, TR, TL.
void outline(const Vertex (&c)[4], Point* p) {
    p[0] = {c[0].x, c[0].y};
    p[1] = {c[1].x, c[1].y};
    // Corner 3 goes before corner 2 because corners are stored bottom-left, bottom-right,
    // top-left, top-right. In stored order the outline would cross itself, and the area and side
    // tests would be wrong.
    p[2] = {c[3].x, c[3].y};
    p[3] = {c[2].x, c[2].y};
}

// Sums cross products round the edge; the absolute value makes either winding do. A 2 by 3
// rectangle gives terms 0, 6, 6 and 0, so 12 halved is 6.
double shoelace(const Point* p, int n) {
    double twice = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % n];
        twice += double(a.x) * double(b.y) - double(b.x) * double(a.y);
    }
    return std::fabs(twice) * 0.5;
}

// Sutherland-Hodgman against one edge: keeps the side where inside(p) holds.
template <typename Inside, typename Cross>
int clipEdge(const Point* in, int n, Point* out, Inside inside, Cross cross) {
    // `out` must be another array than `in`. A convex outline gains at most one point for each
    // edge it is clipped to.
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Point& a = in[i];
        const Point& b = in[(i + 1) % n];
        const bool ia = inside(a), ib = inside(b);
        if (ia) out[m++] = a;
        if (ia != ib) out[m++] = cross(a, b);
    }
    return m;
}

// Alpha alone is not enough: a blend that does not scale by alpha would still add the other
// channels.
bool transparent(const Color4B& c) { return c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0; }

// Pictures at least this large (pixels) count as large: their opaque
// middle draws without blending, and they are cut into many pieces.
constexpr double kLargeHider = 128.0 * 128.0;
// The limit for quads that are not large. A cut that would exceed it is skipped, and the hidden
// part is simply painted over.
constexpr int kMostPieces = 48;
// A large picture is cut by every later picture that hides part of it,
// small ones too (the board's blocks over its panel), into at most this many
// pieces: each piece is six vertices in the same draw call.
constexpr int kMostLargePieces = 1024;
constexpr int kGridCells = 16;  // per side, for finding what overlaps what
// A picture hides in up to this many bands, one above the other. More
// bands hide more of a rounded picture (five: 1.59 screens covered in the
// busy frame against 1.63 for one) but cut what lies under it into many
// more pieces, and llvmpipe took longer for the frame.
constexpr int kMostBands = 1;
// How far (pixels) a hiding band keeps in from where filtering starts to
// read a texel that is not opaque, and a trimmed picture out from where it
// reads one that shows: far more than the rounding of a texture
// coordinate, far less than a pixel.
constexpr float kEdgeHair = 0.125f;


// Subtracts `h` from `p`: what lies outside it (below, above, left, right).
template <typename B, typename Out>
void subtract(const B& p, const B& h, Out& out) {
    // The two boxes must overlap. Strips below and above take the full width, those left and right
    // just the height between, so no two pieces overlap and nothing blends twice. Taking
    // (4,4)-(6,6) from (0,0)-(10,10) leaves (0,0)-(10,4), (0,6)-(10,10), (0,4)-(4,6) and
    // (6,4)-(10,6). A hider over all of `p` leaves nothing.
    const float y0 = std::max(p.y0, h.y0), y1 = std::min(p.y1, h.y1);
    if (h.y0 > p.y0) out.push_back(B{p.x0, p.y0, p.x1, h.y0});
    if (h.y1 < p.y1) out.push_back(B{p.x0, h.y1, p.x1, p.y1});
    if (h.x0 > p.x0) out.push_back(B{p.x0, y0, h.x0, y1});
    if (h.x1 < p.x1) out.push_back(B{h.x1, y0, p.x1, y1});
}

// Exact on purpose: a slightly turned quad must not be cut as a box. Mirrored quads pass, but zero
// width or height does not, which keeps the divisions in pieceCorners off zero.
bool upright(const Vertex (&c)[4]) {
    return c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[2].x && c[1].x == c[3].x && c[0].x != c[1].x &&
           c[0].y != c[2].y;
}

// Texture coordinates change evenly across the quad (as a sprite's do).
bool evenTexCoords(const Vertex (&c)[4]) {
    // The fourth corner must be where the other three put it; then the coordinates inside a piece
    // follow from three corners.
    return std::fabs(c[3].u - (c[1].u + c[2].u - c[0].u)) < 1e-6f && std::fabs(c[3].v - (c[1].v + c[2].v - c[0].v)) < 1e-6f;
}

template <typename B>
bool overlaps(const B& a, const B& b) {
    // Boxes that merely touch along an edge do not overlap.
    return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// pieceCorners gives a piece the colour of corner 0, so a quad with a gradient must not be cut.
bool oneColour(const Vertex (&c)[4]) {
    return c[0].color == c[1].color && c[0].color == c[2].color && c[0].color == c[3].color;
}

}  // namespace

// Works out the scale between canvas units and window pixels and empties the previous frame. A
// 1280 pixel window over a 640 unit canvas gives 2 pixels per unit. A missing canvas size falls
// back to the window's, one to one, and sizes of at least 1 keep the divisions valid.
void DrawList::begin(const FrameInfo& info) {
    info_ = info;
    const float w = float(std::max(1, info.windowWidth)), h = float(std::max(1, info.windowHeight));
    const float cw = info.canvasSize.width > 0 ? info.canvasSize.width : w;
    const float ch = info.canvasSize.height > 0 ? info.canvasSize.height : h;
    vx0_ = info.canvasOrigin.x;
    vy0_ = info.canvasOrigin.y;
    vx1_ = vx0_ + cw;
    vy1_ = vy0_ + ch;
    pixelsPerUnitX_ = w / cw;
    pixelsPerUnitY_ = h / ch;
    quads_.clear();
    pieces_.clear();
    entries_.clear();
    recordingMask_.clear();
    recordingThreshold_.clear();
    batches_.clear();
    vertices_.clear();
    drawCalls_ = quadsDrawn_ = 0;
    coveredPixels_ = blendedPixels_ = 0;
    coversWindow_ = clips_ = false;
}

// The entry keeps frame order and points to its quad by index; brackets have entries without a
// quad. Quad indices follow the order of add(), which is how quadPixels is asked.
void DrawList::add(const QuadCommand& q) {
    // Only what the command says is kept here; what its picture hides is
    // worked out in finish, while the caller keeps the pictures alive.
    entries_.push_back(Entry{Op::Draw, int(quads_.size()), ClipInfo{}, true});
    Quad& quad = quads_.emplace_back();
    quad.texture = q.texture;
    quad.program = q.program;
    quad.blend = q.blend;
    // The innermost open bracket decides: a quad is part of the mask from beginClip until
    // beginClippedContent, and content after that.
    quad.mask = !recordingMask_.empty() && recordingMask_.back();
    quad.keep = true;
    quad.alphaThreshold = quad.mask ? recordingThreshold_.back() : 1.0f;
    std::copy(std::begin(q.corners), std::end(q.corners), std::begin(quad.corners));
}

// Order matters: findHiddenBoxes reads `upright` and clips to `box`, trim also reads `opaque` and
// then changes corners and box. The result is kept and not worked out twice.
void DrawList::analyse(Quad& quad) const {
    quad.opaque = isOpaque(quad);
    quad.upright = upright(quad.corners);
    quad.box = Box{quad.corners[0].x, quad.corners[0].y, quad.corners[0].x, quad.corners[0].y};
    for (const Vertex& v : quad.corners) {
        quad.box.x0 = std::min(quad.box.x0, v.x);
        quad.box.x1 = std::max(quad.box.x1, v.x);
        quad.box.y0 = std::min(quad.box.y0, v.y);
        quad.box.y1 = std::max(quad.box.y1, v.y);
    }
    quad.occludes = findHiddenBoxes(quad);
    trim(quad);
    quad.analysed = true;
}

// Does early what finish would do later, for quads of one picture. Called before the picture's
// pixels change, it judges the quads already recorded by the pixels they were added with; finish
// then skips them.
void DrawList::settlePicture(const Texture* texture) {
    for (Quad& q : quads_)
        if (q.texture == texture && !q.analysed) analyse(q);
}

void DrawList::beginClip(const ClipInfo& clip) {
    entries_.push_back(Entry{Op::BeginMask, -1, clip, true});
    // The two stacks grow and shrink together, one element per open bracket.
    recordingMask_.push_back(true);
    recordingThreshold_.push_back(clip.alphaThreshold);
}

void DrawList::beginClippedContent() {
    entries_.push_back(Entry{Op::BeginContent, -1, ClipInfo{}, true});
    // The bracket stays open, with its threshold, until endClip; just its mask part is over.
    if (!recordingMask_.empty()) recordingMask_.back() = false;
}

void DrawList::endClip() {
    entries_.push_back(Entry{Op::EndClip, -1, ClipInfo{}, true});
    // An endClip without an open bracket leaves the stacks alone, since popping an empty vector is
    // undefined.
    if (!recordingMask_.empty()) {
        recordingMask_.pop_back();
        recordingThreshold_.pop_back();
    }
}

// True when the quad replaces all it paints. A shader program may output any alpha, so it rules
// this out whatever the texture says. Without a texture the vertex alpha alone decides.
bool DrawList::isOpaque(const Quad& q) const {
    if (q.forgotten || q.mask || q.blend != BlendMode::Normal || q.program) return false;
    for (const Vertex& v : q.corners)
        if (v.color.a != 255) return false;
    return !q.texture || q.texture->isOpaque();
}

bool DrawList::coversCanvas(const Quad& q) const {
    // Every pixel centre inside: the canvas shrunk by a quarter pixel.
    const float ix = 0.25f / pixelsPerUnitX_, iy = 0.25f / pixelsPerUnitY_;
    // The outermost pixel centres lie half a pixel in, so a quarter pixel still holds them all. At
    // 2 pixels per unit the inset is 0.125 units.
    const Point targets[4] = {{vx0_ + ix, vy0_ + iy}, {vx1_ - ix, vy0_ + iy}, {vx1_ - ix, vy1_ - iy}, {vx0_ + ix, vy1_ - iy}};
    Point p[4];
    outline(q.corners, p);
    int sign = 0;
    for (int i = 0; i < 4; ++i) {
        const Point& a = p[i];
        const Point& b = p[(i + 1) % 4];
        for (const Point& t : targets) {
            // The sign tells on which side of the edge the point lies. All sixteen must agree, in
            // either winding, so turned and mirrored quads work; zero, a point on the edge or an
            // edge without length, counts as not covered.
            const double cross = double(b.x - a.x) * double(t.y - a.y) - double(b.y - a.y) * double(t.x - a.x);
            const int s = cross > 0 ? 1 : (cross < 0 ? -1 : 0);
            if (s == 0) return false;
            if (sign == 0) sign = s;
            if (s != sign) return false;
        }
    }
    return true;
}

// A box that ends exactly on the canvas edge paints nothing inside and counts as outside.
bool DrawList::outsideCanvas(const Quad& q) const {
    return q.box.x1 <= vx0_ || q.box.x0 >= vx1_ || q.box.y1 <= vy0_ || q.box.y0 >= vy1_;
}

// Area in window pixels of the part on the canvas. At 2 pixels per unit, a box of 10 by 5 units
// counts 200.
double DrawList::boxArea(const Box& b) const {
    const double w = std::min(b.x1, vx1_) - std::max(b.x0, vx0_), h = std::min(b.y1, vy1_) - std::max(b.y0, vy0_);
    return w > 0 && h > 0 ? w * h * double(pixelsPerUnitX_) * double(pixelsPerUnitY_) : 0.0;
}

// The exact counterpart of boxArea for turned quads: clips the outline to the canvas, then
// measures it.
double DrawList::pixelArea(const Vertex (&corners)[4]) const {
    // Room for eight points: four corners and at most one more for each of the four canvas edges.
    Point a[8], b[8];
    outline(corners, a);
    int n = 4;
    bool inside = true;
    for (int i = 0; i < 4; ++i)
        if (a[i].x < vx0_ || a[i].x > vx1_ || a[i].y < vy0_ || a[i].y > vy1_) inside = false;
    if (!inside) {
        auto atX = [](float x) {
            return [x](const Point& p, const Point& r) {
                // Called for edges with one end on each side of the line, so the divisor is not
                // zero.
                const float t = (x - p.x) / (r.x - p.x);
                return Point{x, p.y + (r.y - p.y) * t};
            };
        };
        auto atY = [](float y) {
            return [y](const Point& p, const Point& r) {
                const float t = (y - p.y) / (r.y - p.y);
                return Point{p.x + (r.x - p.x) * t, y};
            };
        };
        const float x0 = vx0_, x1 = vx1_, y0 = vy0_, y1 = vy1_;
        // The two arrays take turns as source and target; after four clips the outline is back in
        // `a`, which the area below reads.
        n = clipEdge(a, n, b, [x0](const Point& p) { return p.x >= x0; }, atX(x0));
        n = clipEdge(b, n, a, [x1](const Point& p) { return p.x <= x1; }, atX(x1));
        n = clipEdge(a, n, b, [y0](const Point& p) { return p.y >= y0; }, atY(y0));
        n = clipEdge(b, n, a, [y1](const Point& p) { return p.y <= y1; }, atY(y1));
        if (n < 3) return 0;
    }
    return shoelace(a, n) * double(pixelsPerUnitX_) * double(pixelsPerUnitY_);
}

// Decides what need not be drawn, in four steps: all before the last opaque quad that covers the
// canvas, quads that show nothing, brackets left empty, and last the parts hidden under later
// pictures. It clears `keep` and removes no entry, so indices stay valid.
void DrawList::cull() {
    // Nesting depth at each entry, to find quads outside every bracket.
    std::vector<int>& depth = depth_;
    depth.assign(entries_.size(), 0);
    int open = 0;
    for (size_t i = 0; i < entries_.size(); ++i) {
        // Stored before the count changes: an outermost BeginMask has depth 0, and what lies
        // inside its bracket at least 1.
        depth[i] = open;
        if (entries_[i].op == Op::BeginMask) ++open;
        if (entries_[i].op == Op::EndClip && open > 0) --open;
    }
    // Walks from the back, so the first hit is the last such quad and drops the most. At depth 0
    // the brackets before it are closed, so dropping them all leaves no half bracket.
    for (size_t i = entries_.size(); i-- > 0;) {
        const Entry& e = entries_[i];
        if (e.op != Op::Draw || depth[i] != 0) continue;
        const Quad& q = quads_[size_t(e.quad)];
        if (!q.opaque || !coversCanvas(q)) continue;
        for (size_t j = 0; j < i; ++j) entries_[j].keep = false;
        coversWindow_ = true;
        break;
    }
    for (Entry& e : entries_) {
        if (!e.keep || e.op != Op::Draw) continue;
        const Quad& q = quads_[size_t(e.quad)];
        const bool adds_nothing = !q.mask && !q.program && transparent(q.corners[0].color) &&
                                  transparent(q.corners[1].color) && transparent(q.corners[2].color) &&
                                  transparent(q.corners[3].color);
        // A mask quad goes just when it lies off the canvas, where it marks no visible pixel; its
        // colour and transparency are not judged here.
        if (adds_nothing || (q.invisible && !q.mask) || outsideCanvas(q)) e.keep = false;
    }
    // Runs after the drops above, which may have emptied a bracket, and before the cutting, which
    // then spends no work on its quads.
    dropEmptyBrackets();
    cutHiddenParts(depth);
    // quadPixels and quadBlendedPixels look at quads, not entries, so the verdict is copied over.
    for (const Entry& e : entries_)
        if (e.op == Op::Draw) quads_[size_t(e.quad)].keep = e.keep;
}

// Solves for how far along each edge a texture coordinate lies, which also handles mirrored
// pictures and ones stored turned in a sheet. For a quad of 100 by 50 at the origin with u 0 to 1
// and v 1 to 0, u 0.25 and v 0.5 give x 25, y 25. The result may reach past the quad; callers
// clamp it.
bool DrawList::canvasBox(const Quad& q, float u0, float v0, float u1, float v1, Box& out) const {
    // Texture coordinates back to canvas: u and v change along the quad's
    // two edges (c0 -> c1 is x, c0 -> c2 is y).
    const Vertex& c0 = q.corners[0];
    const float us = q.corners[1].u - c0.u, ut = q.corners[2].u - c0.u;
    const float vs = q.corners[1].v - c0.v, vt = q.corners[2].v - c0.v;
    const float det = us * vt - ut * vs;
    // Zero when the coordinates collapse to a line or point, which cannot be mapped back.
    if (std::fabs(det) < 1e-12f) return false;
    out = Box{1e30f, 1e30f, -1e30f, -1e30f};
    const float cu[2] = {u0, u1}, cv[2] = {v0, v1};
    for (float u : cu)
        for (float v : cv) {
            const float du = u - c0.u, dv = v - c0.v;
            const float sx = (du * vt - ut * dv) / det, ty = (us * dv - du * vs) / det;
            const float x = c0.x + sx * (q.corners[1].x - c0.x), y = c0.y + ty * (q.corners[2].y - c0.y);
            out.x0 = std::min(out.x0, x);
            out.x1 = std::max(out.x1, x);
            out.y0 = std::min(out.y0, y);
            out.y1 = std::max(out.y1, y);
        }
    return true;
}

namespace {
// Holds texture coordinates, not texel numbers; callers multiply by the picture's width and
// height.
struct TexelRange {
    float u0, v0, u1, v1;
};
// Minimum and maximum over the corners, because a mirrored quad has coordinates that fall from
// corner 0.
TexelRange texCoordRange(const Vertex (&c)[4]) {
    TexelRange r{c[0].u, c[0].v, c[0].u, c[0].v};
    for (const Vertex& v : c) {
        r.u0 = std::min(r.u0, v.u);
        r.u1 = std::max(r.u1, v.u);
        r.v0 = std::min(r.v0, v.v);
        r.v1 = std::max(r.v1, v.v);
    }
    return r;
}
}  // namespace

// Fills `hides` and `more` with boxes under which nothing needs painting. They must err on the
// small side: a box too large leaves a hole, one too small costs some painting. A plain quad uses
// its own box, a picture its opaque bands, or failing those the inset opaque rectangle.
bool DrawList::findHiddenBoxes(Quad& q) const {
    q.moreCount = 0;
    if (q.forgotten || q.mask || q.blend != BlendMode::Normal || q.program || !q.upright) return false;
    for (const Vertex& v : q.corners)
        if (v.color.a != 255) return false;
    // One window pixel in canvas units.
    const float px = 1.0f / pixelsPerUnitX_, py = 1.0f / pixelsPerUnitY_;
    if (!q.texture) {
        q.hides = Box{q.box.x0 + px, q.box.y0 + py, q.box.x1 - px, q.box.y1 - py};
        return !q.hides.empty();
    }
    if (!evenTexCoords(q.corners)) return false;
    const OpaqueMap& map = q.texture->opaqueMap();
    if (map.noneOpaque()) return false;
    const float tw = float(q.texture->width()), th = float(q.texture->height());
    const TexelRange uv = texCoordRange(q.corners);
    // The small tolerance absorbs rounding: 63.9999 counts as texel 64 and does not pull in the
    // neighbour. The end is rounded up and lies one past the last texel.
    const int tx0 = int(std::floor(uv.u0 * tw + 1e-3f)), ty0 = int(std::floor(uv.v0 * th + 1e-3f));
    const int tx1 = int(std::ceil(uv.u1 * tw - 1e-3f)), ty1 = int(std::ceil(uv.v1 * th - 1e-3f));
    // An opaque texel rectangle as the canvas box it paints.
    auto hidden = [&](const std::array<int, 4>& r, Box& out) {
        // One texel in: filtering there reads opaque texels only.
        const float iu0 = float(r[0] + 1) / tw, iu1 = float(r[2] - 1) / tw;
        const float iv0 = float(r[1] + 1) / th, iv1 = float(r[3] - 1) / th;
        Box c;
        // Two texels or fewer across leave nothing once a texel is taken off each side.
        if (iu1 <= iu0 || iv1 <= iv0 || !canvasBox(q, iu0, iv0, iu1, iv1, c)) return false;
        // And a pixel in, for where the rasteriser puts the edge.
        out = Box{std::max(c.x0, q.box.x0) + px, std::max(c.y0, q.box.y0) + py, std::min(c.x1, q.box.x1) - px,
                  std::min(c.y1, q.box.y1) - py};
        return !out.empty();
    };
    // A small picture: the bands where filtering reads opaque texels
    // only, each a hair in from its edges for where the rasteriser puts
    // them (they meet exactly, so no pixel between two is left out but by
    // that hair).
    const auto& bands = map.opaqueBands(tx0, ty0, tx1, ty1, kMostBands);
    int count = 0;
    const float hx = kEdgeHair / pixelsPerUnitX_, hy = kEdgeHair / pixelsPerUnitY_;
    for (const auto& b : bands) {
        Box c;
        // Adding half turns a texel number into its centre. Between two centres, linear filtering
        // reads those texels and not the ones beyond.
        if (!canvasBox(q, (float(b[0]) + 0.5f) / tw, (float(b[1]) + 0.5f) / th, (float(b[2]) + 0.5f) / tw,
                       (float(b[3]) + 0.5f) / th, c))
            continue;
        const Box out{std::max(c.x0, q.box.x0) + hx, std::max(c.y0, q.box.y0) + hy, std::min(c.x1, q.box.x1) - hx,
                      std::min(c.y1, q.box.y1) - hy};
        if (out.empty()) continue;
        // The first usable band goes to `hides`, further ones to `more` from index 0, so
        // `moreCount` is one less than the count. Bands that vanish after the inset take no slot.
        if (count == 0) q.hides = out;
        else q.more[count - 1] = out;
        ++count;
    }
    if (count > 0) {
        q.moreCount = count - 1;
        return true;
    }
    // Reached when no band was usable. `hidden` takes a whole texel and a whole pixel off each
    // side, more than the bands lose.
    std::array<int, 4> inset{};
    return map.opaqueInset(tx0, ty0, tx1, ty1, inset) && hidden(inset, q.hides);
}

// Shrinks a picture with transparent margins to the part that shows, so less is blended. Quads
// that pieceCorners cannot rebuild are left alone, as are opaque ones, which have no margin.
void DrawList::trim(Quad& q) const {
    if (!q.upright || !q.texture || q.mask || q.program || q.forgotten || q.opaque) return;
    if (!evenTexCoords(q.corners) || !oneColour(q.corners)) return;
    const float tw = float(q.texture->width()), th = float(q.texture->height());
    const TexelRange uv = texCoordRange(q.corners);
    // Every texel filtering may read: a texel beyond the quad's own too
    // (a neighbour in a sheet).
    const int tx0 = int(std::floor(uv.u0 * tw + 1e-3f)) - 1, ty0 = int(std::floor(uv.v0 * th + 1e-3f)) - 1;
    const int tx1 = int(std::ceil(uv.u1 * tw - 1e-3f)) + 1, ty1 = int(std::ceil(uv.v1 * th - 1e-3f)) + 1;
    std::array<int, 4> shows{};
    // Nothing in reach of filtering shows, so cull may drop the quad whole.
    if (!q.texture->opaqueMap().visibleBounds(tx0, ty0, tx1, ty1, shows)) {
        q.invisible = true;
        return;
    }
    // Linear filtering reads a texel up to half a texel beyond its edge;
    // a hair more for where the rasteriser puts the edge.
    Box c;
    if (!canvasBox(q, (float(shows[0]) - 0.5f) / tw, (float(shows[1]) - 0.5f) / th, (float(shows[2]) + 0.5f) / tw,
                   (float(shows[3]) + 0.5f) / th, c))
        return;
    const float hx = kEdgeHair / pixelsPerUnitX_, hy = kEdgeHair / pixelsPerUnitY_;
    // Clamped to the old box, so trimming does not enlarge the quad.
    const Box t{std::max(c.x0 - hx, q.box.x0), std::max(c.y0 - hy, q.box.y0), std::min(c.x1 + hx, q.box.x1),
                std::min(c.y1 + hy, q.box.y1)};
    if (t.empty()) {
        q.invisible = true;
        return;
    }
    // Nothing to take off: the recorded corners stay as they are, free of new rounding.
    if (t.x0 <= q.box.x0 && t.y0 <= q.box.y0 && t.x1 >= q.box.x1 && t.y1 >= q.box.y1) return;
    // A separate array, because pieceCorners reads the quad's corners while it writes its output.
    Vertex trimmed[4];
    pieceCorners(q, t, trimmed);
    std::copy(std::begin(trimmed), std::end(trimmed), std::begin(q.corners));
    // Must match the new corners; cutting and area sums work from the box.
    q.box = t;
}

// For each kept quad, gathers the later pictures whose hidden boxes overlap it and hands them to
// cut. Hiders must lie outside brackets, since a clip could remove part of them; the quads being
// cut may lie inside one.
void DrawList::cutHiddenParts(const std::vector<int>& depth) {
    // Pictures that hide: drawn, outside every bracket. Each is filed in
    // the cells of a coarse grid over the canvas that its hidden box
    // touches, so a quad finds the later ones over it without a walk over
    // the whole frame.
    constexpr int kCells = kGridCells;
    const float cellW = (vx1_ - vx0_) / kCells, cellH = (vy1_ - vy0_) / kCells;
    auto cellRange = [&](const Box& b, int (&r)[4]) {
        // Boxes past the canvas edge land in the border cells, for hiders and seekers alike, so
        // none falls outside the grid.
        auto clampCell = [](float v) { return std::clamp(int(std::floor(v)), 0, kCells - 1); };
        r[0] = clampCell((b.x0 - vx0_) / cellW);
        r[1] = clampCell((b.y0 - vy0_) / cellH);
        r[2] = clampCell((b.x1 - vx0_) / cellW);
        r[3] = clampCell((b.y1 - vy0_) / cellH);
    };
    // A member, so the lists keep their memory from frame to frame.
    std::vector<std::vector<int>>& grid = hiderGrid_;
    grid.resize(size_t(kCells) * kCells);
    for (auto& cell : grid) cell.clear();
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.keep || e.op != Op::Draw || depth[i] != 0 || !quads_[size_t(e.quad)].occludes) continue;
        const Quad& h = quads_[size_t(e.quad)];
        // Filed under one box round all its bands; the gaps between them are sorted out by the
        // exact test at lookup.
        Box all = h.hides;
        for (int m = 0; m < h.moreCount; ++m)
            all = Box{std::min(all.x0, h.more[m].x0), std::min(all.y0, h.more[m].y0), std::max(all.x1, h.more[m].x1),
                      std::max(all.y1, h.more[m].y1)};
        int r[4];
        cellRange(all, r);
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x) grid[size_t(y) * kCells + size_t(x)].push_back(int(i));
    }
    std::vector<int> found;
    std::vector<const Box*> above;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.keep || e.op != Op::Draw) continue;
        Quad& q = quads_[size_t(e.quad)];
        // Masks and shader quads are not cut and are drawn whole.
        if (q.mask || q.program || outsideCanvas(q)) continue;
        int r[4];
        cellRange(q.box, r);
        found.clear();
        for (int y = r[1]; y <= r[3]; ++y)
            for (int x = r[0]; x <= r[2]; ++x) {
                const std::vector<int>& cell = grid[size_t(y) * kCells + size_t(x)];
                // Filed in frame order: the later ones are at the end.
                for (auto it = std::upper_bound(cell.begin(), cell.end(), int(i)); it != cell.end(); ++it) {
                    const Quad& h = quads_[size_t(entries_[size_t(*it)].quad)];
                    bool over = overlaps(q.box, h.hides);
                    for (int m = 0; m < h.moreCount && !over; ++m) over = overlaps(q.box, h.more[m]);
                    if (over) found.push_back(*it);
                }
            }
        if (found.empty()) continue;
        // A hider filed in several cells is found several times; sorting brings the copies
        // together for unique and restores frame order.
        std::sort(found.begin(), found.end());
        found.erase(std::unique(found.begin(), found.end()), found.end());
        above.clear();
        for (int j : found) {
            const Quad& h = quads_[size_t(entries_[size_t(j)].quad)];
            // Points into `quads_`, which must not grow until cut has returned.
            above.push_back(&h.hides);
            for (int m = 0; m < h.moreCount; ++m) above.push_back(&h.more[m]);
        }
        const bool largeQuad = q.upright && isLarge(q.box);
        cut(q, above, largeQuad ? kMostLargePieces : kMostPieces);
        // A first piece with a count of zero means wholly hidden. A hider dropped this way still
        // served the quads below it rightly: what covers it covers them there too.
        if (q.firstPiece >= 0 && q.pieceCount == 0) e.keep = false;
    }
}

// Replaces the box by what is left after each hider in turn. An uncut quad keeps a negative
// `firstPiece`; a wholly hidden one gets a `pieceCount` of zero.
void DrawList::cut(Quad& q, const std::vector<const Box*>& above, int mostPieces) {
    if (!q.upright) {
        // Only dropped whole, when some picture hides all of it.
        for (const Box* h : above)
            if (q.box.x0 >= h->x0 && q.box.x1 <= h->x1 && q.box.y0 >= h->y0 && q.box.y1 <= h->y1) {
                q.firstPiece = int(pieces_.size());
                q.pieceCount = 0;
                return;
            }
        return;
    }
    // Scratch space that emitQuad uses again later, once cutting is over.
    std::vector<Box>& parts = cutParts_;
    std::vector<Box>& next = cutNext_;
    parts.assign(1, q.box);
    bool changed = false;
    for (const Box* h : above) {
        next.clear();
        bool hit = false;
        for (const Box& p : parts) {
            // Touching edges count as a miss; subtracting there would make boxes without area.
            if (h->x1 <= p.x0 || h->x0 >= p.x1 || h->y1 <= p.y0 || h->y0 >= p.y1) {
                next.push_back(p);
                continue;
            }
            hit = true;
            subtract(p, *h, next);
        }
        // Past the most pieces, this one is painted over instead.
        if (!hit || next.size() > size_t(mostPieces)) continue;
        // Reached when the hider cut something within the limit. One that was skipped leaves
        // `parts` as it was, and later hiders still get their try.
        parts.swap(next);
        changed = true;
        if (parts.empty()) break;
    }
    if (!changed) return;
    // Wholly hidden quads pass whatever their colours, as no piece has to be rebuilt from the
    // corners.
    if (!parts.empty() && (!oneColour(q.corners) || !evenTexCoords(q.corners)))
        return;  // drawn whole: corners that do not cut evenly
    q.firstPiece = int(pieces_.size());
    q.pieceCount = int(parts.size());
    pieces_.insert(pieces_.end(), parts.begin(), parts.end());
}

// Needs an upright quad with one colour and even texture coordinates. With x from 0 to 100 and u
// from 0.2 to 0.6, a piece edge at 25 gets u 0.3. In a mirrored quad corner 0 is on the right, so
// the piece's left edge gives a share nearer 1 and the picture stays mirrored.
void DrawList::pieceCorners(const Quad& q, const Box& piece, Vertex (&out)[4]) const {
    const Vertex& c0 = q.corners[0];
    const float dx = q.corners[1].x - c0.x, dy = q.corners[2].y - c0.y;
    const float xs[4] = {piece.x0, piece.x1, piece.x0, piece.x1};
    const float ys[4] = {piece.y0, piece.y0, piece.y1, piece.y1};
    for (int i = 0; i < 4; ++i) {
        const float sx = (xs[i] - c0.x) / dx, ty = (ys[i] - c0.y) / dy;
        out[i].x = xs[i];
        out[i].y = ys[i];
        out[i].u = c0.u + sx * (q.corners[1].u - c0.u) + ty * (q.corners[2].u - c0.u);
        out[i].v = c0.v + sx * (q.corners[1].v - c0.v) + ty * (q.corners[2].v - c0.v);
        out[i].color = c0.color;
    }
}

// Walks the kept entries with a stack of open brackets and drops those whose content draws
// nothing, from mask to end. Inner brackets close first, so an outer one holding just empty
// brackets goes as well.
void DrawList::dropEmptyBrackets() {
    struct Open {
        size_t begin;
        bool inContent = false;
        bool shows = false;  // some content is drawn
    };
    std::vector<Open> stack;
    for (size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (!e.keep) continue;
        switch (e.op) {
            case Op::BeginMask:
                stack.push_back(Open{i});
                break;
            case Op::BeginContent:
                if (!stack.empty()) stack.back().inContent = true;
                break;
            case Op::Draw:
                // Quads of the mask itself do not count; they paint nothing visible.
                if (!stack.empty() && stack.back().inContent) stack.back().shows = true;
                break;
            case Op::EndClip: {
                if (stack.empty()) break;
                const Open done = stack.back();
                stack.pop_back();
                if (!done.shows) {
                    for (size_t j = done.begin; j <= i; ++j) entries_[j].keep = false;
                } else if (!stack.empty()) {
                    // An inner bracket that shows something keeps the one round it.
                    stack.back().shows = true;
                }
                break;
            }
        }
    }
}

// Sorts runs of additive quads by texture and program. Adding gives the same sum in any order, so
// the picture does not change: textures A, B, A, B become A, A, B, B, two draw calls for four. All
// else keeps its recorded place.
std::vector<int> DrawList::drawOrder() {
    std::vector<int> order;
    order.reserve(entries_.size());
    auto groupable = [this](const Entry& e) {
        if (e.op != Op::Draw) return false;
        const Quad& q = quads_[size_t(e.quad)];
        return !q.mask && q.blend == BlendMode::Additive;
    };
    std::vector<int> run;
    std::vector<std::pair<const Texture*, ShaderProgram*>> keys;
    auto flush = [&]() {
        // Stable grouping by first appearance of each texture and program.
        keys.clear();
        for (int i : run) {
            const Quad& q = quads_[size_t(entries_[size_t(i)].quad)];
            const std::pair<const Texture*, ShaderProgram*> key{q.texture, q.program};
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
        for (const auto& key : keys)
            for (int i : run) {
                const Quad& q = quads_[size_t(entries_[size_t(i)].quad)];
                if (q.texture == key.first && q.program == key.second) order.push_back(i);
            }
        run.clear();
    };
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        if (!e.keep) continue;
        if (groupable(e)) {
            run.push_back(int(i));
            continue;
        }
        // The run goes out before the entry that ended it; otherwise its quads would move across a
        // picture or bracket.
        flush();
        order.push_back(int(i));
    }
    // The frame may end inside a run.
    flush();
    return order;
}

// A bracket command becomes a batch without vertices. Standing between two draws, it also keeps
// batchFor from merging quads across it.
void DrawList::emit(const Entry& e) {
    if (e.op != Op::Draw) {
        Batch b;
        b.op = e.op;
        b.clip = e.clip;
        b.firstVertex = int(vertices_.size());
        if (e.op == Op::BeginMask) clips_ = true;
        batches_.push_back(b);
        return;
    }
    emitQuad(quads_[size_t(e.quad)]);
}

void DrawList::emitQuad(Quad& q) {
    // A large picture with an opaque middle: the middle draws on its own
    // without blending (it replaces what is under it), the rim blends.
    if (!leavingOut_) {
        // Nothing is left out in this mode: the quad is drawn whole and its batch counts as
        // blended, even if the picture is opaque.
        Batch& b = batchFor(q, false);
        b.opaque = false;
        appendCorners(q.corners, b);
        q.pixels = q.upright ? boxArea(q.box) : pixelArea(q.corners);
        b.pixels += q.pixels;
        q.batch = int(batches_.size()) - 1;
        ++quadsDrawn_;
        return;
    }
    if (q.firstPiece < 0 && !q.opaque && q.occludes && isLarge(q.hides) && oneColour(q.corners) &&
        evenTexCoords(q.corners)) {
        const Box& h = q.hides;
        const Box& p = q.box;
        // Below and above at full width, left and right beside the middle: together with it they
        // tile the box without overlap. Sides of no width are skipped below.
        const Box rim[4] = {{p.x0, p.y0, p.x1, h.y0}, {p.x0, h.y1, p.x1, p.y1}, {p.x0, h.y0, h.x0, h.y1},
                            {h.x1, h.y0, p.x1, h.y1}};
        Batch& edge = batchFor(q, false);
        edge.opaque = false;
        for (const Box& r : rim)
            if (!r.empty()) {
                appendBox(q, r, edge);
                q.pixels += boxArea(r);
            }
        // Must come before the next batchFor, which may grow `batches_` and leave `edge` dangling.
        // That is also why quads remember a batch by its index.
        edge.pixels += q.pixels;
        q.batch = int(batches_.size()) - 1;
        Batch& middle = batchFor(q, true);
        appendBox(q, h, middle);
        q.middlePixels = boxArea(h);
        middle.pixels += q.middlePixels;
        q.middleBatch = int(batches_.size()) - 1;
        middle.opaque = true;
        // Sealed so that following quads, which may need blending, do not join this unblended
        // batch.
        middle.sealed = true;
        ++quadsDrawn_;
        return;
    }
    if (q.firstPiece >= 0 && !q.opaque && q.occludes && isLarge(q.hides) && oneColour(q.corners) &&
        evenTexCoords(q.corners)) {
        // Cut into pieces: the parts inside its opaque middle draw without
        // blending, the rest blends.
        const Box& h = q.hides;
        std::vector<Box>& rims = cutParts_;
        std::vector<Box>& middles = cutNext_;
        rims.clear();
        middles.clear();
        for (int i = 0; i < q.pieceCount; ++i) {
            const Box& p = pieces_[size_t(q.firstPiece + i)];
            // The part of the piece inside the opaque middle; empty when they do not meet, and
            // then the whole piece blends.
            const Box m{std::max(p.x0, h.x0), std::max(p.y0, h.y0), std::min(p.x1, h.x1), std::min(p.y1, h.y1)};
            if (m.empty()) {
                rims.push_back(p);
                continue;
            }
            middles.push_back(m);
            const Box around[4] = {{p.x0, p.y0, p.x1, m.y0}, {p.x0, m.y1, p.x1, p.y1}, {p.x0, m.y0, m.x0, m.y1},
                                   {m.x1, m.y0, p.x1, m.y1}};
            for (const Box& r : around)
                if (!r.empty()) rims.push_back(r);
        }
        // A batch is made when it has something to hold, so no empty draw call is counted.
        if (!rims.empty()) {
            Batch& edge = batchFor(q, false);
            edge.opaque = false;
            for (const Box& r : rims) {
                appendBox(q, r, edge);
                q.pixels += boxArea(r);
            }
            edge.pixels += q.pixels;
            q.batch = int(batches_.size()) - 1;
        }
        if (!middles.empty()) {
            Batch& middle = batchFor(q, true);
            for (const Box& m : middles) {
                appendBox(q, m, middle);
                q.middlePixels += boxArea(m);
            }
            middle.pixels += q.middlePixels;
            middle.opaque = true;
            middle.sealed = true;
            q.middleBatch = int(batches_.size()) - 1;
        }
        ++quadsDrawn_;
        return;
    }
    Batch& b = batchFor(q, false);
    // One quad that is not opaque makes the whole batch blend, since blending is set per batch.
    b.opaque = b.opaque && q.opaque;
    if (q.firstPiece < 0) {
        appendCorners(q.corners, b);
        q.pixels = q.upright ? boxArea(q.box) : pixelArea(q.corners);
    } else {
        for (int p = 0; p < q.pieceCount; ++p) {
            appendBox(q, pieces_[size_t(q.firstPiece + p)], b);
            q.pixels += boxArea(pieces_[size_t(q.firstPiece + p)]);
        }
    }
    b.pixels += q.pixels;
    q.batch = int(batches_.size()) - 1;
    ++quadsDrawn_;
}

// Extends the last batch when the state matches, else starts a new one; `alone` forces a new one.
// The reference holds until the next call.
DrawList::Batch& DrawList::batchFor(const Quad& q, bool alone) {
    // The alpha threshold needs no comparing: it changes at brackets, and a bracket's own batch
    // then stands between.
    const bool extend = !alone && !batches_.empty() && batches_.back().op == Op::Draw && !batches_.back().sealed &&
                        batches_.back().texture == q.texture && batches_.back().blend == q.blend &&
                        batches_.back().program == q.program && batches_.back().mask == q.mask;
    if (!extend) {
        Batch b;
        b.texture = q.texture;
        b.blend = q.blend;
        b.program = q.program;
        b.mask = q.mask;
        b.alphaThreshold = q.alphaThreshold;
        // Starts as true; the callers lower it.
        b.opaque = true;
        b.firstVertex = int(vertices_.size());
        batches_.push_back(b);
        ++drawCalls_;
    }
    return batches_.back();
}

// Adds two triangles, 0-1-2 and 2-1-3, that share the diagonal. When just counting, the vertex
// count grows but no vertex is stored.
void DrawList::appendCorners(const Vertex (&corners)[4], Batch& b) {
    b.vertexCount += 6;
    if (countingOnly_) return;
    // Corners are bottom-left, bottom-right, top-left, top-right.
    static constexpr int kOrder[6] = {0, 1, 2, 2, 1, 3};
    for (int i : kOrder) vertices_.push_back(corners[i]);
}

void DrawList::appendBox(const Quad& q, const Box& box, Batch& b) {
    if (countingOnly_) {
        // The same six as in appendCorners, without working out corners nobody reads.
        b.vertexCount += 6;
        return;
    }
    Vertex corners[4];
    pieceCorners(q, box, corners);
    appendCorners(corners, b);
}

// Measured in window pixels: at 2 pixels per unit, 64 by 64 units is 16384 and just counts as
// large.
bool DrawList::isLarge(const Box& box) const {
    return double(box.x1 - box.x0) * double(box.y1 - box.y0) * pixelsPerUnitX_ * pixelsPerUnitY_ >= kLargeHider;
}

// Turns the recorded commands into batches: analyses what settlePicture has not, culls, orders,
// emits and adds up the areas. The pictures recorded must still be alive, as their opaque maps are
// read here.
void DrawList::finish() {
    batches_.clear();
    vertices_.clear();
    drawCalls_ = quadsDrawn_ = 0;
    coveredPixels_ = blendedPixels_ = 0;
    coversWindow_ = clips_ = false;
    for (Quad& q : quads_) {
        if (!q.analysed) analyse(q);
        q.pixels = q.middlePixels = 0;
        q.batch = q.middleBatch = -1;
    }
    std::vector<int> order;
    if (leavingOut_) {
        cull();
        order = drawOrder();
    } else {
        for (size_t i = 0; i < entries_.size(); ++i) order.push_back(int(i));
    }
    for (int i : order) emit(entries_[size_t(i)]);
    double covered = 0, blended = 0;
    for (const Batch& b : batches_) {
        if (b.op != Op::Draw) continue;
        covered += b.pixels;
        // Mask pixels count as covered but not as blended.
        if (!b.opaque && !b.mask) blended += b.pixels;
    }
    coveredPixels_ = int64_t(std::llround(covered));
    blendedPixels_ = int64_t(std::llround(blended));
}

// `index` is the quad's place in the order of add(). A quad left out, or an index past the end,
// gives 0.
double DrawList::quadPixels(size_t index) const {
    if (index >= quads_.size() || !quads_[index].keep) return 0;
    return quads_[index].pixels + quads_[index].middlePixels;
}

double DrawList::quadBlendedPixels(size_t index) const {
    if (index >= quads_.size() || !quads_[index].keep || quads_[index].mask) return 0;
    const Quad& q = quads_[index];
    // An index of -1 means that part was not drawn.
    auto blends = [this](int b) { return b >= 0 && size_t(b) < batches_.size() && !batches_[size_t(b)].opaque; };
    return (blends(q.batch) ? q.pixels : 0) + (blends(q.middleBatch) ? q.middlePixels : 0);
}

// Window pixel rectangles {x0, y0, x1, y1}, ends exclusive, that are surely opaque after the
// frame. Quads inside brackets are passed over, as their clip may remove parts. `keep` is not
// asked: a hider that cull dropped lies under later opaque pictures or off the canvas.
std::vector<std::array<int, 4>> DrawList::opaquePixelRects() const {
    std::vector<std::array<int, 4>> rects;
    int open = 0;
    const int w = std::max(1, info_.windowWidth), h = std::max(1, info_.windowHeight);
    // A pixel is painted when its centre is inside; a hair more is asked
    // for, so an edge exactly on a centre never counts.
    auto first = [](double p) { return int(std::ceil(p - 0.5 + 1e-3)); };
    // One past the last painted pixel: an edge at 20 gives 20, and one at 20.5, exactly on a
    // centre, gives 20 too. At the other side 10 gives 10, and 10.5 gives 11.
    auto end = [](double p) { return int(std::floor(p - 0.5 - 1e-3)) + 1; };
    for (const Entry& e : entries_) {
        if (e.op == Op::BeginMask) ++open;
        if (e.op == Op::EndClip && open > 0) --open;
        if (e.op != Op::Draw || open != 0) continue;
        const Quad& q = quads_[size_t(e.quad)];
        if (q.mask || q.forgotten || !q.analysed) continue;
        // The box of a turned quad is larger than the quad and would claim pixels it does not
        // paint.
        if (q.opaque && !q.upright) continue;
        Box boxes[1 + std::size(Quad{}.more)];
        int count = 0;
        if (q.opaque) boxes[count++] = q.box;
        else if (q.occludes) {
            boxes[count++] = q.hides;
            for (int m = 0; m < q.moreCount; ++m) boxes[count++] = q.more[m];
        } else continue;
        for (int i = 0; i < count; ++i) {
            const Box& b = boxes[i];
            std::array<int, 4> r{first((b.x0 - vx0_) * pixelsPerUnitX_), first((b.y0 - vy0_) * pixelsPerUnitY_),
                                 end((b.x1 - vx0_) * pixelsPerUnitX_), end((b.y1 - vy0_) * pixelsPerUnitY_)};
            r = {std::max(r[0], 0), std::max(r[1], 0), std::min(r[2], w), std::min(r[3], h)};
            if (r[2] > r[0] && r[3] > r[1]) rects.push_back(r);
        }
    }
    return rects;
}

// Clears the pointer from recorded quads and finished batches alike, so neither reaches the
// texture after it is gone.
void DrawList::forgetTexture(const Texture* texture) {
    for (Quad& q : quads_)
        if (q.texture == texture) {
            q.texture = nullptr;
            q.forgotten = true;  // a white stand-in hides nothing
        }
    for (Batch& b : batches_)
        if (b.texture == texture) b.texture = nullptr;
}

}  // namespace vm
