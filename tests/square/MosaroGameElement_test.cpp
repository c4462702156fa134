// Board cells: pictures by colour, crush tips, particle names, fades and the
// bomb count-down reaching the bomb layer.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/render/SpriteFrameCache.h"
#include "engine/render/Texture.h"
#include "engine/ui/TextAtlas.h"
#include "tests/square/SquareFixture.h"

namespace squaretest {
namespace {

// Empty both for a null sprite and for a sprite without a texture, so a test can compare a missing
// picture with "" and needs no null check.
std::string pictureOf(const vm::Sprite* sprite) {
    return sprite && sprite->getTexture() ? sprite->getTexture()->name() : std::string();
}

class CellTest : public SquareTest {
protected:
    // A cell in the running scene, so its actions and animations advance.
    MosaroGameElement* makeCell() {
        // The holder stays reachable through holder_ because the bomb tests hang their layers on
        // it beside the cell.
        holder_ = vm::Node::create();
        runInScene(holder_);
        MosaroGameElement* cell = MosaroGameElement::create(3, 7);
        holder_->addChild(cell);
        return cell;
    }
    // Null until makeCell() has run, so a test that uses it directly must make its cell first.
    vm::Node* holder_ = nullptr;
};

TEST_F(CellTest, CreateWorksWithAndWithoutTheEmptyCellPicture) {
    // The pass without pictures has to come first: removeAll() empties the texture cache only, and
    // nothing in the loop takes added pictures away again.
    for (bool pictures : {false, true}) {
        SCOPED_TRACE(pictures ? "with pictures" : "without pictures");
        vm::TextureCache::instance().removeAll();
        if (pictures) addPictures();
        MosaroGameElement* cell = MosaroGameElement::create(3, 7);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getRow(), 3);
        EXPECT_EQ(cell->getCol(), 7);
        EXPECT_EQ(cell->colorIndex, -1);
        EXPECT_FALSE(cell->isBomb);
        EXPECT_EQ(cell->tipColor, -1);
        EXPECT_EQ(pictureOf(cell), pictures ? "ICON_DI.png" : "");
        if (!pictures) {
            // With no picture to take a size from, the cell still measures 70 by 70, which keeps
            // its centre at (35, 35).
            EXPECT_EQ(cell->getContentSize(), vm::Size(70, 70));
        }
    }
}

TEST_F(CellTest, SetMyColorShowsOneBlockWithItsShadow) {
    addPictures();
    MosaroGameElement* cell = makeCell();
    struct Case {
        // Colours set one after another on an emptied cell; the other two fields are what must be
        // left after the last of them.
        std::vector<int> colours;
        int colorIndex;
        size_t pictures;
    };
    const Case cases[] = {
        {{3}, 3, 1},
        {{3, 3}, 3, 1},
        {{3, 11}, 11, 1},
        {{3, -1}, -1, 0},
        {{-1}, -1, 0},
        {{5, -7}, -1, 0},  // any negative colour empties the cell
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.colours));
        // One cell serves all the cases, so it is emptied first and no block carries over from the
        // case before.
        cell->setMyColor(-1);
        for (int colour : c.colours) cell->setMyColor(colour);
        EXPECT_EQ(cell->colorIndex, c.colorIndex);
        EXPECT_EQ(cell->childList.size(), c.pictures);
        // The shadow hangs on the block and not on the cell, so a coloured cell counts one child.
        // Setting 3 twice must also leave one, not a stack of two.
        EXPECT_EQ(cell->getChildrenCount(), c.pictures);
        if (c.pictures == 0) {
            EXPECT_EQ(cell->colorSprite, nullptr);
            EXPECT_EQ(cell->shadowSprite, nullptr);
            continue;
        }
        ASSERT_NE(cell->colorSprite, nullptr);
        EXPECT_EQ(cell->childList.front(), cell->colorSprite);
        EXPECT_EQ(pictureOf(cell->colorSprite), MosaroGameElement::blockPicture(c.colorIndex));
        EXPECT_EQ(cell->colorSprite->getLocalZOrder(), 100);
        EXPECT_EQ(cell->colorSprite->getPosition(), vm::Vec2(35, 35));
        ASSERT_NE(cell->shadowSprite, nullptr);
        EXPECT_EQ(cell->shadowSprite->getParent(), cell->colorSprite);
        EXPECT_EQ(cell->shadowSprite->getLocalZOrder(), -1);
        EXPECT_EQ(cell->shadowSprite->getAnchorPoint(), vm::Vec2(0, 0));
        EXPECT_EQ(cell->shadowSprite->getPosition(), vm::Vec2(-16, -16));
    }
}

