// Sprite sheets through the frame cache: a loaded frame list makes sprites
// from named frames; missing and malformed lists and unknown frame names
// give null (or false) with one warning each; removing a list forgets its frames.
#include "engine/render/SpriteFrameCache.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AssetReport.h"
#include "engine/base/FileUtils.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"
#include "tests/support/HeadlessEngine.h"

using vm::Sprite;
using vm::SpriteFrameCache;

namespace {

// Sheets and textures live in two shared caches that outlast a test. Both are emptied on each
// side, since the tests count frames and rely on names being unknown until a sheet is loaded.
class SpriteFrameCacheTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::FileUtils::instance().setSearchPaths({"render"});
        SpriteFrameCache::instance().removeAll();
        vm::TextureCache::instance().removeAll();
    }
    void TearDown() override {
        SpriteFrameCache::instance().removeAll();
        vm::TextureCache::instance().removeAll();
        HeadlessEngine::TearDown();
    }
};

TEST_F(SpriteFrameCacheTest, SpritesComeFromNamedFramesOfALoadedSheet) {
    // Asking for a frame does not load a sheet by itself; the list has to be added first.
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrame("render_red.png"), nullptr);
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render_sheet.plist"));
    EXPECT_EQ(SpriteFrameCache::instance().count(), 2u);

    Sprite* red = Sprite::createWithSpriteFrameName("render_red.png");
    Sprite* bar = Sprite::createWithSpriteFrameName("render_green_bar.png");
    // Fatal here, because both pointers are used without further checks.
    ASSERT_TRUE(red && bar);
    EXPECT_EQ(red->getContentSize(), vm::Size(16, 16));
    EXPECT_EQ(bar->getContentSize(), vm::Size(16, 8));  // stored turned, shown upright
    ASSERT_NE(red->getTexture(), nullptr);
    EXPECT_EQ(red->getTexture(), bar->getTexture());  // one texture for the whole sheet
    // The texture is known by the picture's name, not by the name of the frame list.
    EXPECT_EQ(red->getTexture()->name(), "render_sheet.png");

    vm::Layer* layer = vm::Layer::create();
    red->setPosition(100, 100);
    bar->setPosition(200, 100);
    layer->addChild(red);
    layer->addChild(bar);
    runInScene(layer);
    const auto& frame = renderer().lastFrame();
    ASSERT_EQ(frame.size(), 2u);
    // Sprites are centred on their position: 100 - 8 = 92 both ways for the red one. The bar is 16
    // x 8 once upright, so it starts at 200 - 8 = 192 and 100 - 4 = 96.
    EXPECT_EQ(frame[0].bounds, vm::Rect(92, 92, 16, 16));
    EXPECT_EQ(frame[1].bounds, vm::Rect(192, 96, 16, 8));
    EXPECT_EQ(renderer().drawCallCount(), 1);  // same texture: one batch

    // A sprite can switch to another named frame.
    EXPECT_TRUE(red->setSpriteFrame("render_green_bar.png"));
    EXPECT_EQ(red->getContentSize(), vm::Size(16, 8));
}

TEST_F(SpriteFrameCacheTest, UnknownFrameNameIsNullWithOneWarning) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render_sheet.plist"));
    Sprite* s = Sprite::createWithSpriteFrameName("render_red.png");
    ASSERT_NE(s, nullptr);
    // Capture starts after the sheet is loaded and the good sprite made, so only the unknown name
    // can be counted.
    testsupport::LogCapture log;
    EXPECT_EQ(Sprite::createWithSpriteFrameName("render_purple.png"), nullptr);
    EXPECT_EQ(Sprite::createWithSpriteFrameName("render_purple.png"), nullptr);
    // Changing a frame shares the one-warning rule with creating a sprite: three failed requests
    // for the name, by two routes, still log it once.
    EXPECT_FALSE(s->setSpriteFrame("render_purple.png"));
    EXPECT_EQ(s->getContentSize(), vm::Size(16, 16));  // kept its picture
    EXPECT_EQ(log.countContaining("render_purple.png"), 1u);
}

