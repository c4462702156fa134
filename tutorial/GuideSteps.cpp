// GuideSteps: the two scripted steps. Step 1 leaves a five-cell gap in
// column 5 under five filled rows for the vertical bar of five; step 2
// leaves a 2 x 2 hole where two filled rows cross two filled columns, for
// the square.
#include "tutorial/GuideSteps.h"

#include <algorithm>

namespace {

constexpr float kHalfCell = 35.0f;

void fillRow(SGuideStep& step, int row, int color, int gapCol) {
    for (int c = 0; c < 10; ++c)
        if (c != gapCol) step.board[static_cast<size_t>(row * 10 + c)] = color;
}

SGuideStep firstStep() {
    SGuideStep step;
    step.guidedSlot = SGuideStep::kMiddleSlot;
    step.actionName = "guideanim";
    for (int r = 5; r <= 9; ++r) step.targets.push_back({r, 5});
    step.handRow = 6;
    step.handCol = 5;
    step.handCorner = SGuideStep::kNoCorner;  // the fingertip rests on the cell centre
    const int colors[] = {3, 3, 2, 6, 7};      // rows 5 to 9
    for (int i = 0; i < 5; ++i) fillRow(step, 5 + i, colors[i], 5);
    step.tray = {STrayPair{4, 0}, STrayPair{4, 1}, STrayPair{3, 6}};  // the right pair names no shape: a random piece
    return step;
}

SGuideStep secondStep() {
    SGuideStep step;
    step.guidedSlot = SGuideStep::kMiddleSlot;
    step.actionName = "wenzianim";
    step.targets = {{4, 4}, {4, 5}, {5, 4}, {5, 5}};
    step.handRow = 4;
    step.handCol = 4;
    step.handCorner = 3;
    for (int r = 0; r < 10; ++r) {
        if (r == 4 || r == 5) continue;
        step.board[static_cast<size_t>(r * 10 + 4)] = 8;
        step.board[static_cast<size_t>(r * 10 + 5)] = 3;
    }
    for (int c = 0; c < 10; ++c) {
        if (c == 4 || c == 5) continue;
        step.board[static_cast<size_t>(40 + c)] = 0;
        step.board[static_cast<size_t>(50 + c)] = 2;
    }
    step.tray = {STrayPair{3, 0}, STrayPair{6, 0}, STrayPair{8, 0}};
    return step;
}

}  // namespace

bool SGuideStep::isTarget(int row, int col) const {
    return std::find(targets.begin(), targets.end(), STargetBlock{row, col}) != targets.end();
}

vm::Vec2 guideCornerOffset(int32_t corner) {
    switch (corner) {
        case 0: return {-kHalfCell, kHalfCell};
        case 1: return {kHalfCell, kHalfCell};
        case 2: return {-kHalfCell, -kHalfCell};
        case 3: return {kHalfCell, -kHalfCell};
        default: return {};
    }
}

std::vector<SGuideStep> tutorialSteps() { return {firstStep(), secondStep()}; }
