// MosaroPendingNode: matching a piece onto a square board. Each operation is
// written once against ISquareBoard; the classic, bomb and rotate members
// only pick the live layer from gEnv.
#include "core/GlobalEnv.h"
#include "engine/actions/Actions.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/rules/SquareFit.h"

namespace {

using velmora::square::kBoardSize;
using velmora::square::onBoard;

constexpr float kLandingTime = 0.1f;

bool takesBlock(const MosaroGameElement* cell) { return cell && !cell->isFilled && !cell->isMarked; }

ISquareBoard* comboBoard() { return gEnv ? gEnv->comboLayer.as<ISquareBoard>() : nullptr; }
ISquareBoard* bombBoard() { return gEnv ? gEnv->bombLayer.as<ISquareBoard>() : nullptr; }
ISquareBoard* rotateBoard() { return gEnv ? gEnv->rotateLayer.as<ISquareBoard>() : nullptr; }

}  // namespace

vm::Vec2 MosaroPendingNode::anchorWorldCentre() const {
    return anchorElement ? convertToWorldSpace(anchorElement->getPosition()) : convertToWorldSpace(vm::Vec2());
}

// The marks are the preview: every landing cell of a row is marked before the
// row is judged, and a refused landing keeps the marks it made. Callers clear
// the preview before each test; a refused drop's marks are used afterwards.
bool MosaroPendingNode::matchTileByRowAndCol(ISquareBoard* board, int row, int col) {
    if (!board || !tile || !anchorElement) return false;
    if (!onBoard(row, col) || !takesBlock(board->cellAt(row, col))) return false;
    for (int i = anchorRow; i < kMatrixSize; ++i) {
        bool rowFailed = false;
        for (int j = 0; j < kMatrixSize; ++j) {
            if (tile->matrix[i][j] <= 0) continue;
            const int r = row + i - anchorRow;
            const int c = col + j - anchorCol;
            if (!onBoard(r, c)) return false;
            MosaroGameElement* cell = board->cellAt(r, c);
            if (takesBlock(cell)) cell->isMarked = true;
            else rowFailed = true;
        }
        if (rowFailed) return false;
    }
    return true;
}

bool MosaroPendingNode::matchTiles(ISquareBoard* board) {
    if (!board) return false;
    board->resetTipsTiles();
    if (!anchorElement) return false;
    int row = -1, col = -1;
    if (!board->getRowAndColByPoint(anchorWorldCentre(), row, col) || !onBoard(row, col)) return false;
    if (!matchTileByRowAndCol(board, row, col)) return false;
    matchRow = row;
    matchCol = col;
    board->showTipsTiles();
    return true;
}

// Answered from the board's occupancy mask and the kept plain shape; the
// preview is then left exactly as trying every position in row-major order
// (a reset before each try) would leave it: cleared once, then marked by the
// try that decided the answer, the first fit or else the last position.
bool MosaroPendingNode::noMatchTiles(ISquareBoard* board) {
    if (!board) return true;
    const velmora::square::SquareBoard plain = velmora::square::occupancyOf(*board);
    if (plain.exists.none()) return true;  // no position to try, nothing cleared
    board->resetTipsTiles();
    if (!tile || !anchorElement) return true;
    const velmora::square::BoardMask fits = velmora::square::fitAnchors(plain, shape);
    const int decisive = fits.any() ? fits.lowest() : plain.exists.highest();
    matchTileByRowAndCol(board, decisive / kBoardSize, decisive % kBoardSize);
    return fits.none();
}

void MosaroPendingNode::moveToMatch(ISquareBoard* board) {
    if (!board || !anchorElement) {
        // Nothing to land on: the placed piece still leaves the scene.
        runAction(vm::RemoveSelf::create());
        return;
    }
    int row = matchRow, col = matchCol;
    board->getRowAndColByPoint(anchorWorldCentre(), row, col);
    const vm::Vec2 target = board->getPointByRowCol(row, col) - anchorElement->getPosition();
    runAction(vm::Sequence::create({vm::MoveTo::create(kLandingTime, target), vm::RemoveSelf::create()}));
}

vm::Vec2 MosaroPendingNode::getMatchPos(ISquareBoard* board) {
    if (!board) return vm::Vec2();
    return board->getPointByRowCol(matchRow + rowSpan, static_cast<int>(matchCol + colSpan * 0.5));
}

bool MosaroPendingNode::comboMatchTileByRowAndCol(int row, int col) { return matchTileByRowAndCol(comboBoard(), row, col); }
bool MosaroPendingNode::comboMatchTiles() { return matchTiles(comboBoard()); }
bool MosaroPendingNode::comboNoMatchTiles() { return noMatchTiles(comboBoard()); }
void MosaroPendingNode::comboMoveToMatch() { moveToMatch(comboBoard()); }
vm::Vec2 MosaroPendingNode::comboGetMatchPos() { return getMatchPos(comboBoard()); }

bool MosaroPendingNode::bombMatchTileByRowAndCol(int row, int col) { return matchTileByRowAndCol(bombBoard(), row, col); }
bool MosaroPendingNode::bombMatchTiles() { return matchTiles(bombBoard()); }
bool MosaroPendingNode::bombNoMatchTiles() { return noMatchTiles(bombBoard()); }
void MosaroPendingNode::bombMoveToMatch() { moveToMatch(bombBoard()); }
vm::Vec2 MosaroPendingNode::bombGetMatchPos() { return getMatchPos(bombBoard()); }

bool MosaroPendingNode::rotateMatchTileByRowAndCol(int row, int col) { return matchTileByRowAndCol(rotateBoard(), row, col); }
bool MosaroPendingNode::rotateMatchTiles() { return matchTiles(rotateBoard()); }
bool MosaroPendingNode::rotateNoMatchTiles() { return noMatchTiles(rotateBoard()); }
void MosaroPendingNode::rotateMoveToMatch() { moveToMatch(rotateBoard()); }
vm::Vec2 MosaroPendingNode::rotateGetMatchPos() { return getMatchPos(rotateBoard()); }
