// The OpenGL ES 2 renderer against a real context: placement and blending of
// premultiplied quads, batching (the same count as the headless renderer),
// stencil clipping, texture upload and release, custom programs, read-back.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/backend/headless/HeadlessRenderer.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/backend/DriverLeaks.h"
#include "tests/engine/backend/GlesFixture.h"
#include "tests/support/HeadlessEngine.h"

using backendtest::GlesFixture;
using backendtest::kSide;
using vm::Color4B;

namespace {

// Alpha is left out of the comparison, and each channel may be off by up to `tolerance` to absorb
// rounding in the blend. An expected 127 accepts 125 to 129.
bool near(Color4B a, Color4B b, int tolerance = 2) {
    auto d = [](uint8_t x, uint8_t y) { return std::abs(int(x) - int(y)); };
    return d(a.r, b.r) <= tolerance && d(a.g, b.g) <= tolerance && d(a.b, b.b) <= tolerance;
}

::testing::AssertionResult colourIs(Color4B actual, Color4B expected) {
    // Returning an AssertionResult instead of a bool lets EXPECT_TRUE print both colours when they
    // differ.
    if (near(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got (" << int(actual.r) << "," << int(actual.g) << "," << int(actual.b)
                                         << ") wanted (" << int(expected.r) << "," << int(expected.g) << ","
                                         << int(expected.b) << ")";
}

// With alpha 255 a colour is the same premultiplied or not, so these serve as quad colours, clear
// colours and expected results alike.
constexpr Color4B kBlack{0, 0, 0, 255};
constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};

// A texture whose left half is transparent and right half opaque white.
vm::Texture* halfTexture() {
    // The fill makes every pixel opaque white, so the loop has just the alpha byte of columns 0 to
    // 3 to clear. Pixel (2, 1) has its alpha at (8 + 2) * 4 + 3 = 43.
    std::vector<uint8_t> px(8 * 8 * 4, 255);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x) px[size_t(y * 8 + x) * 4 + 3] = 0;
    // No reference is taken for the caller. A test that keeps the texture past a drain of the
    // release pool must retain it first.
    return vm::Texture::createFromRGBA("half", 8, 8, px);
}

// Like halfTexture, this returns a texture the caller has yet to retain.
vm::Texture* solidTexture(const char* name, Color4B c) {
    std::vector<uint8_t> px;
    for (int i = 0; i < 16; ++i) px.insert(px.end(), {c.r, c.g, c.b, c.a});
    return vm::Texture::createFromRGBA(name, 4, 4, px);
}

// A picture whose every pixel differs, opaque but for a `rim` round it.
vm::Texture* patternTexture(const char* name, int side, int rim, uint8_t tint) {
    // Red follows x and green follows y, so a texel that lands one place off shows up as a changed
    // colour. With side 16 and rim 3, columns and rows 3 to 12 are opaque and the rest have alpha
    // 90. A rim of 0 makes the whole picture opaque.
    std::vector<uint8_t> px;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool edge = x < rim || y < rim || x >= side - rim || y >= side - rim;
            px.insert(px.end(), {uint8_t(x * 255 / side), uint8_t(y * 255 / side), tint, uint8_t(edge ? 90 : 255)});
        }
    vm::Texture* t = vm::Texture::createFromRGBA(name, side, side, px);
    // The caller receives its own reference and must release it, unlike with solidTexture and
    // halfTexture.
    t->retain();
    return t;
}

}  // namespace

class Gles2Renderer : public GlesFixture {};

