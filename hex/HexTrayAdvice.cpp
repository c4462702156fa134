// TrayAdvice: the hex screen's half (declared in modes/TrayAdvice.h).
#include "hex/HexOccupancy.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexAdvisor.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/TrayAdvice.h"

namespace trayadvice {

namespace hx = velmora::hex;

// Shapes are passed in pendingNodes order, which lets cellsOf use drop.slot as an index into the
// same tray. Each piece is dereferenced, so the tray must hold no null.
std::optional<AdvisedDrop> adviceFor(MosaroGameLayer_Hex& layer) {
    std::vector<const hx::HexShape*> tray;
    for (const MosaroPendingNode_Hex* piece : layer.pendingNodes) tray.push_back(&piece->plainShape());
    const AdvisedDrop drop = hx::adviseDrop(hx::occupancyOf(layer), tray);
    if (!drop.found()) return std::nullopt;
    return drop;
}

Cells cellsOf(const MosaroGameLayer_Hex& layer, const AdvisedDrop& drop) {
    Cells cells;
    // A slot outside the present tray, for example 2 when two pieces are left, gives an empty
    // list.
    if (drop.slot < 0 || static_cast<size_t>(drop.slot) >= layer.pendingNodes.size()) return cells;
    layer.pendingNodes[static_cast<size_t>(drop.slot)]->plainShape().cellsAt(drop.row, drop.col).forEach([&](int bit) {
        // A bit number is row * kGridSize + column, so division gives the row and the remainder
        // the column.
        cells.emplace_back(bit / hx::kGridSize, bit % hx::kGridSize);
    });
    return cells;
}

}  // namespace trayadvice
