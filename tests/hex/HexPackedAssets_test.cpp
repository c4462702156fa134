// The hex screen with the game's own asset pack, looked up through the
// game's search folders: every picture, layout widget, animation and sound it
// names exists, and the praise and no-move texts play their movements.
#include <set>

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/AssetReport.h"
#include "engine/fx/ParticleSystem.h"
#include "engine/ui/TextAtlas.h"
#include "screens/MosaroOverLayer.h"
#include "tests/hex/HexLayerFixture.h"

namespace hextest {
namespace {

// Plays one long game against the packed assets and then asks AssetReport what could not be found.
// The order matters: set the folders, load the animations, clear the report, play, and read the
// report last. The test passes through a double line clearing, the praise text, the no-move text
// and the game-over screen, so each of them gets to request its assets.
class HexPackedAssetsTest : public HexLayerTest {
protected:
    // The base SetUp points the resource roots at the test pictures too, so they are replaced
    // after it. The search paths must be in place before the animation files are loaded by bare
    // name. Clearing the report last limits it to what the test itself requests.
    void SetUp() override {
        HexLayerTest::SetUp();
        vm::FileUtils::instance().setResourceRoots({testsupport::sourceDir() + "/assets/pack"});
        vm::FileUtils::instance().setSearchPaths({"effect", "classiceffect", "data", "gameui", "loading", "rate",
                                                  "common", "particle", "anim", "soundeffect", "ui_wz"});
        for (const char* file : {"wenzi_4ge.ExportJson", "new_jilu.ExportJson", "lianyi.ExportJson",
                                 "lianyi_2.ExportJson", "yu.ExportJson", "yu2.ExportJson", "yu3.ExportJson"})
            vm::ArmatureDataManager::getInstance()->addArmatureFileInfo(file);
        vm::AssetReport::instance().clear();
    }
    // The armature manager is a singleton, so it is destroyed here to keep the loaded animations
    // out of later tests.
    void TearDown() override {
        vm::ArmatureDataManager::destroyInstance();
        HexLayerTest::TearDown();
    }
    static std::vector<std::string> missing() {
        std::vector<std::string> names;
        for (const auto& e : vm::AssetReport::instance().entries()) names.push_back(e.kind + " " + e.name);
        return names;
    }
};

TEST_F(HexPackedAssetsTest, AClearingGameOverAndNewRecordFindEveryAsset) {
    std::vector<hx::HexCoord> filled;
    // The centre row keeps columns 0 to 2 and 7 to 8, leaving a gap of four for the row bar. The
    // long diagonal lacks only (4,4), so a bar placed at (4,3) completes both lines at once.
    for (const auto& c : lineCells(kCentreRow))
        if (c.col < 3 || c.col > 6) filled.push_back(c);
    filled = join({filled, allBut(lineCells(kLongDownLeft), {4, 4})});
    storeGame(filled, 10, {kRowBar, kRhombus, kRhombus});
    MosaroGameLayer_Hex* layer = openLayer();
    ASSERT_NE(layer->scoreLabel, nullptr);
    ASSERT_NE(layer->bestLabel, nullptr);
    ASSERT_NE(layer->praiseArmature, nullptr);
    EXPECT_EQ(layer->scoreLabel->getString(), "10");

    touchBegan(layer->getPointByRowCol(8, 4));  // beside the tray: a ripple
    touchEnded(layer->getPointByRowCol(8, 4));
    int ripples = 0;
    for (vm::Node* child : layer->getChildren())
        if (auto* a = dynamic_cast<vm::Armature*>(child); a && a->getArmatureName() == "lianyi") ++ripples;
    EXPECT_GE(ripples, 1);
    EXPECT_EQ(layer->pond.fishes().size(), 2u);
    dropPiece(layer, 0, 4, 3);
    std::set<std::string> bursts;
    ASSERT_TRUE(stepUntil(
        [&] {
            // Bursts are collected on every frame, because they may be gone by the time the praise
            // text shows. The set folds repeated files into one entry.
            for (vm::Node* child : layer->getChildren())
                if (auto* burst = dynamic_cast<vm::ParticleSystem*>(child)) bursts.insert(burst->getFileName());
            return layer->praiseArmature->isVisible();
        },
        120));
    // The row bar is group 2: its tint colours the bursts of the lines it completed.
    EXPECT_EQ(bursts, (std::set<std::string>{"block_2.plist", "gongyonglizi.plist"}));
    EXPECT_EQ(layer->praiseArmature->getAnimation()->getCurrentMovementID(), "wenzi_good");
    // The no-move text uses the same armature, so it has to be hidden first; otherwise the later
    // wait for it to become visible would end at once.
    ASSERT_TRUE(stepUntil([&] { return !layer->praiseArmature->isVisible(); }, 600));
    stepSeconds(3.0f);
    // The stored 10, plus 40 for the four placed cells, leaves 300 for the two lines completed
    // together.
    EXPECT_EQ(layer->scoreLabel->getString(), "350");

    layer->board[0][2]->setMyColor(1);
    // Leaves (4,4) as the only free cell. Only isFilled is changed here, so the cells keep
    // whatever colour they had.
    for (auto& row : layer->board)
        for (MosaroGameElement_Hex* cell : row)
            if (cell) cell->isFilled = !(cell->row == 4 && cell->col == 4);
    // configData takes no arguments and works from the piece's tile, so the tile has to be
    // assigned first. All three new shapes need more than the one free cell.
    layer->pendingNodes[0]->tile = shapeTable().getTiles(kRhombus.group, kRhombus.index);
    layer->pendingNodes[0]->configData();
    layer->pendingNodes[1]->tile = shapeTable().getTiles(kRowBar.group, kRowBar.index);
    layer->pendingNodes[1]->configData();
    layer->pendingNodes[2]->tile = shapeTable().getTiles(kRowBar.group, kRowBar.index);
    layer->pendingNodes[2]->configData();
    layer->checkGameOver();
    ASSERT_TRUE(layer->bGameOver);
    ASSERT_TRUE(stepUntil([&] { return layer->praiseArmature->isVisible(); }, 120));
    EXPECT_EQ(layer->praiseArmature->getAnimation()->getCurrentMovementID(),
              MosaroGlobalPlatform::isZh() ? "wenzinomove_cn" : "wenzinomove_en");
    ASSERT_TRUE(stepUntil(
        [&] {
            for (vm::Node* child : layer->getChildren())
                if (dynamic_cast<MosaroOverLayer*>(child)) return true;
            return false;
        },
        60 * 20));
    EXPECT_TRUE(MosaroGameManager::bNewRecord);
    // Comparing with an empty list, not just checking a count, makes a failure print the kind and
    // name of each asset.
    EXPECT_EQ(missing(), std::vector<std::string>{});
}

}  // namespace
}  // namespace hextest
