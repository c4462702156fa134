// MosaroPendingNode_Hex: a hex piece. Built from a shape record of the hex
// table, it rests in the tray, is dragged, finds where it would land on the
// hex board, marks the cells it would cover and slides onto the board when
// dropped. The fit rule itself (which board cell each box cell lands on,
// including the odd-row shift) comes from the node-free HexShape, so the
// pieces, the bot and the benchmarks agree.
// Depends on: engine Node and actions, MosaroPendingElement_Hex,
// MosaroPendingTile_Hex, hex/geometry (HexShape), HexBoardHooks.
#pragma once
#include "engine/scene/Node.h"
#include "hex/HexBoardHooks.h"
#include "hex/MosaroPendingElement_Hex.h"
#include "hex/geometry/HexShape.h"
#include "hex/shapes/MosaroPendingTile_Hex.h"

class MosaroPendingNode_Hex : public vm::Node {
public:
    // Local z-order of the piece's cells; nothing else in the node uses it.
    static constexpr int kCellZOrder = 1;

    VM_CREATE_FUNC(MosaroPendingNode_Hex)
    bool init() override;

    // Lays out one element per cell of `tile`; nothing without a tile.
    void configData();
    int getScore() const { return cellCount; }
    // Local position of box cell (row, col).
    static vm::Vec2 getPointByRowCol(int row, int col);
    // Where the piece is drawn relative to the touch point while dragged.
    vm::Vec2 getOffsetSize() const;
    // Subtracted from a slot centre to centre the piece in the slot.
    vm::Vec2 getOrginPos() const;
    // The colour of the piece (its shape's group), or -1 without a shape.
    int colorIndex() const { return tile ? tile->group : -1; }

    // Matching against the live hex layer's board.
    bool matchTileByRowAndCol(int row, int col);
    bool matchTiles();
    bool noMatchTiles();
    vm::Vec2 getMatchPos();
    void moveToMatch();
    // The same against a given board (null: fits nowhere).
    bool matchTileByRowAndCol(IHexBoard* board, int row, int col);
    bool matchTiles(IHexBoard* board);
    bool noMatchTiles(IHexBoard* board);
    vm::Vec2 getMatchPos(IHexBoard* board);
    void moveToMatch(IHexBoard* board);

    void touchDownEvent();
    void touchUpEvent();
    // The world centre of the anchor cell (the point that snaps to the board).
    vm::Vec2 anchorWorldCentre() const;
    const velmora::hex::HexShape& plainShape() const { return shape; }

    MosaroPendingTile_Hex* tile = nullptr;  // shared with the shape table; not owned
    vm::Vec2 homePos{};
    vm::Rect slotRect{};
    vm::Vec2 cellOrigin{-160.0f, 103.5f};
    vm::Size pieceSize{};
    int anchorRow = 0;
    int anchorCol = 0;
    MosaroPendingElement_Hex* anchorElement = nullptr;
    int matchRow = 0;
    int matchCol = 0;
    int rowSpan = 0;
    int colSpan = 0;
    int maxCol = 0;
    int minX = 10000;
    int maxX = -10000;
    int cellCount = 0;

private:
    void scaleCells(float scale);
    bool noMatchTilesTryingEachCell(IHexBoard* board);
    velmora::hex::HexShape shape;
};
