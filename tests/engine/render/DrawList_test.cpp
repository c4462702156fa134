// The draw list both renderers share: what it leaves out (hidden under an
// opaque full-canvas picture, transparent, off the canvas, empty clips, the
// parts under an opaque picture drawn later), how it groups additive runs,
// which batches may skip blending, and the pixels it counts as covered.
#include "engine/render/DrawList.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Texture.h"

using vm::BlendMode;
using vm::Color4B;
using vm::DrawList;

namespace {

constexpr int kSide = 100;  // canvas units = window pixels
constexpr Color4B kWhite{255, 255, 255, 255};
constexpr Color4B kHalf{128, 128, 128, 128};
constexpr Color4B kNothing{0, 0, 0, 0};
// How far a hiding box keeps in from where filtering reads a texel that is
// not opaque, and a trimmed picture out from where it reads one that shows.
constexpr double kHair = 0.125;

vm::QuadCommand quad(float x, float y, float w, float h, Color4B c = kWhite, const vm::Texture* t = nullptr,
                     BlendMode blend = BlendMode::Normal) {
    vm::QuadCommand q;
    q.texture = t;
    q.blend = blend;
    // Corners 0 and 3 are opposite each other, as are 1 and 2. Code that replaces the positions
    // has to keep this order.
    const float xs[4] = {x, x + w, x, x + w}, ys[4] = {y, y, y + h, y + h};
    // v runs against y: it is 1 at y and 0 at y + h.
    const float us[4] = {0, 1, 0, 1}, vs[4] = {1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) q.corners[i] = vm::Vertex{xs[i], ys[i], us[i], vs[i], c};
    return q;
}

// A side x side picture; `rim` pixels round the edge are transparent (or
// of alpha `rimAlpha`).
vm::Texture* picture(const char* name, int side, int rim, uint8_t rimAlpha = 0) {
    std::vector<uint8_t> px;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool edge = x < rim || y < rim || x >= side - rim || y >= side - rim;
            px.insert(px.end(), {200, 100, 50, uint8_t(edge ? rimAlpha : 255)});
        }
    vm::Texture* t = vm::Texture::createFromRGBA(name, side, side, px);
    t->retain();
    return t;
}

class DrawListTest : public ::testing::Test {
protected:
    void SetUp() override {
        opaque = picture("opaque", 8, 0);
        framed = picture("framed", 40, 4);
        glow = picture("glow", 8, 2);
        spark = picture("spark", 8, 3);
    }
    void TearDown() override {
        // The fixture's own references go first, then the pool is drained, so that no picture is
        // carried over into the next test.
        for (vm::Texture* t : {opaque, framed, glow, spark}) t->release();
        vm::AutoreleasePool::instance().drain();
    }
    // Records one frame, replacing the results of the previous run, so a test may call it
    // repeatedly and read the answers in between. A windowScale of 2 gives a 200 x 200 window for
    // the 100 x 100 canvas, so one square unit covers 4 pixels.
    void run(const std::function<void(DrawList&)>& script, int windowScale = 1) {
        vm::FrameInfo info;
        info.canvasSize = vm::Size(kSide, kSide);
        info.windowWidth = info.windowHeight = kSide * windowScale;
        list.begin(info);
        script(list);
        list.finish();
    }
    DrawList list;
    vm::Texture *opaque = nullptr, *framed = nullptr, *glow = nullptr, *spark = nullptr;
};

