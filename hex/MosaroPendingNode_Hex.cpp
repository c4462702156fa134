// MosaroPendingNode_Hex: layout, tray geometry, matching and landing.
#include "hex/MosaroPendingNode_Hex.h"

#include <algorithm>
#include <vector>

#include "engine/actions/Actions.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/geometry/HexCoords.h"
#include "hex/geometry/HexFit.h"

namespace {

constexpr float kPitchX = velmora::hex::kPitchX;
constexpr float kPitchY = velmora::hex::kPitchY;
constexpr int kTable = 10;  // the layer's 10 x 10 cell table

bool inTable(int row, int col) { return row >= 0 && row < kTable && col >= 0 && col < kTable; }

// A marked cell counts as taken, so marks from an earlier try must be cleared before a new one.
bool takesPiece(const MosaroGameElement_Hex* cell) { return cell && !cell->isFilled && !cell->isMarked; }

}  // namespace

bool MosaroPendingNode_Hex::init() {
    if (!vm::Node::init()) return false;
    setAnchorPoint(vm::Vec2(0.5f, 0.5f));
    return true;
}

// Position inside the piece, with rows running downwards and odd rows shifted sideways by
// kOddRowShift. Row 0, column 0 is at (-160, 103.5).
vm::Vec2 MosaroPendingNode_Hex::getPointByRowCol(int row, int col) {
    return {-160.0f + static_cast<float>(col) * kPitchX + (row % 2 != 0 ? velmora::hex::kOddRowShift : 0.0f),
            103.5f - static_cast<float>(row) * kPitchY};
}

// Rebuilds the cells, measurements and match shape from tile. It can be called again: the old
// cells are removed first, while other children stay.
void MosaroPendingNode_Hex::configData() {
    if (!tile) return;
    // Collected first, because removing children while walking getChildren() would change the list
    // under the loop.
    std::vector<vm::Node*> old;
    for (vm::Node* child : getChildren())
        if (child->getLocalZOrder() == kCellZOrder) old.push_back(child);
    for (vm::Node* child : old) child->removeFromParent();
    anchorElement = nullptr;

    cellCount = 0;
    cellOrigin = vm::Vec2(-160.0f, 103.5f);
    minX = 10000;
    maxX = -10000;
    // firstCol starts beyond the last column of the 4 x 4 box, so the first filled cell always
    // replaces it.
    int firstCol = 5, lastCol = 0, firstRow = 0, lastRow = 0;
    constexpr int n = MosaroPendingTile_Hex::kSize;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (tile->matrix[i][j] <= 0) continue;
            MosaroPendingElement_Hex* element = MosaroPendingElement_Hex::create(i, j, tile->group);
            if (!element) continue;
            const vm::Vec2 p = getPointByRowCol(i, j);
            element->setPosition(p);
            element->setAnchorPoint(vm::Vec2(0.5f, 0.5f));
            addChild(element, kCellZOrder);
            // The first filled cell in row-major order becomes the anchor, and its row is
            // therefore the topmost one. Matching and landing both place the piece by this cell.
            if (!anchorElement) {
                anchorRow = i;
                anchorCol = j;
                anchorElement = element;
                firstRow = i;
            }
            firstCol = std::min(firstCol, j);
            lastCol = std::max(lastCol, j);
            minX = std::min(minX, static_cast<int>(p.x));
            maxX = std::max(maxX, static_cast<int>(p.x));
            lastRow = i;
            ++cellCount;
        }
    }
    // Spans are differences, not counts: columns 1 to 3 give 2, and a single column gives 0.
    colSpan = lastCol - firstCol;
    maxCol = lastCol;
    rowSpan = lastRow - firstRow;
    // Spans below 2 are taken as 1.5, so a single cell measures 1.5 pitches each way and is never
    // zero in size.
    pieceSize = vm::Size((colSpan >= 2 ? static_cast<float>(colSpan) : 1.5f) * kPitchX,
                         (rowSpan >= 2 ? static_cast<float>(rowSpan) : 1.5f) * kPitchY);
    shape = velmora::hex::HexShape::fromMatrix(tile->matrix);
}

vm::Vec2 MosaroPendingNode_Hex::getOffsetSize() const {
    return {-pieceSize.width / 2.0f, pieceSize.height * 0.7f};
}

vm::Vec2 MosaroPendingNode_Hex::getOrginPos() const {
    // Half of the midpoint between the outer cell centres: for -160 and -20 the midpoint is -90
    // and x is -45.
    const float x = static_cast<float>(minX + maxX) * 0.5f * 0.5f;
    switch (rowSpan) {
        case 1: return {x, 41.4f};
        case 3: return {0, 0};
        default: return {x, 13.8f};
    }
}

vm::Vec2 MosaroPendingNode_Hex::anchorWorldCentre() const {
    return anchorElement ? convertToWorldSpace(anchorElement->getPosition()) : convertToWorldSpace(vm::Vec2());
}

// Tries the piece with its anchor on the given cell. Cells are collected first and marked only
// when all of them are free, so a refused try leaves the board untouched.
bool MosaroPendingNode_Hex::matchTileByRowAndCol(IHexBoard* board, int row, int col) {
    if (!board || shape.empty() || !inTable(row, col) || !takesPiece(board->cellAt(row, col))) return false;
    // Odd rows are shifted, so the column steps to neighbouring cells depend on the parity of the
    // anchor's row.
    const bool oddRow = row % 2 != 0;
    std::vector<MosaroGameElement_Hex*> covered;
    covered.reserve(static_cast<size_t>(shape.cellCount()));
    for (int k = 0; k < shape.cellCount(); ++k) {
        const velmora::hex::HexOffset o = shape.offset(k, oddRow);
        const int r = row + o.dr, c = col + o.dc;
        if (!inTable(r, c)) return false;
        MosaroGameElement_Hex* cell = board->cellAt(r, c);
        if (!takesPiece(cell)) return false;
        covered.push_back(cell);
    }
    for (MosaroGameElement_Hex* cell : covered) cell->isMarked = true;
    return true;
}

