// CommandRecording: a Renderer that keeps the commands it is given (quads
// and clip brackets) so they can be compared with an earlier recording and
// replayed into another renderer. A still layer records its subtree every
// frame and draws it into its target only when the recording differs from
// the one its target holds. Pictures are compared by identity and by their
// generation, so a picture whose pixels changed counts as a change.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/render/Renderer.h"

namespace vm {

class CommandRecording : public Renderer {
public:
    void clear() { entries_.clear(); }
    bool empty() const { return entries_.empty(); }
    size_t size() const { return entries_.size(); }
    // Bounds of every quad, canvas units; false when there is none.
    bool bounds(Rect& out) const;
    void replay(Renderer& into) const;
    bool operator==(const CommandRecording& other) const;

    void beginFrame(const FrameInfo&) override {}
    void drawQuad(const QuadCommand& quad) override;
    void beginClip(const ClipInfo& clip) override;
    void beginClippedContent() override;
    void endClip() override;
    void endFrame() override {}
    std::vector<uint8_t> readPixels(int& width, int& height) override;
    int drawCallCount() const override { return 0; }
    int quadCount() const override { return 0; }

private:
    enum class Op : uint8_t { Quad, BeginClip, BeginContent, EndClip };
    struct Entry {
        Op op = Op::Quad;
        QuadCommand quad;
        uint64_t generation = 0;  // of the quad's texture when recorded
        ClipInfo clip;
        bool operator==(const Entry& o) const;
    };
    std::vector<Entry> entries_;
};

}  // namespace vm
