// MosaroPauseLayer: the modal pause dialog a game screen puts on itself. It
// resumes, restarts or leaves the game, opens the leaderboards and switches
// music and sound for this run only (nothing is stored).
#pragma once
#include "engine/scene/Layer.h"

class IDialogOwner;
namespace vm {
class Sprite;
class Widget;
class Button;
}  // namespace vm

class MosaroPauseLayer : public vm::Layer {
public:
    static MosaroPauseLayer* create();
    bool init() override;
    ~MosaroPauseLayer() override;
    void onEnter() override;
    void onExit() override;

    // The game screen that opened the dialog and its kind (0 classic,
    // 1 rotate, 3 bomb, 4 hex); any other kind leaves the owner alone.
    void setOwner(IDialogOwner* owner, int kind);
    IDialogOwner* getOwner() const { return owner_; }
    int getOwnerKind() const { return ownerKind_; }

    void InitMenu();
    void LoadLayout();

    void onBtnClose(vm::Ref* sender, int phase);
    void onBtnRestart(vm::Ref* sender, int phase);
    void onBtnLeaveGame(vm::Ref* sender, int phase);
    void onBtnLeaderboard(vm::Ref* sender, int phase);
    void onBtnMusic(vm::Ref* sender, int phase);
    void onBtnSound(vm::Ref* sender, int phase);

    vm::Widget* getLayout() const { return layout_; }
    vm::Sprite* getMask() const { return mask_; }

private:
    IDialogOwner* liveOwner() const;  // the owner, when its kind is one of the four
    void resume();
    void updateSwitchImages();

    IDialogOwner* owner_ = nullptr;
    int ownerKind_ = 1;
    vm::Widget* layout_ = nullptr;   // a child; owned by the scene graph
    vm::Sprite* mask_ = nullptr;     // a child
    vm::Button* musicButton_ = nullptr;
    vm::Button* soundButton_ = nullptr;
    bool menuBuilt_ = false;
};
