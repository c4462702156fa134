// DailyButton: see DailyButton.h.
#include "screens/DailyButton.h"

#include "core/MosaroGameManager.h"
#include "core/NextGame.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"

namespace screens {

vm::Button* addDailyButton(vm::Node* menu, vm::Vec2 at, std::function<void()> play) {
    // If the menu is null or the button cannot be created, nothing is added and the result is
    // null; a label that fails leaves the button in place and still returned.
    if (!menu) return nullptr;
    vm::Button* daily = vm::Button::create("ui_btn_play.png", "ui_btn_play_p.png");
    if (!daily) return nullptr;
    daily->setName("btndaily");
    daily->setScale(0.6f);
    daily->setPosition(at);
    daily->addTouchEventListener([play = std::move(play)](vm::Ref*, int phase) {
        if (!isEnded(phase)) return;
        // Armed before `play` runs, because `play` starts the game and the arming has to be in
        // place by then.
        nextgame::armDaily();
        if (play) play();
    });
    menu->addChild(daily, 45);
    const bool zh = MosaroGlobalPlatform::isZh() != 0;
    if (vm::Text* label = vm::Text::create(zh ? "每日挑战" : "Daily", vm::kDefaultFontName, 26)) {
        label->setName("dailylabel");
        label->setTextColor(vm::Color3B{255, 214, 120});
        label->setPosition(at - vm::Vec2(0, 44));
        // The label hangs on the menu, not on the button, so the button's 0.6 scale does not
        // shrink it.
        menu->addChild(label, 45);
    }
    return daily;
}

}  // namespace screens
