// BoardWells: the empty wells of a square board drawn together, under every
// block and shadow, so the board's panel and its wells make one still layer
// (drawn off-screen once, then one quad) while the blocks change on top.
// Each cell keeps its node (touch, actions, its block and shadow children)
// but no longer draws its own well picture; this node draws it, with the
// cell's own transform, opacity and tint, so a cell that moves or fades
// (dropping in, the game-over fade) takes its well along.
#pragma once
#include <functional>

#include "engine/scene/Node.h"

class BoardWells : public vm::Node {
public:
    // `cellAt(row, col)`: the cell on the board there, or null.
    using CellAt = std::function<vm::Node*(int row, int col)>;
    static BoardWells* create(int rows, int cols, CellAt cellAt) {
        return vm::makeObject<BoardWells>(rows, cols, std::move(cellAt));
    }
    using vm::Node::init;
    bool init(int rows, int cols, CellAt cellAt);
    void draw(vm::DrawContext& ctx, const vm::AffineTransform& world, uint8_t opacity, const vm::Color3B& color) override;

private:
    int rows_ = 0, cols_ = 0;
    CellAt cellAt_;
};
