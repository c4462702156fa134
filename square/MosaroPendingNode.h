// MosaroPendingNode: a piece waiting in the tray. Lays out one block element
// per block of its shape, answers the geometry the layers need (tray place,
// drag offset) and matches itself onto a square board: the test at a board
// position, the landing preview, fit-anywhere, snap-into-place and the
// score-popup point. Each of those is written once against ISquareBoard; the
// classic (combo), bomb and rotate members only choose the live layer.
// Depends on: engine Node and actions, MosaroPendingElement, MosaroPendingTile,
// square/SquareBoard.h, core GlobalEnv.
#pragma once
#include <array>
#include <vector>

#include "engine/scene/Node.h"
#include "square/MosaroPendingElement.h"
#include "square/SquareBoard.h"
#include "square/shapes/MosaroPendingTile.h"
#include "square/rules/SquareShape.h"

class MosaroPendingNode : public vm::Node {
public:
    static constexpr int kMatrixSize = MosaroPendingTile::kSize;
    static constexpr float kPitch = 70.0f;
    static constexpr float kDefaultTrayScale = 0.55f;

    VM_CREATE_FUNC(MosaroPendingNode)
    bool init() override;
    ~MosaroPendingNode() override;

    // Gives the node its shape; with `owns` the node deletes it when destroyed.
    void setTile(MosaroPendingTile* shape, bool owns = false);
    MosaroPendingTile* getTile() const { return tile; }

    // Lays out the blocks of `tile` (nothing without a tile).
    void configData();
    // A quarter turn clockwise, laid out again. A node still holding a table
    // entry first takes a private copy, so the table never turns.
    void reConfigData();
    // Local position of matrix cell (r, c).
    vm::Vec2 getPointByRowCol(int r, int c) const;
    // Tray position for that scale; remembers the scale.
    vm::Vec2 getCalcPos(float scale);
    // Moves the node to the tray position for that scale.
    void reCalcPosition(float scale);
    // Where the piece is drawn relative to the touch point while dragged.
    vm::Vec2 getOffsetSize() const;
    vm::Vec2 getOrginPos() const { return vm::Vec2(0, 0); }
    int getScore() const { return cellCount; }
    void touchDownEvent();
    void touchUpEvent();
    // Appends the world positions of all blocks (row-major).
    void getAllValidPos(std::vector<vm::Vec2>& list) const;
    MosaroPendingElement* elementAt(int r, int c) const;
    // The shape as the plain rules see it (same anchor and block offsets),
    // kept from the last layout (built when the piece gets its tile and on a turn).
    const velmora::square::SquareShape& plainShape() const { return shape; }

    // The match operations against a given board (null board: nothing fits).
    bool matchTileByRowAndCol(ISquareBoard* board, int row, int col);
    bool matchTiles(ISquareBoard* board);
    bool noMatchTiles(ISquareBoard* board);
    void moveToMatch(ISquareBoard* board);
    vm::Vec2 getMatchPos(ISquareBoard* board);

    // Classic layer.
    bool comboMatchTileByRowAndCol(int row, int col);
    bool comboMatchTiles();
    bool comboNoMatchTiles();
    void comboMoveToMatch();
    vm::Vec2 comboGetMatchPos();
    // Bomb layer.
    bool bombMatchTileByRowAndCol(int row, int col);
    bool bombMatchTiles();
    bool bombNoMatchTiles();
    void bombMoveToMatch();
    vm::Vec2 bombGetMatchPos();
    // Rotate layer.
    bool rotateMatchTileByRowAndCol(int row, int col);
    bool rotateMatchTiles();
    bool rotateNoMatchTiles();
    void rotateMoveToMatch();
    vm::Vec2 rotateGetMatchPos();

    MosaroPendingTile* tile = nullptr;
    bool ownsTile = false;
    std::array<MosaroPendingElement*, kMatrixSize * kMatrixSize> elements{};
    MosaroPendingElement* anchorElement = nullptr;
    int anchorRow = 0;
    int anchorCol = 0;
    int matchRow = 0;
    int matchCol = 0;
    int cellCount = 0;
    vm::Vec2 cellOrigin{-140.0f, 140.0f};
    int rowSpan = 0;
    int colSpan = 0;
    int rows = 1;
    int cols = 1;
    vm::Size pieceSize{};
    vm::Vec2 boxCenter{};
    vm::Vec2 homePos{};
    vm::Rect slotRect{};
    float trayScale = kDefaultTrayScale;

private:
    velmora::square::SquareShape shape;

    void clearLayout();
    void scaleBlocks(float scale);
    // World position of the anchor block's centre.
    vm::Vec2 anchorWorldCentre() const;
};