// Each case draws one quad over a cleared canvas, then probes just inside two opposite corners and
// just outside three of its edges, so both a wrong blend and a shifted quad fail.
TEST_F(Gles2Renderer, PlacesAndBlendsPremultipliedQuads) {
    struct Case {
        const char* what;
        Color4B clear;
        Color4B colour;  // premultiplied
        vm::BlendMode blend;
        Color4B expected;
    };
    // Normal blending of premultiplied colours gives source + destination * (1 - alpha). For red
    // over blue, red is 128 + 0 and blue is 0 + 255 * (1 - 128 / 255) = 127. The additive case has
    // alpha 255, so under normal blending the red beneath would vanish; that it stays at 255 tells
    // the two modes apart.
    const Case cases[] = {
        {"opaque", kBlack, kRed, vm::BlendMode::Normal, kRed},
        {"half-transparent white over black", kBlack, {128, 128, 128, 128}, vm::BlendMode::Normal, {128, 128, 128, 255}},
        {"half-transparent red over blue", kBlue, {128, 0, 0, 128}, vm::BlendMode::Normal, {128, 0, 127, 255}},
        {"additive green over red", kRed, {0, 200, 0, 255}, vm::BlendMode::Additive, {255, 200, 0, 255}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin(c.clear);
        // The quad spans x 20 to 60 and y 30 to 40, which the probes below are measured against.
        vm::QuadCommand q = quad(20, 30, 40, 10, c.colour);
        q.blend = c.blend;
        gl().drawQuad(q);
        end();
        EXPECT_TRUE(colourIs(at(21, 31), c.expected));
        EXPECT_TRUE(colourIs(at(58, 38), c.expected));
        // Canvas y grows upwards: just above and below the quad is untouched.
        EXPECT_TRUE(colourIs(at(40, 41), c.clear));
        EXPECT_TRUE(colourIs(at(40, 28), c.clear));
        EXPECT_TRUE(colourIs(at(61, 35), c.clear));
    }
}

TEST_F(Gles2Renderer, SamplesTexturesTopRowFirst) {
    // Top half red, bottom half green.
    std::vector<uint8_t> px;
    // Rows are given top first, so y 0 and 1 are the red half. quad() puts v = 0 at its upper
    // corners, which must bring red to the top of the canvas.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) px.insert(px.end(), {uint8_t(y < 2 ? 255 : 0), uint8_t(y < 2 ? 0 : 255), 0, 255});
    vm::Texture* t = vm::Texture::createFromRGBA("split", 4, 4, px);
    t->retain();
    begin();
    gl().drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, t));
    end();
    // The colours meet at canvas y 50. Probing at 90 and 10 stays well away from the seam, where
    // filtering may mix them.
    EXPECT_TRUE(colourIs(at(50, 90), kRed));
    EXPECT_TRUE(colourIs(at(50, 10), kGreen));
    t->release();
}

