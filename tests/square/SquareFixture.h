// SquareFixture: a headless engine with the square shape table, a small test
// board answering ISquareBoard (and the bomb hooks), and stand-in pictures.
//
// The stand-in pictures are copies of one tiny test image under the names the
// cells and pieces ask for, written to a private folder; a test that wants the
// pictures missing simply leaves that folder empty. Nothing here reads the
// game's own asset pack.
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "core/GlobalEnv.h"
#include "engine/anim/ArmatureDataManager.h"
#include "engine/base/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Node.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareRules.h"
#include "square/shapes/PendingTileManager.h"
#include "tests/support/HeadlessEngine.h"

namespace squaretest {

namespace sq = velmora::square;

inline PendingTileManager& shapeTable() {
    static PendingTileManager table = [] {
        PendingTileManager t;
        t.init();
        return t;
    }();
    return table;
}

// A 10 x 10 board of real cells with the classic layer's geometry rules: cell
// centres 70 apart, the nearest cell within 42 units, the preview reset and
// shown as the layers do. It also stands in for the bomb layer's hooks.
class SquareTestBoard : public vm::Node, public ISquareBoard, public IBombLayerHooks {
public:
    static constexpr float kOriginX = 45.0f;   // centre of column 0
    static constexpr float kOriginY = 1000.0f;  // centre of row 0

    VM_CREATE_FUNC(SquareTestBoard)
    bool init() override {
        if (!vm::Node::init()) return false;
        for (int r = 0; r < sq::kBoardSize; ++r) {
            for (int c = 0; c < sq::kBoardSize; ++c) {
                MosaroGameElement* cell = MosaroGameElement::create(r, c);
                if (!cell) return false;
                cell->setPosition(getPointByRowCol(r, c));
                addChild(cell, 0);
                cells_[index(r, c)] = cell;
            }
        }
        return true;
    }

    MosaroGameElement* cellAt(int row, int col) const override {
        return sq::onBoard(row, col) ? cells_[index(row, col)] : nullptr;
    }
    bool getRowAndColByPoint(const vm::Vec2& point, int& row, int& col) override {
        return sq::findNearestCell(*this, point, 42.0f, row, col);
    }
    vm::Vec2 getPointByRowCol(int row, int col) override { return pointOf(row, col); }
    static vm::Vec2 pointOf(int row, int col) {
        return {kOriginX + static_cast<float>(col) * 70.0f, kOriginY - static_cast<float>(row) * 70.0f};
    }
    void resetTipsTiles() override {
        ++resets;
        for (MosaroGameElement* cell : cells_) {
            if (!cell || cell->isFilled) continue;
            cell->isMarked = false;
            cell->setMyColor(-1);
        }
    }
    void showTipsTiles() override {
        ++shows;
        for (MosaroGameElement* cell : cells_) {
            if (!cell || !cell->isMarked) continue;
            cell->setMyColor(previewColor);
            cell->setChildOpacity(160);
            cell->showTipsTile(160);
        }
    }
    void shakeScreen() override { ++shakes; }
    void setGameOverFlag(bool over) override { gameOver = over; }

    // Takes the cell off the board (a position without a cell).
    void removeCell(int row, int col) {
        MosaroGameElement*& cell = cells_[index(row, col)];
        if (cell) removeChild(cell);
        cell = nullptr;
    }
    void fill(int row, int col) {
        if (MosaroGameElement* cell = cellAt(row, col)) cell->isFilled = true;
    }
    void fill(std::initializer_list<std::pair<int, int>> at) {
        for (auto [r, c] : at) fill(r, c);
    }
    void fillAll() {
        for (MosaroGameElement* cell : cells_)
            if (cell) cell->isFilled = true;
    }
    // Clears every mark, filled cells included (a fresh test position).
    void clearMarks() {
        for (MosaroGameElement* cell : cells_)
            if (cell) cell->isMarked = false;
    }
    sq::BoardMask marked() const {
        sq::BoardMask m;
        for (int i = 0; i < sq::kCellCount; ++i)
            if (cells_[static_cast<size_t>(i)] && cells_[static_cast<size_t>(i)]->isMarked) m.set(i);
        return m;
    }

