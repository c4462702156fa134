// CommandRecording: see CommandRecording.h.
#include "engine/render/CommandRecording.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Texture.h"

namespace vm {

namespace {
// Exact comparison without tolerance: the smallest change of position, texture coordinate or
// colour makes the recordings differ.
bool sameCorners(const Vertex (&a)[4], const Vertex (&b)[4]) {
    for (int i = 0; i < 4; ++i)
        if (a[i].x != b[i].x || a[i].y != b[i].y || a[i].u != b[i].u || a[i].v != b[i].v || !(a[i].color == b[i].color))
            return false;
    return true;
}
}  // namespace

// Compares the fields its command uses and skips the rest, which hold defaults. The generation
// tells apart two recordings of the same texture with its pixels changed in between.
bool CommandRecording::Entry::operator==(const Entry& o) const {
    if (op != o.op) return false;
    if (op == Op::BeginClip) return clip.inverted == o.clip.inverted && clip.alphaThreshold == o.clip.alphaThreshold;
    if (op != Op::Quad) return true;
    return quad.texture == o.quad.texture && generation == o.generation && quad.blend == o.quad.blend &&
           quad.program == o.quad.program && quad.alphaThreshold == o.quad.alphaThreshold &&
           sameCorners(quad.corners, o.quad.corners);
}

bool CommandRecording::operator==(const CommandRecording& other) const { return entries_ == other.entries_; }

void CommandRecording::drawQuad(const QuadCommand& quad) {
    // A new entry starts as Op::Quad, so the op needs no setting here.
    Entry& e = entries_.emplace_back();
    e.quad = quad;
    // Read now and stored, since the texture's own number may have moved on by the time recordings
    // are compared.
    e.generation = quad.texture ? quad.texture->generation() : 0;
}

void CommandRecording::beginClip(const ClipInfo& clip) {
    Entry& e = entries_.emplace_back();
    e.op = Op::BeginClip;
    e.clip = clip;
}

void CommandRecording::beginClippedContent() { entries_.emplace_back().op = Op::BeginContent; }

void CommandRecording::endClip() { entries_.emplace_back().op = Op::EndClip; }

// Nothing is painted here, so the answer is one opaque black pixel.
std::vector<uint8_t> CommandRecording::readPixels(int& width, int& height) {
    width = height = 1;
    return {0, 0, 0, 255};
}

// Clips are ignored, so the box may be larger than what shows. `out` is left untouched when there
// is no quad.
bool CommandRecording::bounds(Rect& out) const {
    bool any = false;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const Entry& e : entries_) {
        if (e.op != Op::Quad) continue;
        for (const Vertex& v : e.quad.corners) {
            // The first corner seeds the box; starting from the zeros would stretch it to the
            // canvas origin.
            if (!any) {
                x0 = x1 = v.x;
                y0 = y1 = v.y;
                any = true;
            }
            x0 = std::min(x0, v.x);
            x1 = std::max(x1, v.x);
            y0 = std::min(y0, v.y);
            y1 = std::max(y1, v.y);
        }
    }
    if (any) out = Rect(x0, y0, x1 - x0, y1 - y0);
    return any;
}

// Frame begin and end are not recorded, so the caller brackets the replay itself. The textures
// recorded must still be alive.
void CommandRecording::replay(Renderer& into) const {
    for (const Entry& e : entries_) {
        switch (e.op) {
            case Op::Quad:
                into.drawQuad(e.quad);
                break;
            case Op::BeginClip:
                into.beginClip(e.clip);
                break;
            case Op::BeginContent:
                into.beginClippedContent();
                break;
            case Op::EndClip:
                into.endClip();
                break;
        }
    }
}

}  // namespace vm
