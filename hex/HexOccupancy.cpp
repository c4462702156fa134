// HexOccupancy: see HexOccupancy.h.
#include "hex/HexOccupancy.h"

#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/geometry/HexTileMatrix.h"

namespace velmora::hex {

// Reads isFilled alone, so cells merely marked by the landing preview count as free. The null test
// comes first because table entries without a cell are null.
HexBoard occupancyOf(const MosaroGameLayer_Hex& layer) {
    HexBoard b;
    for (int r = 0; r < kGridSize; ++r)
        for (int c = 0; c < kGridSize; ++c)
            if (const MosaroGameElement_Hex* cell = layer.board[r][c]; cell && cell->isFilled && isHexCell(r, c))
                b.filled.set(hexBit(r, c));
    return b;
}

}  // namespace velmora::hex