TEST_F(Gles2Renderer, CountsDrawCallsLikeTheHeadlessRenderer) {
    vm::Texture* a = solidTexture("a", kRed);
    vm::Texture* b = solidTexture("b", kGreen);
    // Both textures serve every case below, so the test holds them until the end.
    a->retain();
    b->retain();
    using Script = std::function<void(vm::Renderer&)>;
    struct Case {
        const char* what;
        Script script;
        int calls;
        int quads;
    };
    // Integer division lays the quads out in ten rows of ten: i = 37 goes to column 7, row 3. All
    // share one texture, blend mode and clip state, so nothing breaks the batch.
    auto many = [&](vm::Renderer& r) {
        for (int i = 0; i < 100; ++i) r.drawQuad(quad(float(i % 10) * 10, float(i / 10) * 10, 9, 9, kRed, a));
    };
    // Neighbouring quads differ in texture, so each starts a new batch: six quads, six calls.
    auto alternating = [&](vm::Renderer& r) {
        for (int i = 0; i < 6; ++i) r.drawQuad(quad(float(i) * 10, 0, 9, 9, kRed, i % 2 ? b : a));
    };
    // The two additive quads in the middle share a batch, so the four quads make three calls:
    // normal, additive, normal.
    auto blends = [&](vm::Renderer& r) {
        vm::QuadCommand q = quad(0, 0, 10, 10, kRed, a);
        r.drawQuad(q);
        q.blend = vm::BlendMode::Additive;
        r.drawQuad(q);
        r.drawQuad(q);
        q.blend = vm::BlendMode::Normal;
        r.drawQuad(q);
    };
    // Each bracket call ends the current batch even though texture and blend stay the same. That
    // gives one call before the clip, one for the mask, one for the two content quads and one
    // after: four calls for five quads.
    auto clipped = [&](vm::Renderer& r) {
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
        r.beginClip({});
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
        r.beginClippedContent();
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
        r.endClip();
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
    };
    // The first two quads have no texture and join; switching to texture `a` starts the second
    // call.
    auto solidAndTextured = [&](vm::Renderer& r) {
        r.drawQuad(quad(0, 0, 10, 10, kRed));
        r.drawQuad(quad(0, 0, 10, 10, kRed));
        r.drawQuad(quad(0, 0, 10, 10, kRed, a));
    };
    const Case cases[] = {
        {"a board of 100 blocks from one texture", many, 1, 100},
        {"alternating textures", alternating, 6, 6},
        {"blend changes", blends, 3, 4},
        {"clip brackets", clipped, 4, 5},
        {"solid colour quads batch together", solidAndTextured, 2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh headless renderer per case gets the same frame set-up as begin() gives the real
        // one, so the two counts can be compared directly.
        vm::HeadlessRenderer headless;
        vm::FrameInfo info;
        info.canvasSize = vm::Size(kSide, kSide);
        info.windowWidth = info.windowHeight = kSide;
        headless.beginFrame(info);
        c.script(headless);
        headless.endFrame();
        begin();
        c.script(gl());
        end();
        // Checking against a fixed number as well as the other renderer catches the case where
        // both drift in the same way.
        EXPECT_EQ(gl().drawCallCount(), c.calls);
        EXPECT_EQ(gl().drawCallCount(), headless.drawCallCount());
        EXPECT_EQ(gl().quadCount(), c.quads);
    }
    a->release();
    b->release();
}

// Each case follows the bracket order: beginClip, quads that shape the mask, beginClippedContent,
// quads to be clipped, endClip. Probe points are canvas units with the origin at the bottom left.
TEST_F(Gles2Renderer, ClipsWithTheStencil) {
    vm::Texture* half = halfTexture();
    half->retain();
    struct Case {
        const char* what;
        std::function<void(vm::Renderer&)> script;
        std::vector<std::pair<vm::Vec2, Color4B>> expect;
    };
    // The stencil is the middle square 30..70; the content covers everything.
    auto full = [&](vm::Renderer& r) { r.drawQuad(quad(0, 0, 100, 100, kRed)); };
    auto middle = [&](vm::Renderer& r) { r.drawQuad(quad(30, 30, 40, 40, {255, 255, 255, 255})); };
    const Case cases[] = {
        {"plain",
         [&](vm::Renderer& r) {
             r.beginClip({false, 1.0f});
             middle(r);
             r.beginClippedContent();
             full(r);
             r.endClip();
         },
         {{{50, 50}, kRed}, {{10, 10}, kBlack}, {{90, 50}, kBlack}}},
        {"inverted",
         [&](vm::Renderer& r) {
             // The mask quad is white, yet (50, 50) is expected to be black: quads drawn before
             // beginClippedContent shape the mask and must leave no colour of their own.
             r.beginClip({true, 1.0f});
             middle(r);
             r.beginClippedContent();
             full(r);
             r.endClip();
         },
         {{{50, 50}, kBlack}, {{10, 10}, kRed}, {{90, 50}, kRed}}},
        {"nested: only the overlap of both masks",
         [&](vm::Renderer& r) {
             // The outer mask covers x 0 to 60 and the inner one 40 to 100, so content shows from
             // 40 to 60. The probes at 20 and 80 each lie in just one of the masks.
             r.beginClip({false, 1.0f});
             r.drawQuad(quad(0, 0, 60, 100, {255, 255, 255, 255}));
             r.beginClippedContent();
             r.beginClip({false, 1.0f});
             r.drawQuad(quad(40, 0, 60, 100, {255, 255, 255, 255}));
             r.beginClippedContent();
             full(r);
             r.endClip();
             // Ending the inner clip must restore the outer mask, not switch clipping off. The
             // blue band then reaches x = 20 but not x = 80.
             r.drawQuad(quad(0, 0, 100, 10, kBlue));  // back in the outer clip only
             r.endClip();
         },
         {{{50, 50}, kRed}, {{20, 50}, kBlack}, {{80, 50}, kBlack}, {{20, 5}, kBlue}, {{80, 5}, kBlack}}},
        {"inverted inside plain",
         [&](vm::Renderer& r) {
             // The outer mask keeps x 0 to 60 and the inverted inner one removes 40 to 100,
             // leaving 0 to 40. At x = 80 the inner mask alone would already hide the content.
             r.beginClip({false, 1.0f});
             r.drawQuad(quad(0, 0, 60, 100, {255, 255, 255, 255}));
             r.beginClippedContent();
             r.beginClip({true, 1.0f});
             r.drawQuad(quad(40, 0, 60, 100, {255, 255, 255, 255}));
             r.beginClippedContent();
             full(r);
             r.endClip();
             r.endClip();
         },
         {{{20, 50}, kRed}, {{50, 50}, kBlack}, {{80, 50}, kBlack}}},
        {"alpha threshold: transparent stencil texels do not count",
         [&](vm::Renderer& r) {
             // The left half of the mask texture has alpha 0, under the 0.5 threshold, so x = 10
             // stays clipped. The right half has alpha 255 and lets the content through at x = 90.
             r.beginClip({false, 0.5f});
             r.drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, half));
             r.beginClippedContent();
             full(r);
             r.endClip();
         },
         {{{10, 50}, kBlack}, {{90, 50}, kRed}}},
        {"threshold 1: the whole stencil quad counts",
         [&](vm::Renderer& r) {
             // The same mask texture as in the case before; at threshold 1 its transparent half
             // has to count too, so x = 10 turns red.
             r.beginClip({false, 1.0f});
             r.drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, half));
             r.beginClippedContent();
             full(r);
             r.endClip();
         },
         {{{10, 50}, kRed}, {{90, 50}, kRed}}},
        {"after the bracket nothing is clipped",
         [&](vm::Renderer& r) {
             // The bracket has a mask but no content. A stencil test left on after endClip would
             // keep red out of (10, 10).
             r.beginClip({false, 1.0f});
             middle(r);
             r.beginClippedContent();
             r.endClip();
             full(r);
         },
         {{{10, 10}, kRed}, {{50, 50}, kRed}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        c.script(gl());
        end();
        for (const auto& [p, colour] : c.expect) {
            SCOPED_TRACE(testing::Message() << "at " << p.x << "," << p.y);
            EXPECT_TRUE(colourIs(at(int(p.x), int(p.y)), colour));
        }
    }
    half->release();
}