TEST_F(DrawListTest, LeavesOutWhatCannotChangeAPixel) {
    struct Case {
        const char* what;
        std::function<void(DrawList&)> script;
        std::vector<bool> drawn;  // per quad added
        bool coversWindow;
    };
    const Case cases[] = {
        {"a colour layer under an opaque full-canvas picture",
         [&](DrawList& l) {
             // Hidden by the picture after it. The small quad added last lies on top and must
             // stay.
             l.add(quad(0, 0, kSide, kSide, kHalf));
             l.add(quad(0, 0, kSide, kSide, kWhite, opaque));
             l.add(quad(10, 10, 5, 5, kHalf));
         },
         {false, true, true}, true},
        {"a full-canvas picture drawn translucent hides nothing",
         [&](DrawList& l) {
             l.add(quad(0, 0, kSide, kSide, kHalf));
             // An alpha of 250 is barely below 255, but it still lets a little of the layer show
             // through.
             l.add(quad(0, 0, kSide, kSide, {250, 250, 250, 250}, opaque));
         },
         {true, true}, false},
        {"a picture with transparent pixels hides nothing by itself",
         [&](DrawList& l) {
             l.add(quad(0, 0, kSide, kSide, kHalf));
             l.add(quad(0, 0, kSide, kSide, kWhite, glow));
         },
         {true, true}, false},
        {"a full-canvas picture short of the edge by a pixel hides nothing",
         [&](DrawList& l) {
             l.add(quad(0, 0, kSide, kSide, kHalf));
             // The strip from x = 0 to 1 stays uncovered, so the layer is still visible there.
             l.add(quad(1, 0, kSide - 1, kSide, kWhite, opaque));
         },
         {true, true}, false},
        {"an additive full-canvas picture hides nothing",
         [&](DrawList& l) {
             l.add(quad(0, 0, kSide, kSide, kHalf));
             // Additive blending adds to what is below, so the layer still counts even under
             // opaque texels.
             l.add(quad(0, 0, kSide, kSide, kWhite, opaque, BlendMode::Additive));
         },
         {true, true}, false},
        {"inside a clip an opaque full-canvas picture hides nothing",
         [&](DrawList& l) {
             l.add(quad(0, 0, kSide, kSide, kHalf));
             l.beginClip({});
             l.add(quad(0, 0, 50, 50));
             l.beginClippedContent();
             // The mask lets this picture through in a 50 x 50 corner only, so neither the layer
             // nor the window is covered.
             l.add(quad(0, 0, kSide, kSide, kWhite, opaque));
             l.endClip();
         },
         {true, true, true}, false},
        {"fully transparent quads, but not stencil ones",
         [&](DrawList& l) {
             l.add(quad(10, 10, 5, 5, kNothing));
             l.add(quad(10, 10, 5, 5, kNothing, glow, BlendMode::Additive));
             l.beginClip({});
             // A mask quad matters for its shape and not for its colour, so it is kept although it
             // is fully transparent.
             l.add(quad(0, 0, 50, 50, kNothing));
             l.beginClippedContent();
             l.add(quad(0, 0, 60, 60, kHalf));
             l.endClip();
         },
         {false, false, true, true}, false},
        {"quads wholly off the canvas",
         [&](DrawList& l) {
             // Spans x from -20 to 0 and touches the canvas edge without overlapping it. The next
             // quad does the same at x = 100, while the third spans -5 to 15 and is partly
             // visible.
             l.add(quad(-20, 10, 20, 5));
             l.add(quad(kSide, 10, 20, 5));
             l.add(quad(-5, 10, 20, 5));
         },
         {false, false, true}, false},
        {"a clip whose content is all left out, mask and all",
         [&](DrawList& l) {
             l.beginClip({});
             l.add(quad(0, 0, 50, 50));
             l.beginClippedContent();
             // Once this quad is left out the mask has nothing to limit, so the mask quad goes
             // too.
             l.add(quad(0, 0, 60, 60, kNothing));
             l.endClip();
         },
         {false, false}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.script);
        // The loop below asks for a quad by index, so a differing count has to stop the test
        // first.
        ASSERT_EQ(list.quadsSubmitted(), int(c.drawn.size()));
        int drawn = 0;
        for (size_t i = 0; i < c.drawn.size(); ++i) {
            EXPECT_EQ(list.quadDrawn(i), c.drawn[i]) << "quad " << i;
            drawn += c.drawn[i] ? 1 : 0;
        }
        EXPECT_EQ(list.quadsDrawn(), drawn);
        EXPECT_EQ(list.coversWindow(), c.coversWindow);
    }
}

// A mask with no content must cost neither a draw call nor a stencil: the first script gives one
// call, for the plain quad. The second adds content to the same mask and gives two, one for the
// mask and one for the content.
TEST_F(DrawListTest, AnEmptyClipLeavesTheStencilAlone) {
    run([&](DrawList& l) {
        l.add(quad(0, 0, 10, 10));
        l.beginClip({});
        l.add(quad(0, 0, 50, 50));
        l.beginClippedContent();
        l.endClip();
    });
    EXPECT_FALSE(list.clips());
    EXPECT_EQ(list.drawCalls(), 1);
    run([&](DrawList& l) {
        l.beginClip({});
        l.add(quad(0, 0, 50, 50));
        l.beginClippedContent();
        l.add(quad(0, 0, 60, 60));
        l.endClip();
    });
    EXPECT_TRUE(list.clips());
    EXPECT_EQ(list.drawCalls(), 2);
}

