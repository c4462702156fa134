// The headless renderer works out a frame's draw calls, covered pixels and
// which recorded quads are drawn only when asked: the answers must be those
// of the frame last ended (also while the next is being drawn, and once its
// pictures have changed or gone), and a frame nobody asked about must not leak into the
// next one's answers.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture.h"

namespace {

constexpr int kSide = 100;  // canvas units = window pixels

vm::QuadCommand quad(float x, float y, float w, float h, const vm::Texture* t = nullptr) {
    vm::QuadCommand q;
    q.texture = t;
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) q.corners[i] = vm::Vertex{xs[i], ys[i], us[i], vs[i], vm::Color4B{255, 255, 255, 255}};
    return q;
}

vm::Texture* opaquePicture(const char* name) {
    const std::vector<uint8_t> px(8 * 8 * 4, 255);
    vm::Texture* t = vm::Texture::createFromRGBA(name, 8, 8, px);
    t->retain();
    return t;
}

void beginFrame(vm::HeadlessRenderer& r) {
    vm::FrameInfo info;
    info.canvasSize = vm::Size(kSide, kSide);
    info.windowWidth = info.windowHeight = kSide;
    r.beginFrame(info);
}

class HeadlessCounts : public ::testing::Test {
protected:
    void TearDown() override { vm::AutoreleasePool::instance().drain(); }
    void begin() { beginFrame(renderer); }
    vm::HeadlessRenderer renderer;
};

struct Answers {
    int quads, drawCalls;
    int64_t covered;
    std::vector<bool> drawn;
    bool operator==(const Answers&) const = default;
};

Answers answersOf(const vm::HeadlessRenderer& r) {
    Answers a{r.quadCount(), r.drawCallCount(), r.coveredPixelCount(), {}};
    for (const vm::RecordedQuad& q : r.lastFrame()) a.drawn.push_back(q.drawn);
    return a;
}

TEST_F(HeadlessCounts, AnswersAreTheLastFramesWhateverHappensToItsPicturesAfterwards) {
    struct Case {
        const char* what;
        // Done to the two pictures (a under b, b covering the canvas) after
        // the frame ended and before the second renderer is asked.
        std::function<void(vm::Texture*& a, vm::Texture*& b, vm::HeadlessRenderer& later)> afterwards;
    };
    const Case cases[] = {
        {"both die",
         [](vm::Texture*& a, vm::Texture*& b, vm::HeadlessRenderer&) {
             a->release();
             b->release();
             a = b = nullptr;
             vm::AutoreleasePool::instance().drain();
         }},
        {"the covering picture turns see-through",
         [](vm::Texture*&, vm::Texture*& b, vm::HeadlessRenderer&) {
             b->updatePixels(8, 8, std::vector<uint8_t>(8 * 8 * 4, 0));
         }},
        {"the covering picture dies while the next frame is drawn",
         [](vm::Texture*&, vm::Texture*& b, vm::HeadlessRenderer& later) {
             beginFrame(later);
             b->release();
             b = nullptr;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vm::Texture* a = opaquePicture("a");
        vm::Texture* b = opaquePicture("b");
        vm::HeadlessRenderer askedAtOnce, askedLater;
        for (vm::HeadlessRenderer* r : {&askedAtOnce, &askedLater}) {
            beginFrame(*r);
            r->drawQuad(quad(10, 10, 20, 20, a));      // hidden by the full-canvas picture after it
            r->drawQuad(quad(0, 0, kSide, kSide, b));  // covers the canvas
            r->drawQuad(quad(40, 40, 10, 10, a));      // on top
            r->endFrame();
        }
        const Answers expected = answersOf(askedAtOnce);
        EXPECT_EQ(expected.quads, 3);
        EXPECT_EQ(expected.drawCalls, 2);
        EXPECT_GT(expected.covered, kSide * kSide - 100);
        EXPECT_EQ(expected.drawn, (std::vector<bool>{false, true, true}));

        c.afterwards(a, b, askedLater);
        EXPECT_EQ(answersOf(askedLater), expected);
        EXPECT_EQ(answersOf(askedLater), expected);  // asking again changes nothing
        if (a) a->release();
        if (b) b->release();
    }
}

TEST_F(HeadlessCounts, AFrameNobodyAskedAboutLeavesNothingInTheNext) {
    vm::Texture* a = opaquePicture("a");
    begin();
    for (int i = 0; i < 5; ++i) renderer.drawQuad(quad(float(i) * 10, 0, 10, 10, i % 2 ? a : nullptr));
    renderer.endFrame();  // five draw calls, never asked for

    begin();
    renderer.drawQuad(quad(0, 0, 10, 10, a));
    // Asked during the next frame: the answers are still the ended one's.
    EXPECT_EQ(renderer.quadCount(), 5);
    EXPECT_EQ(renderer.drawCallCount(), 5);
    renderer.endFrame();
    EXPECT_EQ(renderer.quadCount(), 1);
    EXPECT_EQ(renderer.drawCallCount(), 1);
    EXPECT_EQ(renderer.coveredPixelCount(), 100);
    EXPECT_EQ(renderer.lastFrame().size(), 1u);
    EXPECT_EQ(renderer.framesDrawn(), 2);
    a->release();
}

}  // namespace
