// HexOccupancy: the hex game screen's board as plain rule data.
#pragma once
#include "hex/geometry/HexBoard.h"

class MosaroGameLayer_Hex;

namespace velmora::hex {
// Filled where a board cell holds a block.
HexBoard occupancyOf(const MosaroGameLayer_Hex& layer);
}  // namespace velmora::hex