TEST_F(DrawListTest, GroupsAdditiveRunsByTextureOnly) {
    struct Case {
        const char* what;
        std::function<void(DrawList&)> script;
        int calls;
    };
    const Case cases[] = {
        {"bursts of two pictures, cell after cell",
         [&](DrawList& l) {
             for (int i = 0; i < 6; ++i)
                 l.add(quad(float(i) * 10, 0, 8, 8, kWhite, i % 2 ? spark : glow, BlendMode::Additive));
         },
         2},
        {"a normal quad between additive ones keeps the order",
         [&](DrawList& l) {
             l.add(quad(0, 0, 8, 8, kWhite, glow, BlendMode::Additive));
             l.add(quad(0, 0, 8, 8, kHalf, spark));
             l.add(quad(0, 0, 8, 8, kWhite, glow, BlendMode::Additive));
         },
         3},
        {"normal quads of alternating pictures keep their order",
         [&](DrawList& l) {
             for (int i = 0; i < 4; ++i) l.add(quad(float(i) * 10, 0, 8, 8, kWhite, i % 2 ? spark : glow));
         },
         4},
        {"a clip bracket ends a run",
         [&](DrawList& l) {
             l.add(quad(0, 0, 8, 8, kWhite, glow, BlendMode::Additive));
             l.beginClip({});
             l.add(quad(0, 0, 50, 50));
             l.beginClippedContent();
             l.add(quad(0, 0, 8, 8, kWhite, spark, BlendMode::Additive));
             l.endClip();
             l.add(quad(0, 0, 8, 8, kWhite, glow, BlendMode::Additive));
         },
         4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.script);
        EXPECT_EQ(list.drawCalls(), c.calls);
    }
    // Within a group the quads keep the order they came in.
    run([&](DrawList& l) {
        for (int i = 0; i < 4; ++i)
            l.add(quad(float(i) * 10, 0, 8, 8, kWhite, i % 2 ? spark : glow, BlendMode::Additive));
    });
    ASSERT_EQ(list.vertices().size(), 24u);
    // (each trimmed to half a texel and a hair beyond what shows: glow's
    // rim is 2 texels, spark's 3)
    const float firstX[4] = {1.375f, 21.375f, 12.375f, 32.375f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.vertices()[size_t(i) * 6].x, firstX[i]);
}

TEST_F(DrawListTest, OnlyBatchesOfOpaqueQuadsMaySkipBlending) {
    run([&](DrawList& l) {
        l.add(quad(0, 0, 10, 10, kWhite, opaque));
        l.add(quad(20, 0, 10, 10, kWhite, opaque));
        l.add(quad(0, 20, 10, 10, kWhite));  // solid colour
        l.add(quad(0, 40, 10, 10, kHalf));
        l.add(quad(0, 60, 10, 10, kWhite, glow));
    });
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_TRUE(list.batches()[0].opaque);
    EXPECT_FALSE(list.batches()[1].opaque) << "one translucent quad makes the batch blend";
    EXPECT_FALSE(list.batches()[2].opaque);

    // A large picture with an opaque middle: the rim blends, the middle
    // (where filtering reads opaque texels only) is a batch of its own.
    vm::Texture* panel = picture("panel", 200, 10, 100);
    run([&](DrawList& l) {
        l.add(quad(0, 0, 100, 100, kWhite, panel));
        l.add(quad(0, 0, 10, 10, kHalf, panel));
    }, 2);
    ASSERT_EQ(list.batches().size(), 3u);
    EXPECT_FALSE(list.batches()[0].opaque);
    EXPECT_EQ(list.batches()[0].vertexCount, 4 * 6);
    EXPECT_TRUE(list.batches()[1].opaque);
    ASSERT_EQ(list.batches()[1].vertexCount, 6);
    const vm::Vertex& corner = list.vertices()[size_t(list.batches()[1].firstVertex)];
    // Filtering reads opaque texels only from 10.5 texels in (5.25 units);
    // a hair (an eighth of a pixel, 0.0625 units) more. The far side: the
    // large picture is looked at in squares of two texels, 188 of 200.
    EXPECT_FLOAT_EQ(corner.x, 5.3125f);
    EXPECT_FLOAT_EQ(corner.u, 10.625f / 200);
    EXPECT_FALSE(list.batches()[2].opaque) << "the next quad does not join the middle";
    EXPECT_EQ(list.coveredPixels(), 4 * (100 * 100 + 10 * 10));
    const double middle = 2 * (94.25 - 0.0625 - 5.3125);
    EXPECT_NEAR(double(list.blendedPixels()), 4 * (100 * 100 + 10 * 10) - middle * middle, 1);
    panel->release();
}

