// MosaroOverLayer: the game-over screen. It counts the final score up,
// shows the best score of the mode that ended, offers play again, home,
// leaderboards and the store page, and may ask for a rating afterwards.
#pragma once
#include "engine/scene/Layer.h"
#include "screens/DialogOwnerLink.h"

namespace vm {
class Sprite;
class Widget;
class TextAtlas;
}  // namespace vm

class MosaroOverLayer : public vm::Layer, public DialogOwnerLink {
public:
    static MosaroOverLayer* create();
    bool init() override;
    ~MosaroOverLayer() override;
    void onEnter() override;
    void onExit() override;
    void update(float dt) override;

    void InitMenu();
    void LoadLayout();

    void onBtnClose(vm::Ref* sender, int phase);
    void onBtnRestart(vm::Ref* sender, int phase);
    void onBtnShare(vm::Ref* sender, int phase);
    void onBtnRate(vm::Ref* sender, int phase);
    void onBtnLeaderboard(vm::Ref* sender, int phase);
    void onBtnHome(vm::Ref* sender, int phase);
    void onBtnCross(vm::Ref* sender, int phase);
    void onRateYes(vm::Ref* sender, int phase);
    void onRateNo(vm::Ref* sender, int phase);

    int getShownScore() const { return shownScore_; }
    int getCountStep() const { return countStep_; }
    vm::Widget* getLayout() const { return layout_; }

    // The lowest edge (canvas units) of the final and best scores; the
    // visible height when the layout has neither.
    float scoreBottom() const;
    float scoreRight() const;

    // The name of the mark beside the best score after a new best.
    static constexpr const char* kNewBestMarkName = "newbestmark";

private:
    void addNewBestMark();
    vm::TextAtlas* scoreLabel_ = nullptr;
    int shownScore_ = 0;
    int countStep_ = 6;
    vm::Widget* layout_ = nullptr;
    vm::Sprite* mask_ = nullptr;
    bool menuBuilt_ = false;
    bool leaving_ = false;  // home was chosen: the fade to the menu has begun
};