TEST_F(CellTest, WithTheElementSheetLoadedABoardDrawsInOneCall) {
    // Every cell picture as a frame of one sheet texture (the test image),
    // as the loading screen's element sheet holds them.
    struct ForgetFrames {
        // Runs on every way out of the test, a failed ASSERT included, so the shared frame cache
        // does not serve sheet frames to later tests.
        ~ForgetFrames() { vm::SpriteFrameCache::instance().removeAll(); }
    } forget;
    addPictures();
    std::filesystem::copy_file(testsupport::sourceDir() + "/tests/data/ui/img.png", assets_.path() + "/sheet.png",
                               std::filesystem::copy_options::overwrite_existing);
    vm::SpriteFrame frame;
    frame.textureFile = "sheet.png";
    // Each name gets the same one-pixel rectangle, since only the texture a quad comes from
    // matters here; the original size keeps the frames at 70 by 70.
    frame.rect = vm::Rect(0, 0, 1, 1);
    frame.originalSize = vm::Size(70, 70);
    std::vector<std::string> names = {"ICON_DI.png", "ICON_yz.png"};
    for (int i = 0; i < 12; ++i) names.push_back(MosaroGameElement::blockPicture(i));
    for (const std::string& name : names) vm::SpriteFrameCache::instance().addSpriteFrame(name, frame);

    vm::Node* holder = vm::Node::create();
    runInScene(holder);
    std::vector<MosaroGameElement*> cells;
    for (int i = 0; i < 30; ++i) {
        MosaroGameElement* cell = MosaroGameElement::create(i / 10, i % 10);
        ASSERT_NE(cell, nullptr);
        cell->setPosition(float(i % 10) * 70, float(i / 10) * 70);
        holder->addChild(cell);
        // Colours the cells whose index is not a multiple of 3: 20 of the 30, the other 10 staying
        // empty wells.
        if (i % 3) cell->setMyColor(i % 12);
        // Tips land on cells 5, 10, 20 and 25; 0 and 15 are multiples of 3 as well and have no
        // block to recolour.
        if (i % 5 == 0 && cell->colorSprite) cell->showCrushTips(7);
        cells.push_back(cell);
    }
    // Cell 10 has just been given a tip, so the frame holds a restored block as well as recoloured
    // ones.
    cells[10]->hideCrushTips();
    step();
    int sheetQuads = 0;
    for (const auto& q : renderer().lastFrame())
        if (q.textureName == "sheet.png") ++sheetQuads;
    // 30 wells plus a block and a shadow for each of the 20 coloured cells make 70 quads.
    EXPECT_EQ(sheetQuads, 30 + 20 * 2) << "wells, blocks and their shadows";
    // Quads can share a draw call only while they share a texture, so a single picture taken from
    // a loose file would raise this count.
    EXPECT_EQ(renderer().drawCallCount(), 1);
    for (MosaroGameElement* cell : cells) {
        EXPECT_EQ(pictureOf(cell), "sheet.png");
        if (cell->colorSprite) {
            EXPECT_EQ(pictureOf(cell->colorSprite), "sheet.png");
        }
        if (cell->shadowSprite) {
            EXPECT_EQ(pictureOf(cell->shadowSprite), "sheet.png");
        }
    }
    // Cell 4 holds a block, and its shadow must come from the sheet in the bomb form too.
    cells[4]->changeToBomb();
    ASSERT_NE(cells[4]->shadowSprite, nullptr);
    EXPECT_EQ(pictureOf(cells[4]->shadowSprite), "sheet.png");
    // Without the sheet the same cells still come from the picture files.
    vm::SpriteFrameCache::instance().removeAll();
    MosaroGameElement* loose = MosaroGameElement::create(0, 0);
    ASSERT_NE(loose, nullptr);
    loose->setMyColor(3);
    EXPECT_EQ(pictureOf(loose), "ICON_DI.png");
    EXPECT_EQ(pictureOf(loose->colorSprite), "block_3.png");
}

