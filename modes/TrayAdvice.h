// TrayAdvice: the drop advisor's choice for the tray and board a game
// screen shows now (the autoplay plays it, the hint shows it), and the
// board cells that drop would fill. Nothing when no tray piece fits.
#pragma once
#include <optional>
#include <utility>
#include <vector>

#include "square/rules/DropLookAhead.h"

class SquareGameLayer;
class MosaroGameLayer_Hex;

namespace trayadvice {

using velmora::advice::AdvisedDrop;
using Cells = std::vector<std::pair<int, int>>;  // (row, col)

std::optional<AdvisedDrop> adviceFor(SquareGameLayer& layer);
std::optional<AdvisedDrop> adviceFor(MosaroGameLayer_Hex& layer);
Cells cellsOf(const SquareGameLayer& layer, const AdvisedDrop& drop);
Cells cellsOf(const MosaroGameLayer_Hex& layer, const AdvisedDrop& drop);

}  // namespace trayadvice