TEST_F(DrawListTest, CountsThePixelsEachDrawnQuadCovers) {
    struct Case {
        const char* what;
        std::function<void(DrawList&)> script;
        int windowScale;
        int64_t pixels;
    };
    // Builds on an ordinary quad and replaces the positions alone, to show that coverage follows
    // the real shape and not its bounding box. With half = 10 the diagonal is about 28.28, so the
    // area is 400, while the bounding box would give 800.
    auto turned = [](float cx, float cy, float half) {
        vm::QuadCommand q = quad(0, 0, 1, 1);
        // A square of side 2 * half turned 45 degrees: area 4 * half^2.
        const float xs[4] = {cx, cx + half * 1.41421356f, cx - half * 1.41421356f, cx};
        const float ys[4] = {cy - half * 1.41421356f, cy, cy, cy + half * 1.41421356f};
        for (int i = 0; i < 4; ++i) {
            q.corners[i].x = xs[i];
            q.corners[i].y = ys[i];
        }
        return q;
    };
    // Expected counts are clipped to the canvas: the quad from x = -10 to 10 keeps 10 x 10 pixels,
    // and the turned square centred on the corner keeps a quarter of 400.
    const Case cases[] = {
        {"one quad", [](DrawList& l) { l.add(quad(10, 10, 20, 5)); }, 1, 100},
        {"overdraw adds up",
         [](DrawList& l) {
             l.add(quad(10, 10, 20, 5, kHalf));
             l.add(quad(10, 10, 20, 5, kHalf));
         },
         1, 200},
        {"half off the canvas", [](DrawList& l) { l.add(quad(-10, 0, 20, 10)); }, 1, 100},
        {"a turned square", [&](DrawList& l) { l.add(turned(50, 50, 10)); }, 1, 400},
        {"a turned square over a corner", [&](DrawList& l) { l.add(turned(0, 0, 10)); }, 1, 100},
        {"a window twice the canvas", [](DrawList& l) { l.add(quad(10, 10, 20, 5)); }, 2, 400},
        {"hidden quads count nothing",
         [&](DrawList& l) {
             l.add(quad(10, 10, 20, 5));
             l.add(quad(0, 0, kSide, kSide, kWhite, opaque));
         },
         1, kSide * kSide},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run(c.script, c.windowScale);
        EXPECT_EQ(list.coveredPixels(), c.pixels);
    }
}