TEST_F(CellTest, SetMyColorClearsCrushingOnlyForAColour) {
    addPictures();
    MosaroGameElement* cell = makeCell();
    cell->isCrushing = true;
    // Emptying a cell leaves a running crush marked; only a new block, set below, ends it.
    cell->setMyColor(-1);
    EXPECT_TRUE(cell->isCrushing);
    cell->setMyColor(2);
    EXPECT_FALSE(cell->isCrushing);
}

TEST_F(CellTest, MissingPicturesAreSkipped) {
    // No pictures are added in this test, so the block, shadow, animation and label pointers stay
    // null and each call below has to cope with that. The state still moves on: the colour, the
    // tip flag, the bomb flag and the count are all kept.
    MosaroGameElement* cell = makeCell();
    cell->setMyColor(4);
    EXPECT_EQ(cell->colorIndex, 4);
    EXPECT_EQ(cell->colorSprite, nullptr);
    EXPECT_TRUE(cell->childList.empty());
    cell->setChildOpacity(160);
    cell->showTipsTile(160);
    cell->showCrushTips(6);
    EXPECT_TRUE(cell->isTipShown);
    EXPECT_EQ(cell->tipColor, -1);  // no block picture to recolour
    cell->runFadeAction(0.1f);
    cell->changeToBomb();
    EXPECT_TRUE(cell->isBomb);
    EXPECT_EQ(cell->bombAnimation, nullptr);
    cell->setBombCount(5);
    cell->setBombCount(0);
    // Gives any action started above the time to run on a cell that has nothing to draw.
    stepSeconds(0.5f);
    EXPECT_EQ(cell->bombCount, 0);
}

TEST_F(CellTest, PreviewOpacitiesGoToBlockAndShadow) {
    addPictures();
    MosaroGameElement* cell = makeCell();
    cell->setMyColor(1);
    const struct {
        int block, shadow;
        uint8_t shownBlock, shownShadow;
    } cases[] = {{160, 160, 160, 160}, {0, 255, 0, 255}, {300, -5, 255, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.block << " " << c.shadow);
        cell->setChildOpacity(c.block);
        cell->showTipsTile(c.shadow);
        EXPECT_EQ(cell->colorSprite->getOpacity(), c.shownBlock);
        EXPECT_EQ(cell->shadowSprite->getOpacity(), c.shownShadow);
    }
}

