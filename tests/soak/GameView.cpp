/*
 * Copies the state of the live game layers into plain GameView values, so that one set of checks
 * can read square and hex boards alike. liveGames tries four slots of gEnv and hands each layer it
 * finds to squareView or hexView. The numbers are a snapshot, but layer and tray point at nodes of
 * the running game, so take a fresh view after frames have run. Lists filled together share an
 * index: tray with liftOffsets and pieceBlocks, board with cellCentres.
 */
#include "tests/soak/GameView.h"

#include "core/GlobalEnv.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingElement_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "modes/SquareGameLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingElement.h"
#include "square/MosaroPendingNode.h"

namespace soak {

namespace {

// From the finger to the anchor block of a lifted piece.
template <class Piece>
vm::Vec2 liftOffset(const Piece* piece) {
    vm::Vec2 offset = piece->getOffsetSize();
    // An offset of (0, 100) with the anchor at (-30, 20) gives (-30, 120); playPiece subtracts
    // this from a cell's centre to place the finger.
    if (piece->anchorElement) offset = offset + piece->anchorElement->getPosition();
    return offset;
}

// The blocks of a piece, from its anchor block (a lifted piece is drawn at
// full size, so node units are screen units).
template <class Element, class Piece>
std::vector<vm::Vec2> blocksFromAnchor(const Piece* piece) {
    std::vector<vm::Vec2> out;
    // With no anchor the list stays empty, which fittingCells takes as fitting nowhere.
    if (!piece->anchorElement) return out;
    const vm::Vec2 anchor = piece->anchorElement->getPosition();
    for (const vm::Node* child : piece->getChildren())
        if (dynamic_cast<const Element*>(child)) out.push_back(child->getPosition() - anchor);
    return out;
}

// Emptiness is tested first, so a bomb flag or colour left on an unfilled cell still reads as -1.
int cellColor(bool filled, bool bomb, int color) {
    if (!filled) return -1;
    return bomb ? 12 : color;
}

GameView squareView(SquareGameLayer* layer, const char* kind, const char* key) {
    GameView v;
    v.layer = layer;
    v.kind = kind;
    v.recordKey = key;
    v.score = layer->score;
    v.gameOver = layer->bGameOver;
    v.pieceHeld = layer->selectedNode != nullptr;
    v.guided = layer->guideRunning();
    for (auto* piece : layer->pendingNodes) {
        v.tray.push_back(piece);
        v.liftOffsets.push_back(liftOffset(piece));
        v.pieceBlocks.push_back(blocksFromAnchor<MosaroPendingElement>(piece));
    }
    // Slots are listed even when pendingNodes holds fewer pieces, so check a slot index against
    // the tray's lists before using it.
    for (int i = 0; i < SquareGameLayer::kTrayPieces; ++i) v.slots.push_back(layer->slotCentre(i));
    for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
        for (int c = 0; c < SquareGameLayer::kBoardSize; ++c) {
            const MosaroGameElement* cell = layer->board[r][c];
            // A null table entry still counts as an empty cell, which keeps cell (r, c) at index r
            // * kBoardSize + c.
            v.board.push_back({r, c, cell ? cellColor(cell->isFilled, cell->isBomb, cell->colorIndex) : -1});
            v.cellCentres.push_back(layer->getPointByRowCol(r, c));
        }
    if (layer->boardNode)
        for (vm::Node* child : layer->boardNode->getChildren())
            if (auto* cell = dynamic_cast<MosaroGameElement*>(child); cell && cell->isFilled)
                v.blocksOnBoard.push_back({cell->row, cell->col, cellColor(true, cell->isBomb, cell->colorIndex)});
    return v;
}

// Leaves guided at its default of false.
GameView hexView(MosaroGameLayer_Hex* layer) {
    GameView v;
    v.layer = layer;
    v.kind = "hex";
    v.recordKey = "hexmodematrixdata";
    v.score = layer->score;
    v.gameOver = layer->bGameOver;
    v.pieceHeld = layer->selectedNode != nullptr;
    for (auto* piece : layer->pendingNodes) {
        v.tray.push_back(piece);
        v.liftOffsets.push_back(liftOffset(piece));
        v.pieceBlocks.push_back(blocksFromAnchor<MosaroPendingElement_Hex>(piece));
    }
    for (int i = 0; i < MosaroGameLayer_Hex::kTrayPieces; ++i) v.slots.push_back(layer->slotCentre(i));
    for (int r = 0; r < MosaroGameLayer_Hex::kTableSize; ++r)
        for (int c = 0; c < MosaroGameLayer_Hex::kTableSize; ++c)
            if (const MosaroGameElement_Hex* cell = layer->board[r][c]) {
                v.board.push_back({r, c, cellColor(cell->isFilled, false, cell->colorIndex)});
                v.cellCentres.push_back(layer->getPointByRowCol(r, c));
            }
    if (layer->boardNode)
        for (vm::Node* child : layer->boardNode->getChildren())
            if (auto* cell = dynamic_cast<MosaroGameElement_Hex*>(child); cell && cell->isFilled)
                v.blocksOnBoard.push_back({cell->row, cell->col, cell->colorIndex});
    return v;
}

}  // namespace

std::vector<GameView> liveGames() {
    std::vector<GameView> games;
    // The cast gives null for an empty slot or another type, and that mode is then left out.
    if (auto* l = dynamic_cast<SquareGameLayer*>(gEnv->comboLayer.node())) games.push_back(squareView(l, "classic", "combomodematrixdata"));
    if (auto* l = dynamic_cast<SquareGameLayer*>(gEnv->rotateLayer.node())) games.push_back(squareView(l, "rotate", "rotatemodematrixdata"));
    if (auto* l = dynamic_cast<SquareGameLayer*>(gEnv->bombLayer.node())) games.push_back(squareView(l, "bomb", "bombmatrixdata"));
    if (auto* l = dynamic_cast<MosaroGameLayer_Hex*>(gEnv->hexLayer.node())) games.push_back(hexView(l));
    return games;
}

}  // namespace soak