TEST_F(Gles2Renderer, UploadsChangedPixelsAndReleasesDeadTextures) {
    // Textures from earlier work may still wait in the pool. Draining it now keeps them from being
    // freed later and upsetting the count taken in `before`.
    vm::AutoreleasePool::instance().drain();
    vm::Texture* t = solidTexture("changing", kRed);
    t->retain();
    // This drops the pool's reference and leaves the test's as the last one, so the release at the
    // end really destroys the texture. The retain has to come before it.
    vm::AutoreleasePool::instance().drain();
    size_t before = gl().uploadedTextureCount();
    begin();
    gl().drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, t));
    end();
    EXPECT_TRUE(colourIs(at(50, 50), kRed));
    // The count was taken before the first draw, so the rise by one shows that drawing is what
    // uploads the texture.
    EXPECT_EQ(gl().uploadedTextureCount(), before + 1);
    EXPECT_NE(t->backendHandle, 0u);

    // Four blue pixels make the texture 2 x 2 where it was 4 x 4, so the second upload has to cope
    // with a new size as well as new contents.
    const std::vector<uint8_t> blue = {0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255};
    t->updatePixels(2, 2, blue);
    begin();
    gl().drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, t));
    end();
    EXPECT_TRUE(colourIs(at(50, 50), kBlue));
    // Equal generations mean the GPU copy matches the current pixels.
    EXPECT_EQ(t->uploadedGeneration, t->generation());

    t->release();  // the last reference: the GPU copy goes with it
    EXPECT_EQ(gl().uploadedTextureCount(), before);
}

