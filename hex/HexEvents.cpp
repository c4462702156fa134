/*
 * Turns live cells and pieces into plain event records: filled cells become a flat colour array,
 * marked cells the landing list, and pieces an id with cell offsets. The two reporting functions
 * first ask whether anyone listens, then read the board as it stands at the moment of the call.
 */
#include "hex/HexEvents.h"

#include "hex/HexBoardHooks.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/shapes/MosaroPendingTile_Hex.h"

namespace hexevents {
namespace {

constexpr int kTable = 10;

// A null piece, or one without a tile, yields a default PieceId instead of failing.
gameevents::PieceId pieceIdOf(const MosaroPendingNode_Hex* piece) {
    const MosaroPendingTile_Hex* tile = piece ? piece->tile : nullptr;
    return tile ? gameevents::PieceId{tile->group, tile->index} : gameevents::PieceId{};
}

}  // namespace

gameevents::BoardCells boardOf(const IHexBoard& board) {
    gameevents::BoardCells cells;
    // Starting from -1 means absent and empty cells need no further handling; a filled cell at row
    // 4, column 5 lands in entry 4 * 10 + 5 = 45.
    cells.fill(-1);
    for (int r = 0; r < kTable; ++r)
        for (int c = 0; c < kTable; ++c)
            if (const MosaroGameElement_Hex* cell = board.cellAt(r, c); cell && cell->isFilled)
                cells[static_cast<size_t>(r * kTable + c)] = cell->colorIndex;
    return cells;
}

gameevents::TrayPiece trayPieceOf(const MosaroPendingNode_Hex& piece) {
    gameevents::TrayPiece entry{pieceIdOf(&piece), {}};
    const velmora::hex::HexShape& shape = piece.plainShape();
    for (int i = 0; i < shape.cellCount(); ++i) {
        // The false argument asks for the even-row form, as neighbouring hex rows are shifted
        // against each other.
        const velmora::hex::HexOffset o = shape.offset(i, false);
        entry.cells.push_back({o.dr, o.dc});
    }
    return entry;
}

void dropping(const IHexBoard& board, const MosaroPendingNode_Hex* piece) {
    if (!gameevents::active()) return;
    gameevents::DropEvent event;
    event.mode = kHexMode;
    event.piece = pieceIdOf(piece);
    event.board = boardOf(board);
    for (int r = 0; r < kTable; ++r)
        for (int c = 0; c < kTable; ++c)
            if (const MosaroGameElement_Hex* cell = board.cellAt(r, c); cell && cell->isMarked)
                event.cells.push_back({r, c});
    gameevents::drop(event);
}

void gameOver(const IHexBoard& board, int score, int best, const std::vector<MosaroPendingNode_Hex*>& tray) {
    if (!gameevents::active()) return;
    gameevents::GameOverEvent event;
    event.mode = kHexMode;
    event.score = score;
    event.best = best;
    event.board = boardOf(board);
    // Null tray entries are skipped, so positions in event.tray can differ from slots in the tray.
    for (const MosaroPendingNode_Hex* piece : tray)
        if (piece) event.tray.push_back(trayPieceOf(*piece));
    gameevents::gameOver(event);
}

}  // namespace hexevents
