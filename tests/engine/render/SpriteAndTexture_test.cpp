// Textures, image decoding and sprite quads: premultiplied colours, size
// limits against hostile headers, one warning per missing picture, and the
// texture coordinates of plain and rotated sheet frames.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

using namespace vm;

// The texture cache is one shared instance that outlives a test, and tests may reuse picture names
// with other contents. Emptying it before and after keeps a texture of one test from answering a
// lookup in another.
class SpriteAndTexture : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        // The base set-up runs first and the base tear-down last, so the cache is changed only
        // while the engine is up.
        HeadlessEngine::SetUp();
        FileUtils::instance().setResourceRoots({dataDir()});
        TextureCache::instance().removeAll();
    }
    void TearDown() override {
        TextureCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }
    // Writes a w x h PNG of one colour into the resource root.
    void writeImage(const std::string& name, int w, int h, Color4B c) {
        // Widened before multiplying, so the byte count is not computed in int.
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        ASSERT_TRUE(writePng(dataDir() + "/" + name, w, h, px));
    }
};

TEST_F(SpriteAndTexture, TexturesHoldPremultipliedPixels) {
    // Each colour is scaled by alpha / 255: 200 * 128 / 255 = 100.4 becomes 100, 100 becomes 50
    // and 50 becomes 25. Alpha itself stays 128.
    Texture* t = Texture::createFromRGBA("t", 1, 1, {200, 100, 50, 128});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->pixels(), (std::vector<uint8_t>{100, 50, 25, 128}));
    // 2 x 2 pixels need 16 bytes and only 3 are given.
    EXPECT_EQ(Texture::createFromRGBA("bad", 2, 2, {1, 2, 3}), nullptr) << "pixel count must match the size";
}

TEST_F(SpriteAndTexture, DecoderRefusesGarbageAndHugeDimensions) {
    std::string error;
    const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_FALSE(decodeImage(junk, sizeof junk, error));
    EXPECT_FALSE(error.empty());
    // A PNG header (with its checksum) that claims 9000 x 9000 pixels (above
    // our limit, below the decoder's).
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                0, 0, 0x23, 0x28, 0, 0, 0x23, 0x28, 8, 6, 0, 0, 0, 0x6d, 0xd5, 0x72, 0xba};
    // Cleared so that the text left by the junk bytes cannot satisfy the check below.
    error.clear();
    EXPECT_FALSE(decodeImage(png.data(), png.size(), error));
    // The data ends after the header, so a decoder that went on to the pixels would fail as well.
    // The wording shows that the size check was what refused it.
    EXPECT_NE(error.find("out of range"), std::string::npos) << error;
}

TEST_F(SpriteAndTexture, MissingPictureGivesNullAndOneWarning) {
    testsupport::LogCapture log;
    EXPECT_EQ(Sprite::create("nothing_here.png"), nullptr);
    EXPECT_EQ(Sprite::create("nothing_here.png"), nullptr);
    EXPECT_EQ(log.countContaining("nothing_here.png"), 1u);
    // Two failed attempts leave a single entry in the report, just as they leave a single log
    // line.
    ASSERT_EQ(AssetReport::instance().entries().size(), 1u);

    writeImage("broken.png", 1, 1, {});
    // The file exists but is no picture, which takes the decoding path and not the missing-file
    // path. The temporary stream closes at the end of this statement, so the text is on disk
    // before the sprite is made.
    std::ofstream(dataDir() + "/broken.png", std::ios::trunc) << "not a png";
    EXPECT_EQ(Sprite::create("broken.png"), nullptr);
    EXPECT_EQ(log.countContaining("broken.png"), 1u);
}

TEST_F(SpriteAndTexture, SpriteDrawsItsPictureCentredOnItsPosition) {
    writeImage("red.png", 70, 70, {255, 0, 0, 255});
    Sprite* s = Sprite::create("red.png");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getContentSize(), Size(70, 70));
    s->setPosition(100, 200);
    s->setOpacity(128);
    Layer* root = Layer::create();
    root->addChild(s);
    runInScene(root);
    ASSERT_EQ(renderer().lastFrame().size(), 1u);
    const RecordedQuad& q = renderer().lastFrame()[0];
    // The texture goes by the name that was asked for, not by the full path of the file.
    EXPECT_EQ(q.textureName, "red.png");
    // Half of 70 is 35, so the corner lies at 100 - 35 = 65 and 200 - 35 = 165.
    EXPECT_EQ(q.bounds, Rect(65, 165, 70, 70));
    // The quad colour is only the tint: 255 * 128 / 255 = 128 in all four channels. The red of the
    // picture stays in the texture.
    EXPECT_EQ(q.color, (Color4B{128, 128, 128, 128})) << "white tint, premultiplied by the opacity";

    EXPECT_FALSE(s->setTexture("missing.png"));
    EXPECT_EQ(s->getTexture()->name(), "red.png") << "a failed change keeps the old picture";
}