TEST_F(Gles2Renderer, RunsCustomProgramsAndFallsBackOnBrokenOnes) {
    const std::string vs =
        "attribute vec2 a_position; attribute vec2 a_texCoord; attribute vec4 a_color;\n"
        "uniform mat4 u_mvp; varying vec4 v_color;\n"
        "void main() { v_color = a_color; gl_Position = u_mvp * vec4(a_position, 0.0, 1.0); }\n";
    // Swaps red and green: proves the custom program is the one drawing.
    const std::string swap = "varying vec4 v_color; void main() { gl_FragColor = v_color.grba; }\n";
    // Both programs are created without complaint, the broken one included; whether a program
    // compiles is checked further down, after a frame has drawn with it.
    vm::ShaderProgram* good = vm::ShaderProgram::create(vs, swap);
    vm::ShaderProgram* broken = vm::ShaderProgram::create(vs, "void main() { gl_FragColor = undefinedThing; }\n");
    ASSERT_TRUE(good && broken);
    good->retain();
    broken->retain();

    begin();
    // The two programs share one frame, each on its own half of the canvas, so a refused program
    // must not disturb the quad drawn with the good one.
    vm::QuadCommand q = quad(0, 0, 50, 100, kRed);
    q.program = good;
    gl().drawQuad(q);
    q = quad(50, 0, 50, 100, kRed);
    q.program = broken;
    gl().drawQuad(q);
    end();
    // The swizzle turns (1, 0, 0, 1) into (0, 1, 0, 1). Green here means the custom program ran,
    // since the default one gives red, as the other half shows.
    EXPECT_TRUE(colourIs(at(25, 50), kGreen));
    EXPECT_FALSE(good->compileFailed);
    EXPECT_TRUE(colourIs(at(75, 50), kRed)) << "a refused program draws with the default one";
    EXPECT_TRUE(broken->compileFailed);
    // The error text has to name the stage that failed; the vertex source is the same one that
    // works in `good`.
    EXPECT_NE(broken->compileError.find("fragment"), std::string::npos) << broken->compileError;
    good->release();
    broken->release();
}

TEST_F(Gles2Renderer, ReadsBackOpaqueRowsFromTheTop) {
    // Clearing to alpha 0 gives the alpha checks below something to prove: without the forced
    // value, the last row would read back 0.
    begin({0, 0, 0, 0});
    gl().drawQuad(quad(0, 90, 100, 10, kRed));
    end();
    ASSERT_EQ(width_, kSide);
    ASSERT_EQ(height_, kSide);
    EXPECT_EQ(pixels_.size(), size_t(kSide * kSide * 4));
    // Row 0 is the canvas top (the red band); alpha is forced opaque.
    EXPECT_EQ(pixels_[0], 255);
    EXPECT_EQ(pixels_[3], 255);
    // Byte offset of the bottom row: 99 * 100 * 4 = 39600 of the 40000 bytes.
    size_t lastRow = size_t(kSide - 1) * kSide * 4;
    EXPECT_EQ(pixels_[lastRow], 0);
    EXPECT_EQ(pixels_[lastRow + 3], 255);
}

// The same scene is drawn twice, first with setLeavingOut(false) as the reference and then with it
// on, and the two read-backs are compared byte by byte. The scene gathers cases where dropping or
// reordering a quad is allowed and others where it would show.
TEST_F(Gles2Renderer, WhatItLeavesOutAndReordersChangesNoPixel) {
    vm::Texture* ground = patternTexture("ground", 64, 0, 40);
    vm::Texture* well = patternTexture("well", 16, 3, 200);
    vm::Texture* block = patternTexture("block", 16, 2, 120);
    vm::Texture* glow = patternTexture("glow", 8, 3, 255);
    vm::Texture* spark = patternTexture("spark", 8, 2, 10);
    auto scene = [&](vm::Renderer& r) {
        r.drawQuad(quad(0, 0, kSide, kSide, {60, 0, 0, 120}));  // under the ground
        r.drawQuad(quad(0, 0, kSide, kSide, {255, 255, 255, 255}, ground));
        r.drawQuad(quad(5, 5, 40, 30, {30, 30, 60, 100}));
        // Cells: a well, a shadow and a block, upright, some scaled and
        // off the pixel grid, as a board and a tray are.
        const float cells[][3] = {{10, 50, 14}, {24, 50, 14}, {10.3f, 70.6f, 8.4f}, {19.7f, 70.6f, 8.4f}, {60, 60, 30}};
        // Each entry is x, y and size. The first two cells touch at x = 24, and the fractional
        // ones put their edges inside pixels.
        for (const auto& c : cells) {
            r.drawQuad(quad(c[0], c[1], c[2], c[2], {255, 255, 255, 255}, well));
            // The shadow is shifted two units left and down, so the second cell's shadow (x 22 to
            // 36) falls on the first cell's block (10 to 24). Drawing all shadows before all
            // blocks would change those pixels.
            r.drawQuad(quad(c[0] - 2, c[1] - 2, c[2], c[2], {0, 0, 0, 110}));
            r.drawQuad(quad(c[0], c[1], c[2], c[2], {255, 255, 255, 255}, block));
        }
        // Bursts of two pictures, alternating, overlapping, some saturating.
        for (int i = 0; i < 12; ++i) {
            // Pictures 12 wide at a pitch of 7.5 overlap by 4.5. Additive sums come out the same
            // in either order, even when they saturate, so the alternating textures may be grouped
            // without a visible change.
            const float x = 8.0f + float(i % 6) * 7.5f, y = 12.0f + float(i / 6) * 4.0f;
            vm::QuadCommand q = quad(x, y, 12, 12, {200, 160, 120, 255}, i % 2 ? spark : glow);
            q.blend = vm::BlendMode::Additive;
            r.drawQuad(q);
        }
        r.drawQuad(quad(70, 10, 20, 20, {0, 0, 0, 0}, block));  // transparent
        r.drawQuad(quad(-30, 10, 20, 20, {255, 255, 255, 255}, block));  // off the canvas
        r.beginClip({});
        // This quad is as transparent as the one dropped above, but here it shapes a mask. Leaving
        // it out could change which part of the green content shows.
        r.drawQuad(quad(50, 0, 40, 40, {0, 0, 0, 0}));
        r.beginClippedContent();
        r.drawQuad(quad(40, 5, 50, 30, {0, 90, 0, 160}));
        r.endClip();
        r.drawQuad(quad(60, 40, 30, 30, {255, 255, 255, 255}, block));
    };
    begin();
    gl().setLeavingOut(false);
    scene(gl());
    end();
    // A copy is needed, because the next end() overwrites pixels_. The call count is likewise read
    // before another frame starts.
    const std::vector<uint8_t> everything = pixels_;
    const int allCalls = gl().drawCallCount();
    // The fixture's renderer is shared by the whole suite, so this setting stays in force after
    // the test.
    gl().setLeavingOut(true);
    begin();
    scene(gl());
    end();
    // Without fewer calls, equal pixels would prove nothing: both frames might have been drawn the
    // same way.
    EXPECT_LT(gl().drawCallCount(), allCalls);
    ASSERT_EQ(pixels_.size(), everything.size());
    int differing = 0;
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (pixels_[i] != everything[i]) ++differing;
    EXPECT_EQ(differing, 0) << "channels that differ";
    for (vm::Texture* t : {ground, well, block, glow, spark}) t->release();
}