TEST_F(CellTest, CrushTipsKeepTheFirstTipUntilHidden) {
    addPictures();
    MosaroGameElement* cell = makeCell();
    struct Step {
        // True shows a tip in `colour`; false hides the tip and ignores `colour`. The remaining
        // fields are the state expected after the step, with picture -1 for no block at all.
        bool show;
        int colour;
        int tipColor;
        bool shown;
        int picture;
    };
    struct Case {
        const char* name;
        int own;
        std::vector<Step> steps;
    };
    // In the first case a block of colour 2 is tipped with 5 and shows 5; a second tip of 7
    // changes nothing, and hiding brings back 2. An empty cell takes the shown flag but no tip
    // colour.
    const Case cases[] = {
        {"first tip wins", 2, {{true, 5, 5, true, 5}, {true, 7, 5, true, 5}, {false, 0, -1, false, 2}}},
        {"hide without tip", 2, {{false, 0, -1, false, 2}}},
        {"tip again after hide", 4, {{true, 9, 9, true, 9}, {false, 0, -1, false, 4}, {true, 1, 1, true, 1}}},
        {"empty cell only flags", -1, {{true, 3, -1, true, -1}, {false, 0, -1, false, -1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case may end with its tip still up, as the third does, and that tip would block the
        // first one of the next case.
        cell->hideCrushTips();
        cell->setMyColor(c.own);
        for (const Step& s : c.steps) {
            if (s.show) cell->showCrushTips(s.colour);
            else cell->hideCrushTips();
            EXPECT_EQ(cell->tipColor, s.tipColor);
            EXPECT_EQ(cell->isTipShown, s.shown);
            EXPECT_EQ(pictureOf(cell->colorSprite), s.picture < 0 ? "" : MosaroGameElement::blockPicture(s.picture));
        }
    }
}

TEST_F(CellTest, ParticleFollowsTheCrushTip) {
    MosaroGameElement* cell = MosaroGameElement::create(0, 0);
    // Tips 0 to 8 have a file of their own, while 9, 10 and 11 borrow those of 3, 5 and 7.
    // Anything outside 0..11, the -1 of a cell without a tip included, falls back to block_0.
    const struct {
        int tip;
        const char* file;
    } cases[] = {
        {-1, "block_0.plist"}, {0, "block_0.plist"},  {1, "block_1.plist"},  {2, "block_2.plist"},
        {3, "block_3.plist"},  {4, "block_4.plist"},  {5, "block_5.plist"},  {6, "block_6.plist"},
        {7, "block_7.plist"},  {8, "block_8.plist"},  {9, "block_3.plist"},  {10, "block_5.plist"},
        {11, "block_7.plist"}, {12, "block_0.plist"}, {99, "block_0.plist"}, {-9, "block_0.plist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tip);
        cell->tipColor = c.tip;
        EXPECT_EQ(MosaroGameElement::getElementParticle(cell), c.file);
    }
    // A null cell is allowed and gets the same fallback file.
    EXPECT_EQ(MosaroGameElement::getElementParticle(nullptr), "block_0.plist");
}

TEST_F(CellTest, InitActionPlacesHidesAndFadesInWithOneDraw) {
    MosaroGameElement* cell = makeCell();
    // Notes the second number of the seeded sequence, then seeds again. If runInitAction() draws
    // exactly once, the next draw must be that number; an extra draw would shift every later
    // random choice of a seeded game.
    srand48(77);
    lrand48();
    const long second = lrand48();
    srand48(77);
    cell->runInitAction(vm::Vec2(120, 340));
    EXPECT_EQ(lrand48(), second);
    EXPECT_EQ(cell->getPosition(), vm::Vec2(120, 340));
    // Hidden at once, before the random wait starts, so the cell does not flash at full opacity.
    EXPECT_EQ(cell->getOpacity(), 0);
    stepSeconds(0.37f);  // longest wait 0.16 s and the 0.2 s fade
    EXPECT_EQ(cell->getOpacity(), 255);
}

TEST_F(CellTest, FadeActionShrinksTheBlockAndRemovesTheRest) {
    addPictures();
    addBombAnimation();
    MosaroGameElement* cell = makeCell();
    cell->runFadeAction(0.1f);  // an empty cell: nothing
    EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);

    cell->setMyColor(6);
    // Kept from before the fade: the block is shrunk and made transparent but stays in the cell,
    // so the pointer can still be read afterwards.
    vm::Sprite* block = cell->colorSprite;
    cell->runFadeAction(0.1f);
    // The argument is a wait before the shrinking: at 0.1 s the block is still full size, and by
    // 0.27 s it has gone down to nothing.
    stepSeconds(0.1f);
    EXPECT_EQ(block->getScale(), 1.0f);
    stepSeconds(0.17f);
    EXPECT_EQ(block->getScale(), 0.0f);
    EXPECT_EQ(block->getOpacity(), 0);
    EXPECT_EQ(cell->childList.size(), 1u);

    // Takes away the shrunken block, so that the counts below are those of the bomb alone.
    cell->setMyColor(-1);
    cell->changeToBomb();
    ASSERT_NE(cell->bombAnimation, nullptr);
    ASSERT_NE(cell->bombLabel, nullptr);
    cell->runFadeAction(0.05f);
    EXPECT_TRUE(cell->childList.empty());  // the bomb's shadow goes at once
    // The animation and the label outlast the call and leave when the fade ends, when the cell
    // must also null its pointers to them.
    EXPECT_EQ(cell->getChildrenCount(), 2u);
    stepSeconds(0.25f);
    EXPECT_EQ(cell->bombAnimation, nullptr);
    EXPECT_EQ(cell->bombLabel, nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 0u);
}

TEST_F(CellTest, ChangeToBombShowsTheCountInPlaceOfTheBlock) {
    addPictures();
    addBombAnimation();
    MosaroGameElement* cell = makeCell();
    cell->setMyColor(8);
    cell->isFilled = true;
    cell->changeToBomb();
    EXPECT_TRUE(cell->isBomb);
    EXPECT_EQ(cell->bombCount, 9);
    EXPECT_EQ(cell->colorIndex, 8);  // kept; the record stores 12 for a bomb
    EXPECT_EQ(cell->colorSprite, nullptr);
    ASSERT_NE(cell->bombAnimation, nullptr);
    EXPECT_EQ(cell->bombAnimation->getLocalZOrder(), 200);
    EXPECT_EQ(cell->bombAnimation->getPosition(), vm::Vec2(35, 35));
    EXPECT_EQ(cell->bombAnimation->getAnimation()->getCurrentMovementID(), "Animation1");
    ASSERT_NE(cell->bombLabel, nullptr);
    EXPECT_EQ(cell->bombLabel->getString(), "9");
    EXPECT_EQ(cell->bombLabel->getLocalZOrder(), 300);
    EXPECT_EQ(cell->bombLabel->getCharMapName(), "number_10.png");
    EXPECT_EQ(cell->bombLabel->getCellWidth(), 21);
    EXPECT_EQ(cell->bombLabel->getCellHeight(), 31);
    // childList holds the block pictures only, here the shadow. The animation and the label are
    // children of the cell but not in this list, which is why the child count below is 3.
    ASSERT_EQ(cell->childList.size(), 1u);
    EXPECT_EQ(cell->childList.front(), cell->shadowSprite);
    // The block it used to hang on is gone, so the shadow is now attached to the cell itself.
    EXPECT_EQ(cell->shadowSprite->getParent(), cell);
    EXPECT_EQ(cell->shadowSprite->getPosition(), vm::Vec2(-16, -16));
    EXPECT_EQ(cell->getChildrenCount(), 3u);
}

TEST_F(CellTest, SetMyColorOnABombRemovesTheBomb) {
    addPictures();
    addBombAnimation();
    MosaroGameElement* cell = makeCell();
    for (int colour : {-1, 4}) {
        SCOPED_TRACE(colour);
        cell->changeToBomb();
        cell->setMyColor(colour);
        EXPECT_FALSE(cell->isBomb);
        EXPECT_EQ(cell->bombAnimation, nullptr);
        EXPECT_EQ(cell->bombLabel, nullptr);
        // A colour leaves one child, the new block with its shadow beneath it; -1 leaves none, so
        // the bomb's own shadow must go too.
        EXPECT_EQ(cell->getChildrenCount(), colour < 0 ? 0u : 1u);
    }
}

// Starts each test with a bomb at its full count and records in `starts` the movements its
// animation begins. The bomb layer is optional: a test that wants one calls addBombLayer(), and
// the others run with that slot empty.
class BombCountTest : public CellTest {
protected:
    void SetUp() override {
        CellTest::SetUp();
        addPictures();
        addBombAnimation();
        cell = makeCell();
        cell->changeToBomb();
        // Only the start of a movement is recorded, so a movement set again without restarting
        // leaves no second entry.
        cell->bombAnimation->getAnimation()->setMovementEventCallFunc(
            [this](vm::Armature*, vm::MovementEventType type, const std::string& name) {
                if (type == vm::MovementEventType::START) starts.push_back(name);
            });
        // Lets the first movement get going and then forgets it, so `starts` lists only what the
        // test's own counts set off.
        step();
        starts.clear();
    }
    void TearDown() override {
        // Done before the base teardown, so that gEnvObj does not go on pointing at a layer of a
        // finished test. The layer is null when the test added none.
        clearSlots(layer);
        CellTest::TearDown();
    }
    // A stand-in bomb layer (the test board answers the bomb hooks).
    SquareTestBoard* addBombLayer() {
        layer = SquareTestBoard::create();
        holder_->addChild(layer);
        // The cell reaches the layer through this slot; sharing a parent with it is not enough.
        gEnvObj.bombLayer.setStandIn(layer);
        return layer;
    }
    MosaroGameElement* cell = nullptr;
    SquareTestBoard* layer = nullptr;
    std::vector<std::string> starts;
};

TEST_F(BombCountTest, CountsWarnAtFiveAndEndBelowOne) {
    SquareTestBoard* bombLayer = addBombLayer();
    struct Case {
        int count;
        const char* movement;
        bool labelShown;
        bool gameOver;
    };
    // The counts run downwards on one bomb and 0 comes last, because nothing takes gameOver back
    // between cases. At 0 the label is hidden, though its text still follows the count.
    const Case cases[] = {
        {8, "Animation1", true, false}, {6, "Animation1", true, false}, {5, "Animation2", true, false},
        {4, "Animation2", true, false}, {1, "Animation2", true, false}, {0, "Animation3", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        cell->setBombCount(c.count);
        EXPECT_EQ(cell->bombCount, c.count);
        EXPECT_EQ(cell->bombLabel->getString(), std::to_string(c.count));
        EXPECT_EQ(cell->bombLabel->isVisible(), c.labelShown);
        EXPECT_EQ(cell->bombAnimation->getAnimation()->getCurrentMovementID(), c.movement);
        EXPECT_EQ(bombLayer->gameOver, c.gameOver);
    }
}

TEST_F(BombCountTest, CountingDownPlaysTheWarningOnce) {
    // Eight steps, from 9 down to 1. The warning begins at 5 and must play on through 4, 3, 2 and
    // 1 without being started again.
    for (int i = 9; i > 1; --i) {
        cell->subBombCount();
        // A frame after each count lets a wrongly repeated start show up in `starts`.
        step();
    }
    EXPECT_EQ(cell->bombCount, 1);
    EXPECT_EQ(starts, std::vector<std::string>{"Animation2"});
}

TEST_F(BombCountTest, ExplosionEventShakesTheBombLayerOnce) {
    SquareTestBoard* bombLayer = addBombLayer();
    // Straight from 9 to 0, so the warning movement is skipped and the explosion is the only start
    // recorded. The game ends through the count, the shake through the movement's frame event.
    cell->setBombCount(0);
    stepSeconds(0.5f);  // the explosion movement and its frame event
    EXPECT_EQ(starts, std::vector<std::string>{"Animation3"});
    EXPECT_TRUE(bombLayer->gameOver);
    EXPECT_EQ(bombLayer->shakes, 1);
}

TEST_F(BombCountTest, ExplosionBurstSitsOnTheCellAndRemovesItself) {
    addExplosionParticles();
    SquareTestBoard* bombLayer = addBombLayer();
    const size_t before = cell->getChildrenCount();
    // Raised by hand instead of counting down, so the burst is the only thing added to the cell.
    cell->onBombFrameEvent("zhandan2");
    ASSERT_EQ(cell->getChildrenCount(), before + 1);
    // The burst is both the newest child and the one with the highest order, above the label's
    // 300, so it is last whether or not the children have been sorted.
    vm::Node* burst = cell->getChildren().back();
    EXPECT_EQ(burst->getLocalZOrder(), 1001);
    EXPECT_EQ(burst->getPosition(), vm::Vec2(35, 35));
    stepSeconds(1.0f);  // emission 0.1 s, particles live 0.2 s
    EXPECT_EQ(cell->getChildrenCount(), before);
    EXPECT_EQ(bombLayer->shakes, 1);
}

TEST_F(BombCountTest, FrameEventsOtherThanTheExplosionAreIgnored) {
    SquareTestBoard* bombLayer = addBombLayer();
    // The name has to match exactly, letter case included.
    for (const char* name : {"zhandan1", "", "ZHANDAN2", "snd_zaxia"}) cell->onBombFrameEvent(name);
    EXPECT_EQ(bombLayer->shakes, 0);
    // Shows that the layer can be reached, so the zero above means the names were ignored and not
    // that nothing was listening.
    cell->onBombFrameEvent("zhandan2");
    EXPECT_EQ(bombLayer->shakes, 1);
}

TEST_F(BombCountTest, WithoutABombLayerTheEndReachesNoOtherLayer) {
    // A classic layer is live, the bomb slot is empty: nothing is ended.
    SquareTestBoard* classic = SquareTestBoard::create();
    holder_->addChild(classic);
    // Fills the slot of another mode: the bomb must not fall back on whichever layer happens to be
    // live.
    gEnvObj.comboLayer.setStandIn(classic);
    cell->setBombCount(0);
    stepSeconds(0.5f);
    cell->onBombFrameEvent("zhandan2");
    EXPECT_FALSE(classic->gameOver);
    EXPECT_EQ(classic->shakes, 0);
    // The explosion itself still plays; only the calls to a layer are left out.
    EXPECT_EQ(cell->bombAnimation->getAnimation()->getCurrentMovementID(), "Animation3");
    // TearDown() clears for `layer`, which is null here, so this test has to clear the slot it
    // filled.
    clearSlots(classic);
}

TEST_F(BombCountTest, ABombMadeAgainStartsOverAtNine) {
    // At 3 the bomb is already in its warning, so the second change has to undo a started
    // count-down.
    cell->setBombCount(3);
    cell->changeToBomb();
    EXPECT_EQ(cell->bombCount, 9);
    EXPECT_EQ(cell->bombLabel->getString(), "9");
    EXPECT_TRUE(cell->bombLabel->isVisible());
    // Still the animation, the label and the shadow: making the bomb again must not stack a second
    // set on the first.
    EXPECT_EQ(cell->getChildrenCount(), 3u);
}

}  // namespace
}  // namespace squaretest
