// AutoplayScreen: see AutoplayScreen.h.
#include "host/library/AutoplayScreen.h"

#include <vector>

#include "engine/scene/ChildOf.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "hex/MosaroGameElement_Hex.h"
#include "hex/MosaroGameLayer_Hex.h"
#include "hex/MosaroPendingElement_Hex.h"
#include "hex/MosaroPendingNode_Hex.h"
#include "hex/geometry/HexTileMatrix.h"
#include "modes/MosaroComboLayer.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "modes/MosaroRotateLayer.h"
#include "modes/PointerAim.h"
#include "modes/TrayAdvice.h"
#include "modes/SquareGameLayer.h"
#include "screens/ModeCard.h"
#include "screens/MosaroMainMenuLayer.h"
#include "screens/MosaroOverLayer.h"
#include "screens/MosaroPauseLayer.h"
#include "square/MosaroGameElement.h"
#include "square/MosaroPendingElement.h"
#include "square/MosaroPendingNode.h"
#include "square/SquareBoard.h"
#include "square/rules/SquareAdvisor.h"
#include "square/rules/SquareFit.h"
#include "square/rules/SquareMove.h"

namespace autoplay {

namespace sq = velmora::square;
namespace hx = velmora::hex;

namespace {

using vm::childOf;

// From the piece's tray slot to the point that lands its anchor on the
// chosen cell.
template <class Layer, class Piece>
void aimFinger(Layer& layer, const Piece& piece, PlannedDrop& plan) {
    // Both points depend on the piece, and the second also on plan.drop, which the caller must
    // have filled in before.
    plan.from = pointeraim::slotPoint(layer, piece);
    plan.to = pointeraim::fingerForCell(layer, piece, plan.drop.row, plan.drop.col);
}

// An empty tray counts as not at rest, so a turn is not ready before there are pieces to play.
template <class Piece>
bool atRest(const std::vector<Piece*>& tray) {
    if (tray.empty()) return false;
    for (const Piece* piece : tray)
        if (piece->getNumberOfRunningActions() != 0) return false;
    return true;
}

// Emptiness is tested first and a bomb hides its colour. Colours 0 to 25 become a to z, and others
// a question mark.
char cellChar(bool filled, bool bomb, int color) {
    if (!filled) return '.';
    if (bomb) return '*';
    return color >= 0 && color < 26 ? static_cast<char>('a' + color) : '?';
}

void collectButtons(vm::Node* node, const std::string& name, vm::Button*& found) {
    // A hidden node ends the walk for everything below it, since its children are not drawn even
    // if they are marked visible themselves.
    if (!node->isVisible()) return;
    if (auto* button = dynamic_cast<vm::Button*>(node); button && button->getName() == name && button->isEnabled())
        found = button;  // later in the walk is drawn later, so in front
    for (vm::Node* child : node->getChildren()) collectButtons(child, name, found);
}

}  // namespace

// Null while scenes are changing, so callers see neither the old screen nor a half-shown new one.
// Otherwise it is the scene's first child, which the callers then test by type.
vm::Node* settledScreen() {
    vm::Director* d = vm::Director::getInstance();
    if (d->isInTransition() || d->getNextScene()) return nullptr;
    vm::Scene* scene = d->getRunningScene();
    return scene && !scene->getChildren().empty() ? scene->getChildren().front() : nullptr;
}

MosaroMainMenuLayer* mainMenu() { return dynamic_cast<MosaroMainMenuLayer*>(settledScreen()); }

// If the screen is neither kind of game, the result keeps its starting values, which callers test
// as no game.
LiveGame liveGame() {
    LiveGame g;
    vm::Node* screen = settledScreen();
    if (auto* square = dynamic_cast<SquareGameLayer*>(screen)) {
        g.layer = square;
        g.square = square;
        // The rotate and bomb layers are square layers too, so they are told apart by a further
        // cast; 0 is what remains. The numbers are those modeButtonName() takes.
        g.mode = dynamic_cast<MosaroRotateLayer*>(square) ? 1 : dynamic_cast<MosaroGameLayer_Bomb*>(square) ? 3 : 0;
    } else if (auto* hex = dynamic_cast<MosaroGameLayer_Hex*>(screen)) {
        g.layer = hex;
        g.hex = hex;
        g.mode = 4;
    }
    return g;
}

MosaroOverLayer* overLayerOf(const LiveGame& game) { return childOf<MosaroOverLayer>(game.layer); }

MosaroPauseLayer* pauseLayerOf(const LiveGame& game) { return childOf<MosaroPauseLayer>(game.layer); }

ModeCard* modeCardOf(const LiveGame& game) { return childOf<ModeCard>(game.layer); }

// Cells go row by row, one character each, so two boards can be compared as plain text. A place
// without a cell becomes '-', which keeps every later cell at its fixed position.
std::string boardText(const LiveGame& game) {
    std::string text;
    if (game.square) {
        for (int r = 0; r < SquareGameLayer::kBoardSize; ++r)
            for (int c = 0; c < SquareGameLayer::kBoardSize; ++c) {
                const MosaroGameElement* cell = game.square->board[r][c];
                text += cell ? cellChar(cell->isFilled, cell->isBomb, cell->colorIndex) : '-';
            }
    } else if (game.hex) {
        for (int r = 0; r < hx::kGridSize; ++r)
            for (int c = 0; c < hx::kGridSize; ++c) {
                // The grid is a full square of which the hex board fills a part; places outside it
                // are not looked up at all.
                const MosaroGameElement_Hex* cell = hx::isHexCell(r, c) ? game.hex->board[r][c] : nullptr;
                text += cell ? cellChar(cell->isFilled, false, cell->colorIndex) : '-';
            }
    }
    return text;
}

int scoreOf(const LiveGame& game) {
    if (game.square) return game.square->score;
    if (game.hex) return game.hex->score;
    return 0;
}

bool tutorialRunning(const LiveGame& game) { return game.square && game.square->guideRunning(); }

// Casting a null square layer gives null, so a hex game or no game answers false.
bool rotationArmed(const LiveGame& game) {
    const auto* rotate = dynamic_cast<const MosaroRotateLayer*>(game.square);
    return rotate && rotate->bRotateArmed;
}

int liftHoldFrames() { return static_cast<int>(MosaroRotateLayer::kHoldSeconds * 60.0f) + 4; }

// True when a player could pick up a piece now: the game is on, none is held, no lines are being
// cleared, and neither the layer nor the tray pieces have an action running.
bool turnReady(const LiveGame& game) {
    // The layer's own actions are its timed steps: the wave's cells, the
    // line check, the game-over test.
    if (const SquareGameLayer* l = game.square)
        return !l->bGameOver && l->bTouchEnabled && !l->bComboActive && !l->bPaused && !l->selectedNode &&
               l->crushList.empty() && l->getNumberOfRunningActions() == 0 && atRest(l->pendingNodes);
    if (const MosaroGameLayer_Hex* l = game.hex)
        return !l->bGameOver && !l->selectedNode && l->crushList.empty() && l->getNumberOfRunningActions() == 0 &&
               atRest(l->pendingNodes);
    return false;
}

namespace {

// Score popups stand at 350, bursts, flights and the new record above 999.
constexpr int kPassingOverZ = 350;

// Places without a cell are skipped; a single cell with a running action is enough to say no.
template <class Layer>
bool stillCells(const Layer& layer) {
    for (const auto& row : layer.board)
        for (const auto* cell : row)
            if (cell && cell->getNumberOfRunningActions() != 0) return false;
    return true;
}

bool nothingPassingOver(const vm::Node* layer) {
    for (const vm::Node* child : layer->getChildren())
        if (child->getLocalZOrder() >= kPassingOverZ && child->isVisible()) return false;
    return true;
}

}  // namespace

// Stricter than turnReady(), which lets a turn start while decoration is still moving. Here the
// picture itself must be still: no dialog or card, nothing passing over the board, the turn
// settled and no cell animating.
bool boardAtRest(const LiveGame& game) {
    if (!turnReady(game) || pauseLayerOf(game) || overLayerOf(game) || modeCardOf(game)) return false;
    if (!nothingPassingOver(game.layer)) return false;
    if (const SquareGameLayer* l = game.square) return l->turns().settled() && stillCells(*l);
    if (const MosaroGameLayer_Hex* l = game.hex) return l->turns().settled() && stillCells(*l);
    return false;
}

// The advice supplies the slot and the cell, and aimFinger() turns them into two touch points. The
// slot indexes pendingNodes directly, so the plan holds only for the tray as it is now.
std::optional<PlannedDrop> planDrop(const LiveGame& game) {
    PlannedDrop plan;
    if (SquareGameLayer* l = game.square) {
        const auto drop = trayadvice::adviceFor(*l);
        if (!drop) return std::nullopt;
        plan.drop = *drop;
        aimFinger(*l, *l->pendingNodes[static_cast<size_t>(drop->slot)], plan);
        return plan;
    }
    if (MosaroGameLayer_Hex* l = game.hex) {
        const auto drop = trayadvice::adviceFor(*l);
        if (!drop) return std::nullopt;
        plan.drop = *drop;
        aimFinger(*l, *l->pendingNodes[static_cast<size_t>(drop->slot)], plan);
        return plan;
    }
    return std::nullopt;
}

// Tries each cell where each tray piece fits and keeps the drop with the lowest value, the reverse
// of good play. It works on a plain copy of the board, so the game is not changed, and returns
// nothing for a hex game or when no piece fits.
std::optional<PlannedDrop> carelessDrop(const LiveGame& game) {
    SquareGameLayer* l = game.square;
    if (!l) return std::nullopt;
    const sq::SquareBoard board = sq::occupancyOf(*l);
    std::optional<PlannedDrop> worst;
    long worstValue = 0;
    for (size_t slot = 0; slot < l->pendingNodes.size(); ++slot) {
        const sq::SquareShape shape = l->pendingNodes[slot]->plainShape();
        sq::fitAnchors(board, shape).forEach([&](int bit) {
            sq::SquareBoard after = board;
            // Anchors come as one running number: on a board 8 wide, bit 19 is row 2, column 3.
            const int row = bit / sq::kBoardSize, col = bit % sq::kBoardSize;
            // A line weighs 1000, so a drop that clears one with an open space of 5 is worth 1005
            // and loses to one that clears none with 200.
            const long value = long(sq::playMove(after, shape, row, col).lines.count()) * 1000 + sq::openSpace(after);
            // Strictly lower, so among equal drops the first one found stays.
            if (!worst || value < worstValue) {
                worst = PlannedDrop{};
                worst->drop = {static_cast<int>(slot), row, col};
                worstValue = value;
            }
        });
    }
    // Aimed once, after the search, as only the chosen drop needs touch points.
    if (worst) aimFinger(*l, *l->pendingNodes[static_cast<size_t>(worst->drop.slot)], *worst);
    return worst;
}

// A null root means the whole running scene. Of several buttons with the name, the last in the
// walk is returned; null if none is visible and enabled.
vm::Button* visibleButton(const std::string& name, vm::Node* root) {
    if (!root) root = vm::Director::getInstance()->getRunningScene();
    vm::Button* found = nullptr;
    if (root) collectButtons(root, name, found);
    return found;
}

// The button's anchor point in world coordinates, which is where taps are aimed.
vm::Vec2 buttonCentre(const vm::Button* button) { return button->convertToWorldSpaceAR(vm::Vec2()); }

// A number without a button, such as 2, gives null, and the caller has to test for it.
const char* modeButtonName(int mode) {
    switch (mode) {
        case 0: return "btn_classic";
        case 1: return "btn_time";
        case 3: return "btn_bomb";
        case 4: return "btn_hexmode";
        default: return nullptr;
    }
}

}  // namespace autoplay
