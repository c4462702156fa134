// MosaroPauseLayer: the modal pause dialog a game screen puts on itself. It
// resumes, restarts or leaves the game, opens the leaderboards and switches
// music and sound for this run only (nothing is stored).
#pragma once
#include "engine/scene/Layer.h"
#include "screens/DialogOwnerLink.h"

namespace vm {
class Sprite;
class Widget;
class Button;
}  // namespace vm

class MosaroPauseLayer : public vm::Layer, public DialogOwnerLink {
public:
    static MosaroPauseLayer* create();
    bool init() override;
    ~MosaroPauseLayer() override;
    void onEnter() override;
    void onExit() override;

    void InitMenu();
    void LoadLayout();

    void onBtnClose(vm::Ref* sender, int phase);
    // Play again: at once for a game without points; a game with points is
    // thrown away only once the player confirms.
    void onBtnRestart(vm::Ref* sender, int phase);
    void onRestartConfirmed(vm::Ref* sender, int phase);
    void onRestartDeclined(vm::Ref* sender, int phase) { (void)sender; (void)phase; }
    void onBtnLeaveGame(vm::Ref* sender, int phase);
    void onBtnLeaderboard(vm::Ref* sender, int phase);
    void onBtnMusic(vm::Ref* sender, int phase);
    void onBtnSound(vm::Ref* sender, int phase);

    vm::Widget* getLayout() const { return layout_; }
    vm::Sprite* getMask() const { return mask_; }

private:
    void resume();
    void releaseGame();  // the game behind goes on (once)
    void updateSwitchImages();

    vm::Widget* layout_ = nullptr;   // a child; owned by the scene graph
    vm::Sprite* mask_ = nullptr;     // a child
    vm::Button* musicButton_ = nullptr;
    vm::Button* soundButton_ = nullptr;
    bool menuBuilt_ = false;
    vm::Node* frozenGame_ = nullptr;  // the parent it paused, until released
};
