// MosaroPendingNode: block layout, turning, tray geometry, drag offset and
// the pick-up feedback. The board matching is in MosaroPendingNode_Match.cpp.
#include "square/MosaroPendingNode.h"

#include <algorithm>
#include <limits>
#include <new>

#include "engine/actions/Actions.h"

namespace {

constexpr int kBlockZ = 1;
constexpr float kTouchScaleTime = 0.1f;
constexpr float kPickedBlockScale = 0.8f;

// How far left of the finger a dragged piece sits, by its width in blocks.
double dragShiftX(int cols) {
    switch (cols) {
        case 1: return 0.36;
        case 2: return 0.26;
        case 3: return 0.12;
        default: return 0.1;
    }
}

// How far above the finger it sits, by its height in blocks: flat pieces
// float higher so the finger does not hide them.
double dragLiftY(int rows) {
    switch (rows) {
        case 1: return 2.0;
        case 2: return 1.0;
        case 3: return 0.86;
        case 4: return 0.76;
        default: return 0.7;
    }
}

}  // namespace

bool MosaroPendingNode::init() {
    if (!vm::Node::init()) return false;
    setAnchorPoint(vm::Vec2(0.5f, 0.5f));
    return true;
}

MosaroPendingNode::~MosaroPendingNode() {
    if (ownsTile) delete tile;
}

void MosaroPendingNode::setTile(MosaroPendingTile* shape, bool owns) {
    if (ownsTile && tile != shape) delete tile;
    tile = shape;
    ownsTile = owns && shape != nullptr;
}

vm::Vec2 MosaroPendingNode::getPointByRowCol(int r, int c) const {
    return {cellOrigin.x + static_cast<float>(c) * kPitch, cellOrigin.y - static_cast<float>(r) * kPitch};
}

MosaroPendingElement* MosaroPendingNode::elementAt(int r, int c) const {
    if (r < 0 || r >= kMatrixSize || c < 0 || c >= kMatrixSize) return nullptr;
    return elements[static_cast<size_t>(r * kMatrixSize + c)];
}

void MosaroPendingNode::clearLayout() {
    const auto& kids = getChildren();
    for (MosaroPendingElement*& e : elements) {
        if (e && std::find(kids.begin(), kids.end(), e) != kids.end()) removeChild(e);
        e = nullptr;
    }
    anchorElement = nullptr;
}

void MosaroPendingNode::configData() {
    if (!tile) return;
    // A second layout replaces the first instead of stacking on it.
    clearLayout();
    shape = velmora::square::SquareShape::fromMatrix(tile->matrix);
    cellCount = 0;
    cellOrigin = vm::Vec2(-140.0f, 140.0f);

    constexpr float inf = std::numeric_limits<float>::infinity();
    float left = inf, right = -inf, bottom = inf, top = -inf;
    int firstCol = kMatrixSize, lastCol = -1, lastRow = 0;
    const float half = kPitch * 0.5f;
    // Rows top down, columns right to left: the first block met (the
    // rightmost of the top block row) becomes the anchor.
    for (int r = 0; r < kMatrixSize; ++r) {
        for (int c = kMatrixSize - 1; c >= 0; --c) {
            if (tile->matrix[r][c] <= 0) continue;
            MosaroPendingElement* element = MosaroPendingElement::create(r, c);
            if (!element) continue;
            const vm::Vec2 p = getPointByRowCol(r, c);
            element->setPosition(p);
            element->setMyColor(tile->group);
            element->setAnchorPoint(vm::Vec2(0.5f, 0.5f));
            addChild(element, kBlockZ);
            elements[static_cast<size_t>(r * kMatrixSize + c)] = element;
            if (!anchorElement) {
                anchorElement = element;
                anchorRow = r;
                anchorCol = c;
            }
            left = std::min(left, p.x - half);
            right = std::max(right, p.x + half);
            bottom = std::min(bottom, p.y - half);
            top = std::max(top, p.y + half);
            firstCol = std::min(firstCol, c);
            lastCol = std::max(lastCol, c);
            lastRow = r;
            ++cellCount;
        }
    }
    if (!anchorElement) {
        rowSpan = colSpan = 0;
        rows = cols = 1;
        pieceSize = vm::Size(kPitch, kPitch);
        boxCenter = vm::Vec2(0, 0);
        return;
    }
    rowSpan = lastRow - anchorRow;
    colSpan = lastCol - firstCol;
    rows = rowSpan + 1;
    cols = colSpan + 1;
    pieceSize = vm::Size(static_cast<float>(cols) * kPitch, static_cast<float>(rows) * kPitch);
    boxCenter = vm::Vec2((left + right) * 0.5f, (bottom + top) * 0.5f);
}

void MosaroPendingNode::reConfigData() {
    if (!tile) return;
    // Turning must never reach the shared shape table: a piece that still
    // points into it takes a private copy first.
    if (!ownsTile) {
        auto* copy = new (std::nothrow) MosaroPendingTile();
        if (!copy) return;
        copy->cloneData(*tile);
        tile = copy;
        ownsTile = true;
    }
    removeAllChildren();
    elements.fill(nullptr);
    anchorElement = nullptr;
    tile->rotate_90_degree();
    configData();
}

vm::Vec2 MosaroPendingNode::getCalcPos(float scale) {
    trayScale = scale;
    return homePos - boxCenter * scale;
}

void MosaroPendingNode::reCalcPosition(float scale) { setPosition(homePos - boxCenter * scale); }

vm::Vec2 MosaroPendingNode::getOffsetSize() const {
    const auto dx = static_cast<float>(-static_cast<double>(pieceSize.width) * dragShiftX(cols));
    const auto dy = static_cast<float>(static_cast<double>(pieceSize.height) * dragLiftY(rows));
    return vm::Vec2(dx, dy) - boxCenter * trayScale;
}

void MosaroPendingNode::scaleBlocks(float scale) {
    for (vm::Node* child : getChildren()) {
        if (child->getLocalZOrder() != kBlockZ) continue;
        child->stopAllActions();
        child->runAction(vm::ScaleTo::create(kTouchScaleTime, scale));
    }
}

void MosaroPendingNode::touchDownEvent() { scaleBlocks(kPickedBlockScale); }
void MosaroPendingNode::touchUpEvent() { scaleBlocks(1.0f); }

void MosaroPendingNode::getAllValidPos(std::vector<vm::Vec2>& list) const {
    if (!tile) return;
    for (int r = 0; r < kMatrixSize; ++r) {
        for (int c = 0; c < kMatrixSize; ++c) {
            const MosaroPendingElement* e = elementAt(r, c);
            if (tile->matrix[r][c] > 0 && e) list.push_back(convertToWorldSpace(e->getPosition()));
        }
    }
}
