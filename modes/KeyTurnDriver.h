// KeyTurnDriver: plays a game screen from the keyboard or a gamepad through
// the screen's own touch handlers, with a finger of its own: choosing a
// tray piece presses its slot and lifts it over a cursor cell, each arrow
// moves the finger one cell (the landing preview follows), a drop lets go
// there (a refused drop flies back, as under a finger), Escape (pad B)
// takes the finger off below the drag floor and, with nothing held, pauses.
// On the rotate screen B taps the bottle and R (pad X) taps the chosen
// piece to turn it; with rotation armed a chosen piece lifts only after
// the screen's hold time, as under a held finger.
// H (pad Back), or the hint button it puts beside the screen's pause button,
// shows the advisor's drop for two seconds and counts a hint.
// Keys do nothing while a dialog's focus group is up.
//
// Keys: 1 2 3 or Tab choose, arrows move (hex: Up and Down the left
// diagonals, PageUp or E and PageDown or Z the right ones), Return or Space
// drop, Escape back, R turn, B bottle, H hint.
// Pad: shoulders choose, d-pad or left stick move, A drop, B back, X turn,
// Y bottle, Back hint, Start pause.
#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/scene/Node.h"
#include "modes/KeyTurnBoard.h"

namespace vm {
class Touch;
}  // namespace vm

namespace vm {
class Button;
}

class KeyTurnDriver : public vm::Node {
public:
    static constexpr int kTouchId = 91;  // apart from the mouse (0), fingers and the autoplay
    static constexpr float kHintSeconds = 2.0f;
    static constexpr const char* kName = "keyturn";

    static KeyTurnDriver* create(std::unique_ptr<keyturn::KeyTurnBoard> board);
    // The driver of a game screen (null if it has none).
    static KeyTurnDriver* of(vm::Node* layer);
    using vm::Node::init;
    bool init(std::unique_ptr<keyturn::KeyTurnBoard> board);
    ~KeyTurnDriver() override;

    // One handler per player intent; the key and pad maps call them.
    void choose(int slot);
    void chooseNext(int delta);
    void move(keyturn::Step step);
    void drop();
    // Back: a held piece goes back; with nothing held the game pauses.
    void back();
    void turnChosen();
    void tapBottle();
    void showHint();

    // What a key or a pad button means: one map for both hands.
    enum class Intent {
        ChooseLeft, ChooseMiddle, ChooseRight, ChooseNext, ChoosePrevious,
        MoveLeft, MoveRight, MoveUp, MoveDown, MoveUpRight, MoveDownLeft,
        Drop, Back, Turn, Bottle, Hint, Pause,
    };
    static std::optional<Intent> intentOfKey(int keyCode);
    static std::optional<Intent> intentOfPadButton(int button);
    void act(Intent intent);
    // True when the key or button means something here.
    bool keyPressed(int keyCode);
    bool padPressed(int button);

    // The first of the shortest moves from the cursor to (row, col) using
    // only `steps`; none when the cursor is there or cannot get there.
    std::optional<keyturn::Step> stepTowards(int row, int col, const std::vector<keyturn::Step>& steps) const;
    // The chosen piece is lifted over the cursor cell: a drop lands it there.
    bool readyToDrop() const;
    // A drop was asked for while the piece was still growing to its lifted
    // size or (armed rotation) not lifted yet; it lands once it is.
    bool dropPending() const { return dropWhenLifted_; }
    // The screen takes a move now (a turn may start; no dialog is up).
    bool acceptsInput() const { return canAct(); }

    int chosenSlot() const { return slot_; }
    int cursorRow() const { return row_; }
    int cursorCol() const { return col_; }
    bool fingerDown() const { return fingerDown_; }
    bool hintShown() const { return !hintMarks_.empty(); }

    void update(float dt) override;
    void onEnter() override;

    // Puts the hint button beside the pause button (again once the screen
    // has been laid out for a new window shape).
    void placeHintButton();

private:
    bool canAct() const;
    bool mayPause() const;
    // The screen's hint button, beside its pause button.
    void addHintButton();
    void press(vm::Vec2 at);
    void moveFinger(vm::Vec2 at);
    void lift();
    void release(vm::Vec2 at);
    void clearHint();
    // Hints count per game: a game begun since the last count starts from none.
    void followGame();
    vm::Vec2 fingerAtCursor() const;

    std::unique_ptr<keyturn::KeyTurnBoard> board_;
    // The driver's finger, kept for the driver's life: the screen compares
    // its held touch with it after the finger is lifted.
    vm::Touch* touch_ = nullptr;
    bool fingerDown_ = false;
    bool needAim_ = false;    // the cursor moved before the screen lifted the piece
    int slot_ = -1;
    int row_ = 0, col_ = 0;
    bool nudged_ = false;     // armed rotation: the finger has moved and is being held
    vm::Button* hintButton_ = nullptr;  // a child of the screen
    vm::Size placedFor_;                // the visible size the hint button was placed for
    std::vector<vm::Node*> hintMarks_;
    float hintLeft_ = 0;
    // The game the hints counted so far belong to.
    unsigned hintGame_ = 0;
    bool dropWhenLifted_ = false;  // a drop asked for before the hold was over
};