// Finds the cell under the anchor and tries the piece there. The old preview is cleared even when
// nothing fits; matchRow and matchCol change only on success.
bool MosaroPendingNode_Hex::matchTiles(IHexBoard* board) {
    if (!board) return false;
    board->resetTipsTiles();
    if (!anchorElement) return false;
    int row = -1, col = -1;
    if (!board->getRowAndColByPoint(anchorWorldCentre(), row, col) || !inTable(row, col)) return false;
    if (!matchTileByRowAndCol(board, row, col)) return false;
    matchRow = row;
    matchCol = col;
    board->showTipsTiles();
    return true;
}

// Trying every cell of the table in row-major order, with the preview
// cleared before each try, is answered from the free-cell mask instead: the
// preview is cleared once and only the first fit is marked (a refused try
// marks nothing). A table with cells off the 9 x 9 grid is tried cell by cell.
bool MosaroPendingNode_Hex::noMatchTiles(IHexBoard* board) {
    // With no board there is no place for the piece, so the answer is that it doesn't fit.
    if (!board) return true;
    velmora::hex::HexMask present;
    bool offGrid = false;
    for (int r = 0; r < kTable; ++r)
        for (int c = 0; c < kTable; ++c) {
            if (!board->cellAt(r, c)) continue;
            if (velmora::hex::onGrid(r, c)) present.set(velmora::hex::hexBit(r, c));
            else offGrid = true;
        }
    if (offGrid) return noMatchTilesTryingEachCell(board);
    if (present.none()) return true;
    board->resetTipsTiles();
    if (shape.empty()) return true;
    velmora::hex::HexMask free;
    present.forEach([&](int bit) {
        // The bit number is row times kGridSize plus column, undone here by division and
        // remainder.
        if (takesPiece(board->cellAt(bit / velmora::hex::kGridSize, bit % velmora::hex::kGridSize))) free.set(bit);
    });
    const velmora::hex::HexMask fits = velmora::hex::fitAnchors(free, shape);
    if (fits.none()) return true;
    // The lowest bit is the first fit in row-major order. On a grid 9 wide, bit 21 is row 2,
    // column 3.
    const int first = fits.lowest();
    // The fit is already known; this call is made for the marks it leaves.
    matchTileByRowAndCol(board, first / velmora::hex::kGridSize, first % velmora::hex::kGridSize);
    return false;
}

bool MosaroPendingNode_Hex::noMatchTilesTryingEachCell(IHexBoard* board) {
    for (int r = 0; r < kTable; ++r) {
        for (int c = 0; c < kTable; ++c) {
            if (!board->cellAt(r, c)) continue;
            // Needed before each try, as marks still on the board would make free cells look
            // taken.
            board->resetTipsTiles();
            if (matchTileByRowAndCol(board, r, c)) return false;
        }
    }
    return true;
}

vm::Vec2 MosaroPendingNode_Hex::getMatchPos(IHexBoard* board) {
    return board ? board->getPointByRowCol(matchRow, matchCol) : vm::Vec2();
}

// Slides the piece onto the cell under its anchor and then removes it. Without a board or an
// anchor it is removed straight away.
void MosaroPendingNode_Hex::moveToMatch(IHexBoard* board) {
    if (!board || !anchorElement) {
        runAction(vm::RemoveSelf::create());
        return;
    }
    int row = 0, col = 0;
    board->getRowAndColByPoint(anchorWorldCentre(), row, col);
    // The anchor sits off the node's origin, so its offset is taken away: a cell at (120, 80) and
    // an anchor at (-20, 30) send the node to (140, 50).
    const vm::Vec2 target = board->getPointByRowCol(row, col) - anchorElement->getPosition();
    runAction(vm::Sequence::create({vm::MoveTo::create(0.1f, target), vm::RemoveSelf::create()}));
}

// The overloads without a board use whatever liveHexBoard() returns at the time of the call; a
// null there is handled by the versions above.
bool MosaroPendingNode_Hex::matchTileByRowAndCol(int row, int col) { return matchTileByRowAndCol(liveHexBoard(), row, col); }
bool MosaroPendingNode_Hex::matchTiles() { return matchTiles(liveHexBoard()); }
bool MosaroPendingNode_Hex::noMatchTiles() { return noMatchTiles(liveHexBoard()); }
vm::Vec2 MosaroPendingNode_Hex::getMatchPos() { return getMatchPos(liveHexBoard()); }
void MosaroPendingNode_Hex::moveToMatch() { moveToMatch(liveHexBoard()); }

void MosaroPendingNode_Hex::scaleCells(float scale) {
    for (vm::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kCellZOrder) continue;
        // Stops a scaling still under way, so a quick press and release don't pull the cells
        // towards two sizes at once.
        child->stopAllActions();
        child->runAction(vm::ScaleTo::create(0.1f, scale));
    }
}

void MosaroPendingNode_Hex::touchDownEvent() { scaleCells(0.8f); }
void MosaroPendingNode_Hex::touchUpEvent() { scaleCells(1.0f); }
