// SquareGuide: what a square game screen asks of the tutorial overlay that
// runs on it. The overlay knows the current step (its board, its tray and
// the cells a drop must cover) and its own highlights; the screen asks
// nothing else of it.
// Depends on: core SavedRecords (the tray pair).
#pragma once
#include <cstdint>

#include "core/SavedRecords.h"

class ISquareGuide {
public:
    virtual ~ISquareGuide() = default;
    // True when (row, col) is one of the cells the current step asks for.
    virtual bool isInGuideTargetBlock(int row, int col) = 0;
    virtual void RemoveAllHighLights() = 0;
    virtual void RemoveAllBottomMask() = 0;
    virtual void loadBottomMask() = 0;
    virtual void showGuideSuccessLayer() = 0;
    // The current step: 100 cell colours in row-major order (-1 empty) and
    // the three tray pairs. Null when there is no step to load.
    virtual const int32_t* stepBoard() const = 0;
    virtual const STrayPair* stepTray() const = 0;
};
