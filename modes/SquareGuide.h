// SquareGuide: what a square game screen asks of the tutorial overlay that
// runs on it, under the name the screens use. The contract itself lives with
// the tutorial, below the screens.
// Depends on: tutorial GuideContracts.
#pragma once
#include "tutorial/GuideContracts.h"

using ISquareGuide = IGuideOverlay;
