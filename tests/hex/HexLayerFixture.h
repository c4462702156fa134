// HexLayerFixture: a headless engine with the hex shape table in gEnv, empty
// records, sound on (so played effects can be read back) and a fixed seed.
// Boards are laid out through the hex record, which the layer restores from,
// so tests set up exactly the position they need through the game's own path.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "core/GameSeed.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/ui/Button.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexGeometry.h"
#include "hex/shapes/MosaroPendingTileManager_Hex.h"
#include "tests/support/HeadlessEngine.h"

// Readable cells in failure messages.
namespace velmora::hex {
inline void PrintTo(const HexCoord& c, std::ostream* os) { *os << "(" << c.row << "," << c.col << ")"; }
}  // namespace velmora::hex

namespace hextest {

namespace hx = velmora::hex;

inline MosaroPendingTileManager_Hex& shapeTable() {
    static MosaroPendingTileManager_Hex table = [] {
        MosaroPendingTileManager_Hex t;
        t.init();
        return t;
    }();
    return table;
}

// Shapes by (group, index) of the table.
struct Shape {
    int group;
    int index;
};
inline constexpr Shape kSingle{0, 0};
inline constexpr Shape kRowBar{2, 2};   // four cells along a row
inline constexpr Shape kRhombus{3, 0};
inline constexpr Shape kBentFour{1, 0};

// The cells of a line of the board (ids as in hexLines()).
inline std::vector<hx::HexCoord> lineCells(int id) {
    const auto& line = hx::hexLines()[static_cast<size_t>(id)];
    return {line.begin(), line.end()};
}
inline constexpr int kCentreRow = 4;
inline constexpr int kTopRow = 0;
inline constexpr int kLongDownLeft = 9 + 4;  // (0,6) ... (4,4) ... (8,2)
inline constexpr int kLongUpLeft = 18 + 4;   // (8,6) ... (4,4) ... (0,2)

class HexLayerTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        // Small stand-ins for the cell pictures, so tints and shadows exist.
        vm::FileUtils::instance().setResourceRoots(
            {testsupport::sourceDir() + "/tests/hex/data", testsupport::sourceDir() + "/assets/pack"});
        gameseed::seedProcess(20261223);
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::SoundOn = true;
        MosaroGameManager::bReceiveInterstitialAds = false;
        gEnvObj.hexTileManager = &shapeTable();
    }
    void TearDown() override {
        HeadlessEngine::TearDown();
        gEnvObj.hexTileManager = nullptr;
    }

    // No pictures, layouts or animations at all.
    static void withoutAssets() { vm::FileUtils::instance().setResourceRoots({}); }

    // The stored game the next layer restores: filled cells (all colour
    // `color`), score and the three tray shapes.
    static void storeGame(const std::vector<hx::HexCoord>& filled, int score, std::initializer_list<Shape> tray,
                          int color = 1) {
        SMatrixData& record = MosaroGameManager::playerHexMatrixData;
        record = SMatrixData{};
        for (const hx::HexCoord& at : filled) record.cells[at.row * 10 + at.col] = color;
        record.score = score;
        int i = 0;
        for (const Shape& s : tray) record.tray[i++] = STrayPair{s.group, s.index};
    }
    static std::vector<hx::HexCoord> allBut(std::vector<hx::HexCoord> cells, hx::HexCoord except) {
        cells.erase(std::remove(cells.begin(), cells.end(), except), cells.end());
        return cells;
    }
    static std::vector<hx::HexCoord> join(std::initializer_list<std::vector<hx::HexCoord>> parts) {
        std::vector<hx::HexCoord> all;
        for (const auto& p : parts)
            for (const hx::HexCoord& c : p)
                if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
        return all;
    }

    MosaroGameLayer_Hex* openLayer() {
        MosaroGameLayer_Hex* layer = MosaroGameLayer_Hex::create();
        EXPECT_NE(layer, nullptr);
        runInScene(layer);
        return layer;
    }

    // The touch point that puts piece `slot`'s anchor cell on board cell
    // (row, col) once the piece is lifted to full size.
    static vm::Vec2 dropPoint(MosaroGameLayer_Hex* layer, int slot, int row, int col) {
        const MosaroPendingNode_Hex* piece = layer->pendingNodes[static_cast<size_t>(slot)];
        return layer->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
    }
    // Drags piece `slot` from its tray slot so its anchor lands on (row, col).
    void dropPiece(MosaroGameLayer_Hex* layer, int slot, int row, int col) {
        const vm::Vec2 from = layer->slotCentre(slot);
        drag(from, dropPoint(layer, slot, row, col));
        step();
    }
    // Steps until `done` holds (at most `frames` frames); false if it never did.
    template <class Pred>
    bool stepUntil(Pred done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    static std::vector<std::string> effects() {
        auto* audio = dynamic_cast<vm::NullAudio*>(&vm::AudioEngine::instance());
        return audio ? audio->playedEffects() : std::vector<std::string>{};
    }
    static void clearEffects() {
        if (auto* audio = dynamic_cast<vm::NullAudio*>(&vm::AudioEngine::instance())) audio->clearCalls();
    }
    static int countEffect(const std::string& name) {
        const auto all = effects();
        return static_cast<int>(std::count(all.begin(), all.end(), name));
    }

    static hx::HexBoard occupancy(const MosaroGameLayer_Hex* layer) {
        hx::HexBoard b;
        for (int r = 0; r < hx::kGridSize; ++r)
            for (int c = 0; c < hx::kGridSize; ++c)
                if (layer->board[r][c] && layer->board[r][c]->isFilled) b.filled.set(hx::hexBit(r, c));
        return b;
    }
    static std::vector<STrayPair> trayShapes(const MosaroGameLayer_Hex* layer) {
        std::vector<STrayPair> pairs;
        for (const MosaroPendingNode_Hex* p : layer->pendingNodes)
            pairs.push_back(p->tile ? STrayPair{p->tile->group, p->tile->index} : STrayPair{-1, -1});
        return pairs;
    }
    static std::vector<int> boardColors(const MosaroGameLayer_Hex* layer) {
        std::vector<int> colors;
        for (int r = 0; r < hx::kGridSize; ++r)
            for (int c = 0; c < hx::kGridSize; ++c) {
                const MosaroGameElement_Hex* cell = layer->board[r][c];
                colors.push_back(cell ? (cell->isFilled ? cell->colorIndex : -1) : -2);
            }
        return colors;
    }
};

}  // namespace hextest