// A block as the board draws it: transparent round its edge, a soft rim,
// opaque inside but for rounded corners; every pixel a colour of its own.
// With `neighbour`, a second picture of the same size lies right beside it
// in the same texture (a sheet), opaque up to the seam.
vm::Texture* roundedTexture(const char* name, int side, int margin, int radius, uint8_t inside, bool neighbour = false) {
    // With a neighbour the sheet is twice as wide, and the wanted picture takes up u from 0 to
    // 0.5.
    const int width = neighbour ? 2 * side : side;
    std::vector<uint8_t> px;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < width; ++x) {
            if (x >= side) {
                px.insert(px.end(), {200, 40, uint8_t(x * 5), 255});
                continue;
            }
            // Distance outside the rounded rectangle [margin, side - margin).
            const float lo = float(margin + radius) - 0.5f, hi = float(side - margin - radius) - 0.5f;
            // Zero between `lo` and `hi`, otherwise the distance to the nearer one. With side 24,
            // margin 2 and radius 5 these are 6.5 and 16.5, so x = 1 gives 5.5.
            const float dx = std::max({lo - float(x), float(x) - hi, 0.0f});
            const float dy = std::max({lo - float(y), float(y) - hi, 0.0f});
            const float d = std::sqrt(dx * dx + dy * dy) - float(radius);
            // For the same sizes, row 12 gives d = 1.5 at x = 0 (transparent), 0.5 at x = 1 (rim,
            // 150) and -0.5 at x = 2 (`inside`). At the corner, (2, 2) gives about 1.36 and stays
            // transparent.
            const uint8_t a = d > 0.5f ? 0 : (d > -0.5f ? 150 : inside);
            px.insert(px.end(), {uint8_t(x * 255 / side), uint8_t(y * 255 / side), 120, a});
        }
    vm::Texture* t = vm::Texture::createFromRGBA(name, width, side, px);
    t->retain();
    return t;
}