TEST_F(DrawListTest, CutsAwayWhatAnOpaquePictureDrawnLaterHides) {
    // `framed` is opaque but for a 4-texel rim; drawn 40 x 40 at (30, 30)
    // it paints (34..66) opaquely; where filtering reads opaque texels only
    // (half a texel in), and a hair in for the rasteriser's edge, the
    // hidden box is (34.625..65.375). It is drawn trimmed to 33.375..66.625.
    constexpr double h0 = 34.5 + kHair, h1 = 65.5 - kHair, shown = (66.5 + kHair) - (33.5 - kHair);
    struct Case {
        const char* what;
        vm::QuadCommand under;
        bool drawn;
        double underPixels;  // of the quad under, as cut
    };
    const Case cases[] = {
        {"wholly under the opaque middle", quad(40, 40, 20, 20, kHalf), false, 0},
        {"half under it", quad(20, 40, 30, 20, kHalf), true, (h0 - 20) * 20},
        {"round it on every side", quad(20, 20, 60, 60, kHalf), true, 60 * 60 - (h1 - h0) * (h1 - h0)},
        {"under the rim only", quad(30, 30, 4, 40, kHalf), true, 4 * 40},
        {"beside it", quad(0, 0, 10, 10, kHalf), true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        run([&](DrawList& l) {
            l.add(c.under);
            l.add(quad(30, 30, 40, 40, kWhite, framed));
        });
        EXPECT_EQ(list.quadDrawn(0), c.drawn);
        EXPECT_NEAR(double(list.coveredPixels()), c.underPixels + shown * shown, 1);
    }
    // A translucent picture on top hides nothing.
    run([&](DrawList& l) {
        l.add(quad(40, 40, 20, 20, kHalf));
        l.add(quad(30, 30, 40, 40, {200, 200, 200, 200}, framed));
    });
    EXPECT_NEAR(double(list.coveredPixels()), 20 * 20 + shown * shown, 1);
    // Nor does one inside a clip.
    run([&](DrawList& l) {
        l.add(quad(40, 40, 20, 20, kHalf));
        l.beginClip({});
        l.add(quad(0, 0, kSide, kSide));
        l.beginClippedContent();
        l.add(quad(30, 30, 40, 40, kWhite, framed));
        l.endClip();
    });
    EXPECT_TRUE(list.quadDrawn(0));
    // A stencil quad under it still writes its mask.
    run([&](DrawList& l) {
        l.beginClip({});
        l.add(quad(40, 40, 20, 20));
        l.beginClippedContent();
        l.add(quad(0, 0, 10, 10));
        l.endClip();
        l.add(quad(30, 30, 40, 40, kWhite, framed));
    });
    EXPECT_TRUE(list.quadDrawn(0));
}

// A block's shadow reaches under its neighbours, drawn later with other
// quads in between: every later picture over it cuts it, not only the next
// few; so does a large picture under many small ones.
TEST_F(DrawListTest, EveryLaterPictureOverAQuadCutsIt) {
    // Blocks of `framed` (opaque 34..66 of 30..70, hidden 34.625..65.375),
    // 30 apart: a shadow under the first block and the one to its left,
    // with unrelated quads between them.
    run([&](DrawList& l) {
        l.add(quad(10, 30, 50, 40, kHalf));               // the shadow: 10..60 x 30..70
        l.add(quad(30, 30, 40, 40, kWhite, framed));      // its block: hides 36..64
        for (int i = 0; i < 5; ++i) l.add(quad(90, 90, 5, 5, kHalf));  // elsewhere
        l.add(quad(0, 30, 40, 40, kWhite, framed));       // the left block: hides 6..34
    });
    // The two hidden boxes (4.625..35.375 and 34.625..65.375) meet: of the
    // shadow only the rows above and below them are left.
    EXPECT_NEAR(list.quadPixels(0), 2 * (34.5 + kHair - 30) * 50, 0.01);
    // A large panel under a grid of small blocks keeps only the gaps.
    run([&](DrawList& l) {
        l.add(quad(0, 0, kSide, kSide, kHalf));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) l.add(quad(float(x) * 30, float(y) * 30, 40, 40, kWhite, framed));
    });
    EXPECT_LT(list.quadPixels(0), kSide * kSide - 9 * 28 * 28 + 1);
}

// A picture is drawn only where its texels show; one that shows nothing
// where it is drawn is left out.
TEST_F(DrawListTest, TrimsAPictureToWhereItsTexelsShow) {
    // `framed` shows 4..36 of its 40 texels: drawn 40 x 40 at (30, 30),
    // filtering reads them from 33.5 to 66.5, and a hair beyond.
    run([&](DrawList& l) { l.add(quad(30, 30, 40, 40, kHalf, framed)); });
    const double side = 33 + 2 * kHair;
    EXPECT_NEAR(double(list.coveredPixels()), side * side, 1);
    ASSERT_EQ(list.vertices().size(), 6u);
    EXPECT_FLOAT_EQ(list.vertices()[0].x, float(33.5 - kHair));
    EXPECT_FLOAT_EQ(list.vertices()[0].u, float((3.5 - kHair) / 40));
    // Only the see-through rim of it: nothing to draw.
    run([&](DrawList& l) {
        vm::QuadCommand rim = quad(10, 10, 2, 40, kHalf, framed);
        for (vm::Vertex& v : rim.corners) v.u *= 0.05f;  // texels 0..2
        l.add(rim);
    });
    EXPECT_FALSE(list.quadDrawn(0));
    EXPECT_EQ(list.coveredPixels(), 0);
    // A stencil quad is drawn whole: it writes the mask.
    run([&](DrawList& l) {
        l.beginClip({});
        l.add(quad(30, 30, 40, 40, kWhite, framed));
        l.beginClippedContent();
        l.add(quad(0, 0, 10, 10));
        l.endClip();
    });
    EXPECT_EQ(list.coveredPixels(), 40 * 40 + 100);
}

}  // namespace