// Corner 0 is the lower left and corner 3 the upper right of the upright sprite, while v grows
// downwards in the sheet. Upright, corner 0 is (10 / 100, 15 / 50) = (0.1, 0.3) and corner 3 is
// (0.3, 0.1). Rotated, the frame covers x 10 to 20 and y 5 to 25, and its lower left is stored at
// the upper left, so the corners become (0.1, 0.1) and (0.2, 0.5).
TEST_F(SpriteAndTexture, SheetFramesMapToTheirTextureRectangles) {
    writeImage("sheet.png", 100, 50, {0, 0, 255, 255});
    struct Case { bool rotated; float u0, v0, u3, v3; };
    // A 20 x 10 frame at (10, 5); rotated it occupies 10 x 20 in the sheet.
    for (Case c : {Case{false, 0.1f, 0.3f, 0.3f, 0.1f}, Case{true, 0.1f, 0.1f, 0.2f, 0.5f}}) {
        SpriteFrame f;
        f.textureFile = "sheet.png";
        // The rect keeps the upright width and height even for a rotated frame; only the flag
        // tells that they are swapped in the sheet.
        f.rect = Rect(10, 5, 20, 10);
        f.rotated = c.rotated;
        f.originalSize = Size(20, 10);
        Sprite* s = Sprite::createWithSpriteFrame(f);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->getContentSize(), Size(20, 10));

        // Keeps the last quad with its corner coordinates and ignores the other calls. It is
        // declared inside the loop, so a quad of the first case cannot pass for one of the second.
        struct Capture : Renderer {
            QuadCommand last;
            void beginFrame(const FrameInfo&) override {}
            void drawQuad(const QuadCommand& q) override { last = q; }
            void beginClip(const ClipInfo&) override {}
            void beginClippedContent() override {}
            void endClip() override {}
            void endFrame() override {}
            std::vector<uint8_t> readPixels(int& w, int& h) override { w = h = 0; return {}; }
            int drawCallCount() const override { return 0; }
            int quadCount() const override { return 0; }
        } cap;
        DrawContext ctx;
        ctx.renderer = &cap;
        // Visited directly, without a scene or a director frame, so the only quad comes from this
        // sprite.
        s->visit(ctx);
        EXPECT_NEAR(cap.last.corners[0].u, c.u0, 1e-5) << "rotated " << c.rotated;
        EXPECT_NEAR(cap.last.corners[0].v, c.v0, 1e-5);
        EXPECT_NEAR(cap.last.corners[3].u, c.u3, 1e-5);
        EXPECT_NEAR(cap.last.corners[3].v, c.v3, 1e-5);
    }
}

TEST_F(SpriteAndTexture, RemovingACachedTextureRereadsTheFileAndKeepsSpritesDrawing) {
    writeImage("shot.png", 2, 2, {255, 0, 0, 255});
    Sprite* old = Sprite::create("shot.png");
    ASSERT_NE(old, nullptr);
    // The sprite has no parent to keep it alive, so the test holds its own reference until the
    // release below.
    old->retain();
    // The game overwrites the picture (a new screenshot) ...
    writeImage("shot.png", 4, 3, {0, 0, 255, 255});
    EXPECT_EQ(TextureCache::instance().addImage("shot.png")->width(), 2) << "cached until removed";
    // ... and drops the cached copy so the next sprite shows the new one.
    TextureCache::instance().removeTextureForKey("shot.png");
    // The file is still on disk, so null here also shows that find looks only in the cache and
    // does not load.
    EXPECT_EQ(TextureCache::instance().find("shot.png"), nullptr);
    Sprite* fresh = Sprite::create("shot.png");
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getContentSize(), Size(4, 3));
    EXPECT_EQ(old->getTexture()->width(), 2) << "a sprite keeps the texture it shows";
    // The first byte is red: 255 in the old picture, 0 in the blue one that replaced it.
    EXPECT_EQ(old->getTexture()->pixels()[0], 255);
    old->release();
    TextureCache::instance().removeTextureForKey("not-cached.png");  // nothing to do, no trouble
}