// Trimmed to where their texels show, what lies under their opaque middles
// (where filtering reads opaque texels only) cut away: not one channel of
// one pixel differs from drawing every quad whole, in order, blending; at
// 1:1, scaled and off the pixel grid, a picture beside another in one
// sheet, tinted, and with a turned quad (never cut) in between.
TEST_F(Gles2Renderer, TrimmedAndCutPicturesChangeNoPixel) {
    vm::Texture* ground = patternTexture("ground", 64, 0, 40);
    vm::Texture* block = roundedTexture("block", 24, 2, 5, 255);
    // With 70 inside and 150 on its rim, the shadow is nowhere opaque, so nothing beneath it may
    // be cut away.
    vm::Texture* shadow = roundedTexture("shadow", 30, 3, 6, 70);
    vm::Texture* sheet = roundedTexture("sheet", 24, 1, 4, 255, true);
    auto scene = [&](vm::Renderer& r) {
        r.drawQuad(quad(0, 0, kSide, kSide, {255, 255, 255, 255}, ground));
        // A board: each block after its shadow, the shadow reaching under
        // the blocks drawn after it.
        for (int row = 0; row < 3; ++row)
            for (int col = 2; col >= 0; --col) {
                const float x = 4.0f + float(col) * 22, y = 30.0f + float(row) * 22;
                // The shadow spans x - 4 to x + 26. For column 1 that is 22 to 52, which reaches
                // under column 0's block at 4 to 28, the next one drawn.
                r.drawQuad(quad(x - 4, y - 5, 30, 30, {255, 255, 255, 255}, shadow));
                if (row == 1 && col == 1) {
                    vm::QuadCommand turned = quad(x + 4, y + 4, 12, 12, {0, 60, 0, 160});
                    // Moving one corner makes the quad a shape that is no longer a rectangle. It
                    // lies beneath the opaque middle of the block drawn next, so a wrong cut in
                    // either would show.
                    turned.corners[3].x += 4;
                    r.drawQuad(turned);
                }
                r.drawQuad(quad(x, y, 24, 24, {255, 255, 255, 255}, block));
            }
        r.drawQuad(quad(72.3f, 8.6f, 17.2f, 17.2f, {255, 255, 255, 255}, block));  // smaller, off the grid
        // At 36 units for 24 texels it is 1.5 times as large, and 70 + 36 = 106 takes it past the
        // right edge of the canvas.
        r.drawQuad(quad(70, 60, 36, 36, {255, 255, 255, 255}, block));             // larger
        r.drawQuad(quad(40, 2, 24, 24, {200, 230, 255, 255}, block));              // tinted
        vm::QuadCommand left = quad(74, 30, 24, 24, {255, 255, 255, 255}, sheet);  // half of a sheet
        // Halving u selects the left picture of the sheet. The neighbour's opaque texels begin
        // right at u = 0.5, so trimming must not let them bleed in.
        for (vm::Vertex& v : left.corners) v.u *= 0.5f;
        r.drawQuad(left);
    };
    begin();
    gl().setLeavingOut(false);
    scene(gl());
    end();
    const std::vector<uint8_t> everything = pixels_;
    const int64_t allPixels = gl().coveredPixelCount(), allBlended = gl().blendedPixelCount();
    const int allCalls = gl().drawCallCount();
    gl().setLeavingOut(true);
    begin();
    scene(gl());
    end();
    // At least a fifth of the covered pixels has to be saved. Multiplying before dividing keeps
    // the integer limit exact to within one pixel.
    EXPECT_LT(gl().coveredPixelCount(), allPixels * 4 / 5);
    EXPECT_LT(gl().blendedPixelCount(), allBlended);
    // Trimming and cutting may not cost extra draw calls, but unlike in the test before they need
    // not save any.
    EXPECT_LE(gl().drawCallCount(), allCalls);
    ASSERT_EQ(pixels_.size(), everything.size());
    int differing = 0;
    for (size_t i = 0; i < pixels_.size(); ++i)
        if (pixels_[i] != everything[i]) ++differing;
    EXPECT_EQ(differing, 0) << "channels that differ";
    for (vm::Texture* t : {ground, block, shadow, sheet}) t->release();
}

