// RotateBombFixture: the classic layer fixture (headless engine, shape table,
// empty records, sound recorded, fixed seed) for the rotate and bomb
// screens, with the game's own animations registered from the asset pack
// so bottles, hints and bombs play their real movements and events.
#pragma once
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/anim/Armature.h"
#include "engine/anim/ArmatureDataManager.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareMove.h"
#include "tests/modes/ComboLayerFixture.h"

namespace rotatebombtest {

using combotest::Cell;
using combotest::framesFor;
using combotest::Shape;

// 75 filled cells: every cell except those in an even row and an even
// column. A single fits in any hole; a 3 x 3 square fits nowhere.
inline std::vector<Cell> evenHoles() {
    std::vector<Cell> cells;
    for (int r = 0; r < 10; ++r)
        for (int c = 0; c < 10; ++c)
            if (r % 2 != 0 || c % 2 != 0) cells.push_back({r, c});
    return cells;
}

class SquareModeTest : public combotest::ComboLayerTest {
protected:
    void SetUp() override {
        ComboLayerTest::SetUp();
        // The application's folders, so the screens find their real pictures.
        vm::FileUtils::instance().setSearchPaths({"effect", "classiceffect", "data", "gameui", "loading", "rate",
                                                  "common", "particle", "anim", "soundeffect", "ui_wz"});
        MosaroRotateLayer::rotateCrushSoundCounter = 0;
        MosaroGameLayer_Bomb::bombCrushSoundCounter = 0;
    }
    void TearDown() override {
        ComboLayerTest::TearDown();
        vm::ArmatureDataManager::destroyInstance();
    }

    static void addArmatures(std::initializer_list<const char*> names) {
        for (const char* name : names)
            ASSERT_TRUE(vm::ArmatureDataManager::getInstance()->addArmatureFileInfo(std::string(name) + ".ExportJson"))
                << name;
    }

    template <class Layer>
    Layer* open() {
        Layer* layer = Layer::create();
        EXPECT_NE(layer, nullptr);
        runInScene(layer);
        return layer;
    }

    // The touch point that puts the anchor cell of tray piece `slot` on
    // board cell (row, col) once the piece is lifted to full size.
    static vm::Vec2 dropPointOn(SquareGameLayer* layer, int slot, int row, int col) {
        const MosaroPendingNode* piece = layer->pendingNodes[static_cast<size_t>(slot)];
        return layer->getPointByRowCol(row, col) - piece->getOffsetSize() - piece->anchorElement->getPosition();
    }
    void dropOn(SquareGameLayer* layer, int slot, int row, int col) {
        drag(layer->slotCentre(slot), dropPointOn(layer, slot, row, col));
    }

    // The first anchor cell, in row-major order, where tray piece `slot`
    // fits; with `noLine` only where it completes no line. False if none.
    static bool findDrop(SquareGameLayer* layer, int slot, bool noLine, int& row, int& col) {
        const velmora::square::SquareBoard board = velmora::square::occupancyOf(*layer);
        const velmora::square::SquareShape shape = layer->pendingNodes[static_cast<size_t>(slot)]->plainShape();
        for (row = 0; row < 10; ++row)
            for (col = 0; col < 10; ++col) {
                velmora::square::SquareBoard after = board;
                const velmora::square::MoveResult move = velmora::square::playMove(after, shape, row, col);
                if (move.placed && !(noLine && move.lines.any())) return true;
            }
        return false;
    }
    // Drops tray piece `slot` where it fits without completing a line.
    void dropWithoutLine(SquareGameLayer* layer, int slot) {
        int row = 0, col = 0;
        ASSERT_TRUE(findDrop(layer, slot, true, row, col));
        dropOn(layer, slot, row, col);
    }
    // Plays until the game ends, preferring drops that complete no line so
    // the board fills up; each drop is given time to finish its clearing.
    template <class Layer>
    void playToTheEnd(Layer* layer, int maxDrops) {
        for (int i = 0; i < maxDrops && !layer->bGameOver; ++i) {
            ASSERT_TRUE(stepUntil([&] { return layer->bTouchEnabled; }, 120));
            int row = 0, col = 0, chosen = -1;
            for (int pass = 0; pass < 2 && chosen < 0; ++pass)
                for (int slot = 0; slot < 3 && chosen < 0; ++slot)
                    if (findDrop(layer, slot, pass == 0, row, col)) chosen = slot;
            ASSERT_GE(chosen, 0) << "no piece fits but the game goes on";
            dropOn(layer, chosen, row, col);
            step(framesFor(1.5f));
        }
        ASSERT_TRUE(layer->bGameOver);
    }

    struct Bomb {
        int row, col, count;
    };
    // The saved bomb game the next layer restores.
    static void storeBombGame(const std::vector<Cell>& filled, std::initializer_list<Bomb> bombs, int score, int moves,
                              std::initializer_list<Shape> tray) {
        SBombMatrixData& record = MosaroGameManager::playerBombMatrixData;
        record = SBombMatrixData{};
        for (const Cell& at : filled) record.cells[at.first * 10 + at.second] = SBombCell{3, 0, 0};
        for (const Bomb& b : bombs) record.cells[b.row * 10 + b.col] = SBombCell{kBombColor, 1, b.count};
        record.score = score;
        record.movesSinceBomb = moves;
        int i = 0;
        for (const Shape& s : tray) record.tray[i++] = STrayPair{s.group, s.index};
    }
    static MosaroGameElement* cell(const SquareGameLayer* layer, int row, int col) { return layer->board[row][col]; }
    static bool isFilled(const SquareGameLayer* layer, int row, int col) {
        const MosaroGameElement* c = layer->board[row][col];
        return c && c->isFilled;
    }
    static int bombCount(const SquareGameLayer* layer) {
        int n = 0;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) n += layer->board[r][c] && layer->board[r][c]->isBomb ? 1 : 0;
        return n;
    }
    template <class Dialog>
    static Dialog* childOf(const vm::Node* layer) {
        for (vm::Node* child : layer->getChildren())
            if (auto* d = dynamic_cast<Dialog*>(child)) return d;
        return nullptr;
    }
    static std::string movementOf(const vm::Armature* armature) {
        return armature ? armature->getAnimation()->getCurrentMovementID() : std::string("<none>");
    }
};

}  // namespace rotatebombtest