    int previewColor = 0;
    int resets = 0;
    int shows = 0;
    int shakes = 0;
    bool gameOver = false;

private:
    static size_t index(int row, int col) { return static_cast<size_t>(row * sq::kBoardSize + col); }
    std::array<MosaroGameElement*, sq::kCellCount> cells_{};
};

inline sq::BoardMask cellsMask(std::initializer_list<std::pair<int, int>> at) {
    sq::BoardMask m;
    for (auto [r, c] : at) m.set(sq::cellBit(r, c));
    return m;
}

// Which gEnv slot a stand-in board sits in.
enum class Layer { Combo, Bomb, Rotate };

inline void putInSlot(Layer layer, vm::Node* node) {
    switch (layer) {
        case Layer::Combo: gEnvObj.comboLayer.setStandIn(node); break;
        case Layer::Bomb: gEnvObj.bombLayer.setStandIn(node); break;
        case Layer::Rotate: gEnvObj.rotateLayer.setStandIn(node); break;
    }
}

inline void clearSlots(const vm::Node* node) {
    gEnvObj.comboLayer.clearIf(node);
    gEnvObj.bombLayer.clearIf(node);
    gEnvObj.rotateLayer.clearIf(node);
}

class SquareTest : public testsupport::HeadlessEngine {
protected:
    void SetUp() override {
        HeadlessEngine::SetUp();
        vm::TextureCache::instance().removeAll();
        vm::FileUtils::instance().setResourceRoots({assets_.path()});
        vm::FileUtils::instance().setSearchPaths({});
        gEnvObj.squareTileManager = &shapeTable();
    }
    void TearDown() override {
        if (board) clearSlots(board);
        HeadlessEngine::TearDown();
        vm::ArmatureDataManager::destroyInstance();
        vm::TextureCache::instance().removeAll();
        gEnvObj.squareTileManager = nullptr;
    }

    // Copies of a tiny test image under every picture name the cells and
    // pieces use (block pictures, empty cell, shadow, digit map).
    void addPictures() {
        const std::string source = testsupport::sourceDir() + "/tests/data/ui/img.png";
        std::vector<std::string> names = {"ICON_DI.png", "ICON_yz.png", "number_10.png"};
        for (int i = 0; i < 12; ++i) names.push_back(MosaroGameElement::blockPicture(i));
        for (const std::string& name : names)
            std::filesystem::copy_file(source, assets_.path() + "/" + name,
                                       std::filesystem::copy_options::overwrite_existing);
    }

    // A small bomb animation with the three movements and the explosion's
    // frame event, registered as "zhadan_2".
    void addBombAnimation() {
        std::ofstream(assets_.path() + "/zhadan_2.ExportJson") << R"({
          "version": 1,
          "armatures": [ { "name": "zhadan_2",
            "bones": [ { "name": "body" } ],
            "movements": [
              { "name": "Animation1", "duration": 30, "loop": true },
              { "name": "Animation2", "duration": 30, "loop": true },
              { "name": "Animation3", "duration": 12,
                "events": [ { "frame": 6, "name": "zhandan2", "bone": "body" } ] } ] } ] })";
        ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo("zhadan_2.ExportJson"));
    }

    // A short burst that ends by itself, registered as the explosion's
    // particle file.
    void addExplosionParticles() {
        std::ofstream(assets_.path() + "/zhadan2.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>8</integer><key>duration</key><real>0.1</real>
<key>emitterType</key><integer>0</integer><key>speed</key><real>100</real>
<key>particleLifespan</key><real>0.2</real><key>startParticleSize</key><real>8</real>
<key>textureFileName</key><string>ICON_yz.png</string>
</dict></plist>)";
    }

    // A running test board in the given layer slot.
    SquareTestBoard* makeBoard(Layer layer = Layer::Combo) {
        board = SquareTestBoard::create();
        runInScene(board);
        putInSlot(layer, board);
        return board;
    }

    // A piece of the table's shape (group, index), laid out, on the board.
    MosaroPendingNode* makePiece(int group, int index, vm::Node* parent = nullptr) {
        MosaroPendingNode* piece = MosaroPendingNode::create();
        piece->setTile(shapeTable().getTiles(group, index));
        piece->configData();
        if (parent) parent->addChild(piece, 50);
        else if (board) board->addChild(piece, 50);
        return piece;
    }

    // Moves a piece at scale 1 so that its anchor block's centre is at `p`.
    static void putAnchorAt(MosaroPendingNode* piece, vm::Vec2 p) {
        piece->setScale(1.0f);
        piece->setPosition(p - piece->anchorElement->getPosition());
    }

    testsupport::TempDir assets_;
    SquareTestBoard* board = nullptr;
};

}  // namespace squaretest