TEST_F(Gles2Renderer, DropsFilePixelsOnceUploadedAndDecodesThemAgainForTheNextRenderer) {
    namespace fs = std::filesystem;
    // mkdtemp writes the unique name over the X characters, so this has to be a writable array and
    // not a pointer to a literal.
    char dirTemplate[] = "/tmp/velmora-gl-XXXXXX";
    ASSERT_NE(mkdtemp(dirTemplate), nullptr);
    const fs::path dir = dirTemplate;
    std::vector<uint8_t> red;
    for (int i = 0; i < 16; ++i) red.insert(red.end(), {255, 0, 0, 255});
    ASSERT_TRUE(vm::writePng((dir / "gl_red.png").string(), 4, 4, red));
    vm::FileUtils& files = vm::FileUtils::instance();
    // The resource roots belong to a shared instance; they are kept so the end of the test can put
    // them back.
    const auto roots = files.resourceRoots();
    files.setResourceRoots({dir.string()});
    vm::Texture* t = vm::TextureCache::instance().addImage("gl_red.png");
    ASSERT_NE(t, nullptr);
    // The same pixels as the file, but with no file behind them. It is the counterpart to `t`: its
    // pixels must survive the upload.
    vm::Texture* made = vm::Texture::createFromRGBA("made", 4, 4, red);
    made->retain();
    EXPECT_TRUE(t->hasPixels());

    auto drawBoth = [&](vm::Renderer& r) {
        r.drawQuad(quad(0, 0, 50, 100, {255, 255, 255, 255}, t));
        r.drawQuad(quad(50, 0, 50, 100, {255, 255, 255, 255}, made));
    };
    begin();
    drawBoth(gl());
    end();
    EXPECT_TRUE(colourIs(at(25, 50), kRed));
    EXPECT_FALSE(t->hasPixels()) << "the GL holds them";
    EXPECT_TRUE(made->hasPixels()) << "pixels made in memory cannot be decoded again";

    {
        // A lost context: the next renderer uploads again, from the file.
        std::string error;
        // The new renderer has uploaded nothing yet. It has to get `t` from the file, whose pixels
        // were dropped after the first upload, and `made` from the copy still in memory.
        auto lost = vm::Gles2Renderer::create(error);
        ASSERT_TRUE(lost) << error;
        // begin() and end() work on the fixture's own renderer, so the same frame is set up by
        // hand here.
        lost->beginFrame(vm::FrameInfo{vm::Size(kSide, kSide), {}, kSide, kSide, {0, 0, 0, 255}});
        drawBoth(*lost);
        lost->endFrame();
        int w = 0, h = 0;
        const std::vector<uint8_t> px = lost->readPixels(w, h);
        ASSERT_EQ(px.size(), size_t(kSide * kSide * 4));
        // Both points are in row 50, at columns 25 and 75: byte offsets (5000 + 25) * 4 = 20100
        // and (5000 + 75) * 4 = 20300, one in each quad.
        const size_t left = (size_t(50) * kSide + 25) * 4, right = (size_t(50) * kSide + 75) * 4;
        EXPECT_TRUE(colourIs(Color4B{px[left], px[left + 1], px[left + 2], 255}, kRed));
        EXPECT_TRUE(colourIs(Color4B{px[right], px[right + 1], px[right + 2], 255}, kRed));
        EXPECT_FALSE(t->hasPixels());

        // Gone from the disk: one warning, and from the next frame on it
        // draws transparent (the frame that found out had counted on it).
        t->releaser->releaseTexture(*t);
        // The GPU copy has just been released and the pixels were dropped earlier, so once the
        // file is gone the texture has no source left.
        fs::remove(dir / "gl_red.png");
        testsupport::LogCapture log;
        // Two frames are needed: the first discovers the loss and the second is the one read back.
        // The blue clear colour shows through if the quad is transparent.
        for (int frame = 0; frame < 2; ++frame) {
            lost->beginFrame(vm::FrameInfo{vm::Size(kSide, kSide), {}, kSide, kSide, {0, 0, 255, 255}});
            lost->drawQuad(quad(0, 0, 100, 100, {255, 255, 255, 255}, t));
            lost->endFrame();
        }
        // Exactly one message over both frames: the second must not try and warn again.
        EXPECT_EQ(log.countContaining("gl_red.png"), 1u);
        const std::vector<uint8_t> gone = lost->readPixels(w, h);
        EXPECT_TRUE(colourIs(Color4B{gone[left], gone[left + 1], gone[left + 2], 255}, kBlue));
    }
    // Takes the entry out of the shared cache, so a later lookup of this name cannot return a
    // texture whose file has been deleted.
    vm::TextureCache::instance().removeTextureForKey("gl_red.png");
    made->release();
    files.setResourceRoots(roots);
    fs::remove_all(dir);
}
