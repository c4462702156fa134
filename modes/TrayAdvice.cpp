// TrayAdvice: the square screens' half; the hex one is hex/HexTrayAdvice.cpp.
#include "modes/TrayAdvice.h"

#include "modes/SquareGameLayer.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareAdvisor.h"

namespace trayadvice {

namespace sq = velmora::square;

// Copies the tray's shapes and the board's occupancy for the drop advisor, and converts a chosen
// drop back into board cells.
std::optional<AdvisedDrop> adviceFor(SquareGameLayer& layer) {
    std::vector<sq::SquareShape> shapes;
    for (const MosaroPendingNode* piece : layer.pendingNodes) shapes.push_back(piece->plainShape());
    std::vector<const sq::SquareShape*> tray;
    // Pointers are taken only after shapes is complete, because growing the vector could move its
    // elements and leave them dangling.
    for (const sq::SquareShape& s : shapes) tray.push_back(&s);
    const AdvisedDrop drop = sq::adviseDrop(sq::occupancyOf(layer), tray);
    if (!drop.found()) return std::nullopt;
    return drop;
}

Cells cellsOf(const SquareGameLayer& layer, const AdvisedDrop& drop) {
    Cells cells;
    // An advice whose slot is no longer in the tray yields no cells.
    if (drop.slot < 0 || static_cast<size_t>(drop.slot) >= layer.pendingNodes.size()) return cells;
    layer.pendingNodes[static_cast<size_t>(drop.slot)]->plainShape().cellsAt(drop.row, drop.col).forEach([&](int bit) {
        // On a board 10 wide, bit 23 becomes row 2, column 3.
        cells.emplace_back(bit / sq::kBoardSize, bit % sq::kBoardSize);
    });
    return cells;
}

}  // namespace trayadvice
