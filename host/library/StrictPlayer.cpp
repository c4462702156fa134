// StrictPlayer: see StrictPlayer.h.
#include "host/library/StrictPlayer.h"

#include <vector>

#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/ui/Button.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexFit.h"
#include "host/library/AutoplayScreen.h"
#include "modes/SquareGameLayer.h"
#include "modes/SquareGuide.h"
#include "screens/MosaroOverLayer.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareFit.h"
#include "tutorial/GuideLayer.h"

namespace strictassets {

namespace {

namespace sq = velmora::square;
namespace hx = velmora::hex;

constexpr int kTouchId = 79;
constexpr int kDragMoves = 6;
// Both waits are counted in frames, and the count starts only after the last queued touch has been
// sent.
constexpr int kAfterDrop = 12;
constexpr int kAfterTap = 20;

// `slot` indexes the layer's pendingNodes, and `row` and `col` are the board cell for the shape's
// anchor. A choice holds only while the tray and board stay as they were, so planDrop builds the
// list afresh each time.
struct Choice {
    int slot;
    int row;
    int col;
};

void send(int phase, vm::Vec2 at) {
    vm::TouchDispatcher& touches = vm::Director::getInstance()->getTouchDispatcher();
    if (phase == 0) touches.touchBegan(kTouchId, at);
    else if (phase == 1) touches.touchMoved(kTouchId, at);
    else touches.touchEnded(kTouchId, at);
}

// The finger position that lands the piece's anchor on `boardPoint` (the
// lifted piece keeps its offset from the finger), and its tray slot's centre.
template <class Piece>
vm::Vec2 fingerFor(vm::Node* layer, const Piece* piece, vm::Vec2 boardPoint) {
    // The anchor element sits at the finger position plus this lift, so subtracting the lift from
    // the board point gives the finger's place. With the board point at (100, 300) and a lift of
    // (10, 80), the finger goes to (90, 220), in layer units before the conversion to world space.
    vm::Vec2 lift = piece->getOffsetSize();
    if (piece->anchorElement) lift = lift + piece->anchorElement->getPosition();
    return layer->convertToWorldSpace(boardPoint - lift);
}
template <class Piece>
vm::Vec2 slotOf(vm::Node* layer, const Piece* piece) {
    const vm::Rect& r = piece->slotRect;
    return layer->convertToWorldSpace(r.origin + vm::Vec2(r.size.width / 2, r.size.height / 2));
}

// While the tutorial runs, only the drop that covers the step's target
// cells exactly is taken (the tutorial refuses the others).
bool onGuideTargets(const SquareGameLayer& l, const sq::SquareShape& shape, int row, int col) {
    if (!l.guideLayer) return true;
    sq::BoardMask targets{};
    for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
        for (int c = 0; c < SquareGameLayer::kBoardSize; ++c)
            if (l.guideLayer->isInGuideTargetBlock(r, c)) targets.set(sq::cellBit(r, c));
    // Equality, not overlap: a shape that covers only part of the targets, or spills over them, is
    // turned down.
    return shape.cellsAt(row, col) == targets;
}

// The tutorial passes on only touches that start on its guided slot, and
// none between a step's accepted drop and the next step: whatever the
// screen dealt into the other slots, only the guided piece is a choice.
bool guideTakes(const SquareGameLayer& l, const MosaroPendingNode& piece) {
    if (!l.guideLayer) return true;
    const auto* overlay = dynamic_cast<const GuideLayer*>(l.guideLayer);
    if (!overlay) return true;
    if (!overlay->isForwarding()) return false;
    const vm::Vec2 centre(piece.slotRect.midX(), piece.slotRect.midY());
    for (const vm::Rect& allowed : overlay->allowedRects())
        if (allowed.containsPoint(centre)) return true;
    return false;
}

std::vector<Choice> squareChoices(const SquareGameLayer& l) {
    std::vector<Choice> all;
    const sq::SquareBoard board = sq::occupancyOf(l);
    for (size_t i = 0; i < l.pendingNodes.size(); ++i) {
        if (!guideTakes(l, *l.pendingNodes[i])) continue;
        const sq::SquareShape shape = l.pendingNodes[i]->plainShape();
        const sq::BoardMask anchors = sq::fitAnchors(board, shape);
        for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
            for (int c = 0; c < SquareGameLayer::kBoardSize; ++c)
                if (anchors.test(r, c) && onGuideTargets(l, shape, r, c)) all.push_back({static_cast<int>(i), r, c});
    }
    return all;
}

std::vector<Choice> hexChoices(const MosaroGameLayer_Hex& l) {
    hx::HexBoard board;
    // The grid is a full square array, so null entries and cells outside the hexagon are passed
    // over before the filled bits are set.
    for (int r = 0; r < hx::kGridSize; ++r)
        for (int c = 0; c < hx::kGridSize; ++c)
            if (const MosaroGameElement_Hex* cell = l.board[r][c]; cell && cell->isFilled && hx::isHexCell(r, c))
                board.filled.set(hx::hexBit(r, c));
    std::vector<Choice> all;
    for (size_t i = 0; i < l.pendingNodes.size(); ++i) {
        const hx::HexMask anchors = hx::fitAnchors(board, l.pendingNodes[i]->plainShape());
        for (int r = 0; r < hx::kGridSize; ++r)
            for (int c = 0; c < hx::kGridSize; ++c)
                if (anchors.test(r, c)) all.push_back({static_cast<int>(i), r, c});
    }
    return all;
}

}  // namespace

// A linear congruential step that wraps modulo 2^32. The lowest bits of such a sequence repeat
// after short periods, so they are shifted out before the remainder is taken. For n = 0 the state
// still advances and the result is 0.
uint32_t StrictPlayer::draw(uint32_t n) {
    state_ = state_ * 1664525u + 1013904223u;
    return n ? (state_ >> 8) % n : 0;
}

// Works in strict priority: one queued touch, else one frame of waiting, else a look at the game.
// The screen is therefore not examined until the previous gesture has been sent and has had time
// to take effect.
bool StrictPlayer::frame() {
    if (!gesture_.empty()) {
        const Touch t = gesture_.front();
        gesture_.pop_front();
        send(t.phase, t.at);
        return false;
    }
    if (wait_ > 0) {
        --wait_;
        return false;
    }
    const autoplay::LiveGame game = autoplay::liveGame();
    if (!game) return false;
    if (MosaroOverLayer* over = autoplay::overLayerOf(game)) {
        if (vm::Button* no = autoplay::visibleButton("btnno", over)) {  // the rating question
            const vm::Vec2 at = autoplay::buttonCentre(no);
            // A tap is a begin and an end at one point, sent on the next two frames. The wait then
            // keeps the same button from being tapped again at once.
            gesture_ = {{0, at}, {2, at}};
            wait_ = kAfterTap;
            return false;
        }
        return true;
    }
    if (autoplay::turnReady(game)) planDrop();
    return false;
}

bool StrictPlayer::tutorialFrame() {
    // A gesture under way is finished even when the tutorial ended under it
    // (the finger is lifted, as a player's would be).
    if (!gesture_.empty()) {
        frame();
        return false;
    }
    const autoplay::LiveGame game = autoplay::liveGame();
    if (!game || !autoplay::tutorialRunning(game)) return true;
    frame();
    return false;
}

void StrictPlayer::planDrop() {
    const autoplay::LiveGame game = autoplay::liveGame();
    std::vector<Choice> choices = game.square ? squareChoices(*game.square) : hexChoices(*game.hex);
    // No gesture and no wait are set here, so the next frame with a ready turn tries again.
    if (choices.empty()) return;  // nothing fits: the game-over test is on its way
    const Choice pick = choices[draw(static_cast<uint32_t>(choices.size()))];
    vm::Vec2 from, to;
    if (SquareGameLayer* square = game.square) {
        const MosaroPendingNode* piece = square->pendingNodes[static_cast<size_t>(pick.slot)];
        from = slotOf(square, piece);
        to = fingerFor(square, piece, square->getPointByRowCol(pick.row, pick.col));
    } else {
        MosaroGameLayer_Hex* hex = game.hex;
        const MosaroPendingNode_Hex* piece = hex->pendingNodes[static_cast<size_t>(pick.slot)];
        from = slotOf(hex, piece);
        to = fingerFor(hex, piece, hex->getPointByRowCol(pick.row, pick.col));
    }
    gesture_.push_back({0, from});
    // Evenly spaced moves at 1/6, 2/6 and so on up to 6/6 of the way. The last one already lies on
    // `to`, so the piece is at its target before the release. With the begin and the end, a drop
    // takes 8 frames of touches and then 12 of waiting.
    for (int i = 1; i <= kDragMoves; ++i) gesture_.push_back({1, from + (to - from) * (float(i) / float(kDragMoves))});
    gesture_.push_back({2, to});
    wait_ = kAfterDrop;
}

}  // namespace strictassets
