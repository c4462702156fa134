// ComboLayerFixture: a headless engine with the square shape table in gEnv,
// empty records, sound on (played effects can be read back), no advert
// ready and a fixed seed. Positions are laid out through the classic record,
// which the layer restores from, so every test starts from exactly the board
// it needs through the game's own path. Stand-in pictures (copies of one tiny
// test image) can be added for tests that watch the cells' pictures.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/GameSeed.h"
#include "core/GlobalEnv.h"
#include "core/MosaroGameManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/store/KeyValueStore.h"
#include "modes/MosaroComboLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/shapes/PendingTileManager.h"
#include "tests/support/HeadlessEngine.h"

namespace combotest {

inline PendingTileManager& shapeTable() {
    static PendingTileManager table = [] {
        PendingTileManager t;
        t.init();
        return t;
    }();
    return table;
}

// Shapes by (group, index) of the table, with the cells they cover from the
// board cell their anchor lands on.
struct Shape {
    int group;
    int index;
};
inline constexpr Shape kSingle{0, 0};
inline constexpr Shape kBar3Row{2, 0};  // anchor on its right end
inline constexpr Shape kBar4Col{3, 0};  // anchor on its top end
inline constexpr Shape kBar4Row{3, 1};  // anchor on its right end
inline constexpr Shape kBar5Col{4, 1};  // anchor on its top end
inline constexpr Shape kSquare3{8, 0};  // 3 x 3, anchor on its top right cell

using Cell = std::pair<int, int>;

inline std::vector<Cell> rowCells(int row, std::initializer_list<int> except = {}) {
    std::vector<Cell> cells;
    for (int c = 0; c < 10; ++c)
        if (std::find(except.begin(), except.end(), c) == except.end()) cells.push_back({row, c});
    return cells;
}
inline std::vector<Cell> colCells(int col, std::initializer_list<int> except = {}) {
    std::vector<Cell> cells;
    for (int r = 0; r < 10; ++r)
        if (std::find(except.begin(), except.end(), r) == except.end()) cells.push_back({r, col});
    return cells;
}
inline std::vector<Cell> join(std::initializer_list<std::vector<Cell>> parts) {
    std::vector<Cell> all;
    for (const auto& p : parts)
        for (const Cell& c : p)
            if (std::find(all.begin(), all.end(), c) == all.end()) all.push_back(c);
    return all;
}

// Frames the stepped clock takes to finish a delay started in a frame or
// between frames (60 frames per second).
inline int framesFor(float seconds) { return static_cast<int>(std::ceil(seconds * 60.0f - 1e-3f)); }

class ComboLayerTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        gameseed::seedProcess(20261223);
        MosaroGameManager::clearRecordsInMemory();
        MosaroGameManager::SoundOn = true;
        MosaroGameManager::bReceiveInterstitialAds = false;
        MosaroGameManager::bNewRecord = false;
        MosaroGameManager::eCurGameMode = 0;
        SquareGameLayer::crushSoundCounter = 0;
        gEnvObj.squareTileManager = &shapeTable();
        // The tutorial has been seen: the screen opens the saved game or a new one.
        vm::KeyValueStore::instance().setInt("guide", 1);
    }
    void TearDown() override {
        HeadlessEngine::TearDown();
        vm::TextureCache::instance().removeAll();
        gEnvObj.squareTileManager = nullptr;
        MosaroGameManager::clearRecordsInMemory();
    }

    // Copies of a tiny test image under the picture names of cells and
    // blocks, in a private folder searched before the usual ones.
    void addPictures() {
        const std::string source = testsupport::sourceDir() + "/tests/data/ui/img.png";
        std::vector<std::string> names = {"ICON_DI.png", "ICON_yz.png", "block_1.png"};
        for (int i = 0; i < 12; ++i) names.push_back("block_" + std::to_string(i) + ".png");
        for (const std::string& name : names)
            std::filesystem::copy_file(source, pictures_.path() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
        vm::TextureCache::instance().removeAll();
        vm::FileUtils::instance().setResourceRoots({pictures_.path(), testsupport::sourceDir() + "/tests/data"});
    }

    // The saved game the next layer restores: filled cells of one colour,
    // score, the three tray shapes and the bottle's energy.
    static void storeGame(const std::vector<Cell>& filled, int score, std::initializer_list<Shape> tray,
                          int energy = 0, int color = 2) {
        SComboMatrixData& record = MosaroGameManager::playerComboMatrixData;
        record = SComboMatrixData{};
        for (const Cell& at : filled) record.cells[at.first * 10 + at.second] = color;
        record.score = score;
        int i = 0;
        for (const Shape& s : tray) record.tray[i++] = STrayPair{s.group, s.index};
        record.barValue = energy;
    }

    MosaroComboLayer* openLayer() {
        MosaroComboLayer* layer = MosaroComboLayer::create();
        EXPECT_NE(layer, nullptr);
        runInScene(layer);
        return layer;
    }

    // The touch point that puts the anchor cell of tray piece `slot` on
    // board cell (row, col) once the piece is lifted to full size.
    static vm::Vec2 dropPoint(MosaroComboLayer* layer, int slot, int row, int col) {
        const MosaroPendingNode* piece = layer->pendingNodes[static_cast<size_t>(slot)];
        return layer->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
    }
    // Drags tray piece `slot` so that its anchor lands on (row, col); one
    // frame runs after the release.
    void dropPiece(MosaroComboLayer* layer, int slot, int row, int col) {
        drag(layer->slotCentre(slot), dropPoint(layer, slot, row, col));
    }
    template <class Pred>
    bool stepUntil(Pred done, int frames = 600) {
        for (int i = 0; i < frames; ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }
    // Frames stepped until `done` holds (-1 if it never does within `limit`).
    template <class Pred>
    int framesUntil(Pred done, int limit = 900) {
        for (int i = 0; i <= limit; ++i) {
            if (done()) return i;
            step();
        }
        return -1;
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

    static bool filled(const MosaroComboLayer* layer, int row, int col) {
        const MosaroGameElement* cell = layer->board[row][col];
        return cell && cell->isFilled;
    }
    static int filledCount(const MosaroComboLayer* layer) {
        int n = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) n += filled(layer, r, c) ? 1 : 0;
        return n;
    }
    static std::vector<int> boardColors(const MosaroComboLayer* layer) {
        std::vector<int> colors;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                const MosaroGameElement* cell = layer->board[r][c];
                colors.push_back(cell ? (cell->isFilled ? cell->colorIndex : -1) : -2);
            }
        return colors;
    }
    static std::vector<STrayPair> trayShapes(const MosaroComboLayer* layer) {
        std::vector<STrayPair> pairs;
        for (const MosaroPendingNode* p : layer->pendingNodes)
            pairs.push_back(p->tile ? STrayPair{p->tile->group, p->tile->index} : STrayPair{-1, -1});
        return pairs;
    }
    // Opacity of the blocks of a tray piece (all equal by construction).
    static int pieceOpacity(const MosaroPendingNode* piece) {
        for (vm::Node* child : piece->getChildren())
            if (child->getLocalZOrder() == SquareGameLayer::kPieceCellZ) return child->getOpacity();
        return -1;
    }

    testsupport::TempDir pictures_;
};

}  // namespace combotest