// A picture name is looked up among the loaded frames first and as a file after that, so the same
// name can fail before a sheet is loaded and succeed afterwards.
TEST_F(SpriteFrameCacheTest, PicturesAreSheetFramesWhenLoadedElseFiles) {
    testsupport::LogCapture log;
    // No sheet yet: a frame name is looked for as a file (and missing).
    EXPECT_EQ(Sprite::createWithPicture("render_red.png"), nullptr);
    EXPECT_EQ(log.countContaining("render_red.png"), 1u);
    // Loaded as a plain file, the sheet picture is shown whole, 32 x 16, and not cut into frames.
    Sprite* file = Sprite::createWithPicture("render_sheet.png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->getContentSize(), vm::Size(32, 16));

    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render_sheet.plist"));
    // The earlier failure for this name is not remembered as final; the lookup finds the frame
    // now.
    Sprite* red = Sprite::createWithPicture("render_red.png");
    ASSERT_NE(red, nullptr);
    // The picture was first loaded as a file, and the sheet reuses that same texture object
    // instead of loading a second copy.
    EXPECT_EQ(red->getTexture(), file->getTexture()) << "the frame draws from the sheet's texture";
    EXPECT_EQ(red->getContentSize(), vm::Size(16, 16));

    // Changing the picture: a frame, a file, and a missing one (no change).
    red->setAnchorPoint(vm::Vec2(0, 0));
    EXPECT_TRUE(red->setPicture("render_green_bar.png"));
    EXPECT_EQ(red->getContentSize(), vm::Size(16, 8));
    EXPECT_EQ(red->getAnchorPoint(), vm::Vec2(0.5f, 0.5f)) << "as setTexture(file) does";
    EXPECT_TRUE(red->setPicture("render_sheet.png"));
    EXPECT_EQ(red->getContentSize(), vm::Size(32, 16));
    // Neither a frame nor a file has this name, so the call returns false and the size of the
    // previous picture stays.
    EXPECT_FALSE(red->setPicture("render_purple.png"));
    EXPECT_EQ(red->getContentSize(), vm::Size(32, 16));

    // An empty sprite can be given its picture later; initWithPicture finds frame names just as
    // createWithPicture does.
    Sprite* block = Sprite::create();
    ASSERT_NE(block, nullptr);
    EXPECT_TRUE(block->initWithPicture("render_green_bar.png"));
    EXPECT_EQ(block->getContentSize(), vm::Size(16, 8));
}

// A frame list that cannot be loaded, with a piece of text its warning must contain.
struct BadSheet {
    const char* file;
    const char* reason;
};

class SpriteSheetFileFaults : public SpriteFrameCacheTest, public ::testing::WithParamInterface<BadSheet> {};

TEST_P(SpriteSheetFileFaults, AreFalseWithOneWarningAndAddNoFrame) {
    testsupport::LogCapture log;
    // Loaded twice on purpose: a repeated failure must still return false, but must not log again.
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(GetParam().file));
    EXPECT_FALSE(SpriteFrameCache::instance().addSpriteFramesWithFile(GetParam().file));
    // Counts all warnings, not only those naming the file, so a second message about the same
    // fault would fail here. It is fatal because the first entry is read next.
    ASSERT_EQ(log.warnings().size(), 1u);
    EXPECT_NE(log.warnings()[0].find(GetParam().file), std::string::npos) << log.warnings()[0];
    EXPECT_NE(log.warnings()[0].find(GetParam().reason), std::string::npos) << log.warnings()[0];
    // A refused list leaves no frames behind in the cache.
    EXPECT_EQ(SpriteFrameCache::instance().count(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Files, SpriteSheetFileFaults,
                         ::testing::Values(BadSheet{"render_nowhere.plist", "not found"},
                                           BadSheet{"render_sheet_broken.plist", "render_blue.png"}),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // name is cut at the first dot: render_nowhere.plist becomes
                             // render_nowhere. The results must also differ from each other.
                             std::string n = info.param.file;
                             return n.substr(0, n.find('.'));
                         });

TEST_F(SpriteFrameCacheTest, RemovingASheetForgetsOnlyItsFrames) {
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render_sheet.plist"));
    // This frame uses the same texture file as the sheet but is added by hand. It shows that
    // removal goes by the list a frame came from, not by its texture.
    vm::SpriteFrame own;
    own.textureFile = "render_sheet.png";
    own.rect = vm::Rect(0, 0, 4, 4);
    own.originalSize = vm::Size(4, 4);
    SpriteFrameCache::instance().addSpriteFrame("render_mine.png", own);
    Sprite* kept = Sprite::createWithSpriteFrameName("render_red.png");
    ASSERT_NE(kept, nullptr);
    // The sprite has no parent, so this reference keeps it alive across the removal until the
    // release below.
    kept->retain();

    SpriteFrameCache::instance().removeSpriteFramesFromFile("render_sheet.plist");
    EXPECT_EQ(SpriteFrameCache::instance().getSpriteFrame("render_red.png"), nullptr);
    EXPECT_NE(SpriteFrameCache::instance().getSpriteFrame("render_mine.png"), nullptr);
    EXPECT_EQ(kept->getContentSize(), vm::Size(16, 16));  // a made sprite keeps its frame
    kept->release();
    // Loading the sheet again brings its frames back.
    ASSERT_TRUE(SpriteFrameCache::instance().addSpriteFramesWithFile("render_sheet.plist"));
    EXPECT_NE(Sprite::createWithSpriteFrameName("render_red.png"), nullptr);
}

}  // namespace
