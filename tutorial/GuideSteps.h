// GuideSteps: the records of the scripted tutorial steps and the table of
// the two steps the tutorial plays.
// Depends on: core SavedRecords (the tray pair), engine geometry.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/SavedRecords.h"
#include "engine/base/Geometry.h"

// One board cell (row 0 at the top, column 0 at the left).
struct STargetBlock {
    int32_t row = 0;
    int32_t col = 0;
    bool operator==(const STargetBlock&) const = default;
};

struct SGuideStep {
    static constexpr int kCells = 100;
    // Tray slot of the piece to drag; any other value names no slot.
    static constexpr int32_t kMiddleSlot = 1;
    static constexpr int32_t kLeftSlot = 2;
    static constexpr int32_t kRightSlot = 3;
    // Corner of the hand's cell where its movement ends; any other value
    // (kNoCorner, for one) means the cell centre.
    static constexpr int32_t kNoCorner = -1;

    int32_t guidedSlot = 0;
    bool done = false;
    std::string actionName;  // the "guide.json" action showing this step's hint
    std::vector<STargetBlock> targets;
    int32_t handRow = 0;
    int32_t handCol = 0;
    int32_t handCorner = kNoCorner;
    std::array<int32_t, kCells> board;  // row-major, -1 empty, else a colour index
    int32_t reserved = 0;
    // Shapes of the tray, in the order left, middle, right.
    std::array<STrayPair, 3> tray{};

    SGuideStep() { board.fill(-1); }

    bool isTarget(int row, int col) const;
};

// Offset of a hand corner from its cell's centre (x right, y up; half a
// 70-unit cell); zero for a value that names no corner.
vm::Vec2 guideCornerOffset(int32_t corner);

// The tutorial's steps, in playing order.
std::vector<SGuideStep> tutorialSteps();
