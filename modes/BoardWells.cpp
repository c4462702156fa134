// BoardWells: see BoardWells.h.
#include "modes/BoardWells.h"

// Keeps the grid size and a lookup, then asks that lookup for every cell again on each draw, so a
// replaced cell needs no registering here. Cells that are absent, detached or hidden are skipped.
bool BoardWells::init(int rows, int cols, CellAt cellAt) {
    rows_ = rows;
    cols_ = cols;
    cellAt_ = std::move(cellAt);
    return true;
}

void BoardWells::draw(vm::DrawContext& ctx, const vm::AffineTransform&, uint8_t, const vm::Color3B&) {
    if (!cellAt_) return;
    for (int r = 0; r < rows_; ++r)
        for (int c = 0; c < cols_; ++c) {
            vm::Node* cell = cellAt_(r, c);
            if (!cell || !cell->getParent() || !cell->isVisibleInTree()) continue;
            cell->setSelfDrawnElsewhere(true);
            cell->draw(ctx, cell->getNodeToWorldTransform(), cell->getDisplayedOpacity(), cell->getDisplayedColor());
        }
}
