// GuideGameFixture: the tutorial on a real classic game screen. A fresh
// store (no "guide" key), the shape table in gEnv, empty records, a fixed
// seed and the game's asset folders; helpers to reach the overlay the
// screen made and to drop tray pieces by the cell their anchor block (the
// rightmost block of the top row) lands on.
#pragma once
#include <cstdlib>

#include "core/GameSeed.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/render/TextureCache.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroGameElement.h"
#include "tests/tutorial/GuideFixture.h"

namespace guidetest {

class GuideGameTest : public GuideTest {
protected:
    void SetUp() override {
        GuideTest::SetUp();
        gameseed::seedProcess(20261223);
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::SoundOn = true;
        MosaroGameManager::bReceiveInterstitialAds = false;
        MosaroGameManager::bNewRecord = false;
        MosaroGameManager::bBombLayer = false;
        MosaroGameManager::eCurGameMode = 0;
        gEnvObj.squareTileManager = &shapeTable();
    }
    void TearDown() override {
        GuideTest::TearDown();
        vm::TextureCache::instance().removeAll();
        gEnvObj.squareTileManager = nullptr;
        MosaroGameManager::clearRecordsInMemory();
    }

    MosaroComboLayer* openClassic() {
        MosaroComboLayer* layer = MosaroComboLayer::create();
        EXPECT_NE(layer, nullptr);
        runInScene(layer);
        return layer;
    }
    static GuideLayer* overlayOf(const SquareGameLayer* layer) { return dynamic_cast<GuideLayer*>(layer->guideNode); }

    static vm::Vec2 dropPoint(SquareGameLayer* layer, int slot, int row, int col) {
        const MosaroPendingNode* piece = layer->pendingNodes[static_cast<size_t>(slot)];
        return layer->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
    }
    // Drags tray piece `slot` so that its anchor block lands on (row, col).
    void dropPiece(SquareGameLayer* layer, int slot, int row, int col) {
        drag(layer->slotCentre(slot), dropPoint(layer, slot, row, col));
    }
    template <class Pred>
    bool stepUntil(Pred done, int frames = 900) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    static std::vector<int> boardColors(const SquareGameLayer* layer) {
        std::vector<int> colors;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const MosaroGameElement* cell = layer->board[r][c];
                colors.push_back(cell ? (cell->isFilled ? cell->colorIndex : -1) : -2);
            }
        return colors;
    }
    static std::vector<int> stepColors(const SGuideStep& step) { return {step.board.begin(), step.board.end()}; }
    static int filledCount(const SquareGameLayer* layer) {
        int n = 0;
        for (int c : boardColors(layer)) n += c >= 0 ? 1 : 0;
        return n;
    }
    static const SGuideStep& stepNo(int i) { return MosaroGuideManager::getInstance()->steps()[static_cast<size_t>(i)]; }
};

}  // namespace guidetest
