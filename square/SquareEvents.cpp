/*
 * Turns live board cells and tray pieces into plain event records and hands them to gameevents.
 * The drop and game-over reports share one board snapshot and one piece id helper, and they test
 * for a listener first, so the two scans of 100 cells cost nothing when nobody listens.
 */
#include "square/SquareEvents.h"

#include "square/MosaroGameElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareShape.h"

namespace squareevents {
namespace {

constexpr int kSide = 10;
constexpr int kBombValue = 12;

gameevents::PieceId pieceIdOf(const MosaroPendingNode* piece) {
    // A null piece or one without a tile gives a default PieceId.
    const MosaroPendingTile* tile = piece ? piece->getTile() : nullptr;
    return tile ? gameevents::PieceId{tile->group, tile->index} : gameevents::PieceId{};
}

}  // namespace

gameevents::BoardCells boardOf(const ISquareBoard& board) {
    gameevents::BoardCells cells;
    // Missing cells and unfilled ones both keep this -1.
    cells.fill(-1);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c) {
            const MosaroGameElement* cell = board.cellAt(r, c);
            if (!cell || !cell->isFilled) continue;
            // Row-major index: row 3, column 4 is entry 34. The bomb test comes first, so a bomb's
            // colorIndex is not recorded.
            cells[static_cast<size_t>(r * kSide + c)] = cell->isBomb ? kBombValue : cell->colorIndex;
        }
    return cells;
}

gameevents::TrayPiece trayPieceOf(const MosaroPendingNode& piece) {
    gameevents::TrayPiece entry{pieceIdOf(&piece), {}};
    for (const velmora::square::CellOffset& o : piece.plainShape()) entry.cells.push_back({o.dr, o.dc});
    return entry;
}

void dropping(const ISquareBoard& board, int mode, const MosaroPendingNode* piece) {
    if (!gameevents::active()) return;
    gameevents::DropEvent event;
    event.mode = mode;
    event.piece = pieceIdOf(piece);
    // Marked cells that are not yet filled read as -1 here, so this is the board before the drop.
    event.board = boardOf(board);
    for (int r = 0; r < kSide; ++r)
        for (int c = 0; c < kSide; ++c)
            if (const MosaroGameElement* cell = board.cellAt(r, c); cell && cell->isMarked) event.cells.push_back({r, c});
    gameevents::drop(event);
}

void clearing(int mode, const std::vector<std::vector<MosaroGameElement*>>& lines) {
    gameevents::clearLines(mode, lines);
}

void fell(int mode, const gameevents::BoardCells& after) {
    if (!gameevents::active()) return;
    gameevents::gravity(gameevents::GravityEvent{mode, after});
}

void gameOver(const ISquareBoard& board, int mode, int score, int best, const std::vector<MosaroPendingNode*>& tray) {
    if (!gameevents::active()) return;
    gameevents::GameOverEvent event;
    event.mode = mode;
    event.score = score;
    event.best = best;
    event.board = boardOf(board);
    // Null entries are skipped, so positions can shift: a tray of piece, null, piece yields two
    // entries.
    for (const MosaroPendingNode* piece : tray)
        if (piece) event.tray.push_back(trayPieceOf(*piece));
    gameevents::gameOver(event);
}

}  // namespace squareevents
