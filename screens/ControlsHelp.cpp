// ControlsHelp: see ControlsHelp.h.
#include "screens/ControlsHelp.h"

#include <algorithm>

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"

namespace {

using vm::input::InputKind;

// Above the dimming mask at 30; title, text and button go one higher.
constexpr int kPanelZ = 40;
constexpr float kPanelWidth = 640;
constexpr float kPanelHeight = 760;
constexpr float kBodySize = 28;
// The room for the lines: the panel less even margins of 40 each side, and
// less the title and the close button above and below.
constexpr float kBodyWidth = kPanelWidth - 80;
// Comes to 430, beside a width of 560; bodyScale fits the text into this box.
constexpr float kBodyHeight = kPanelHeight - 330;
const vm::Color3B kGold{255, 214, 120};
const vm::Color3B kCream{250, 240, 214};

}  // namespace

// The title in words, which init uses only when the title picture cannot be made. Touch leaves the
// switch for the shared return, so any other value gets the touch wording too.
std::string ControlsHelp::title(InputKind kind, bool zh) {
    switch (kind) {
        case InputKind::Keyboard: return zh ? "键盘操作" : "Keyboard";
        case InputKind::Gamepad: return zh ? "手柄操作" : "Gamepad";
        case InputKind::Touch: break;
    }
    return zh ? "触摸或鼠标" : "Touch or mouse";
}

// The lines are broken by hand. A longer line or an added one in any kind can shrink the text of
// all three, since bodyScale takes the tightest fit among them.
std::string ControlsHelp::body(InputKind kind, bool zh) {
    switch (kind) {
        case InputKind::Keyboard:
            return zh ? "1 2 3 或 Tab：选择方块\n"
                        "方向键：移动一格（显示落点）\n"
                        "六边形：上 = 左上，下 = 右下，\n"
                        "E 或 PageUp = 右上，\n"
                        "Z 或 PageDown = 左下\n"
                        "回车或空格：放下\n"
                        "Esc：放回；未拿方块时暂停\n"
                        "R：旋转（旋转模式，瓶子已启用）\n"
                        "B：点瓶子    H：提示\n"
                        "菜单：方向键移动，回车确认"
                      : "1 2 3 or Tab: choose a piece\n"
                        "Arrows: move it a cell (see it land)\n"
                        "Hex: Up = up-left, Down = down-right,\n"
                        "E or PageUp = up-right,\n"
                        "Z or PageDown = down-left\n"
                        "Enter or Space: drop\n"
                        "Escape: put it back; none held: pause\n"
                        "R: turn it (rotate mode, bottle armed)\n"
                        "B: tap the bottle    H: hint\n"
                        "Menus: arrows move, Enter presses";
        case InputKind::Gamepad:
            return zh ? "肩键：选择方块\n"
                        "十字键或左摇杆：移动一格\n"
                        "A：放下    B：放回\n"
                        "X：旋转    Y：点瓶子\n"
                        "Back：提示    Start：暂停\n"
                        "菜单：十字键移动，A 确认"
                      : "Shoulders: choose a piece\n"
                        "D-pad or left stick: move it one cell\n"
                        "A: drop    B: put it back\n"
                        "X: turn    Y: tap the bottle\n"
                        "Back: hint    Start: pause\n"
                        "Menus: d-pad moves, A presses";
        case InputKind::Touch: break;
    }
    return zh ? "把方块从下方拖到棋盘上。\n"
                "放不下的方块会飞回原位。\n"
                "旋转模式：点瓶子，再点方块旋转。\n"
                "灯泡按钮：显示一个好落点。\n"
                "也能用键盘或手柄玩：用方向键和回车\n"
                "（手柄：十字键和 A）打开这个帮助，\n"
                "就会看到键盘或手柄的操作。"
              : "Drag a piece from the tray onto the board.\n"
                "A piece that does not fit flies back.\n"
                "Rotate mode: tap the bottle, then a piece.\n"
                "The bulb button shows a good drop.\n"
                "Keyboard or gamepad? Open this help with\n"
                "it (arrows and Enter, or d-pad and A)\n"
                "to see the keys or buttons to play with.";
}

// One picture serves both languages, so unlike title() this takes no language.
std::string ControlsHelp::titlePicture(InputKind kind) {
    switch (kind) {
        case InputKind::Keyboard: return "txt_controls_keyboard.png";
        case InputKind::Gamepad: return "txt_controls_gamepad.png";
        case InputKind::Touch: break;
    }
    return "txt_controls_touch.png";
}

// Measures all three texts in the given language and keeps the smallest ratio of room to size. A
// text 700 x 360 gives 560 / 700 = 0.8 across and 430 / 360 = 1.19 down, so 0.8 wins over the
// starting 1.2.
float ControlsHelp::bodyScale(bool zh) {
    // One size for every kind, the size at which the longest fits the panel
    // between the title and the close button (never above 1.2), so the
    // keyboard's lines are as large as the pad's.
    float scale = 1.2f;
    for (InputKind kind : {InputKind::Touch, InputKind::Keyboard, InputKind::Gamepad}) {
        // Measured at the same font and size that init uses for the shown lines, so the ratio can
        // be applied to them directly.
        vm::Text* probe = vm::Text::create(body(kind, zh), vm::kDefaultFontName, kBodySize);
        if (!probe) continue;
        const vm::Size text = probe->getContentSize();
        // An empty measurement would divide by zero; such a text is passed over, and if none can
        // be measured the scale stays 1.2.
        if (text.width > 0 && text.height > 0)
            scale = std::min({scale, kBodyWidth / text.width, kBodyHeight / text.height});
    }
    return scale;
}

// Builds the whole screen for one kind of input: mask and focus first, then panel, title, lines
// and close button, then the key and pad listeners. A picture or text that cannot be made is left
// out and the rest still appears.
bool ControlsHelp::init(InputKind kind) {
    if (!vm::Layer::init()) return false;
    kind_ = kind;
    const bool zh = MosaroGlobalPlatform::isZh() != 0;
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    // The visible origin is added so that the parts stay centred when the visible area does not
    // start at zero.
    const vm::Vec2 centre = vm::Director::getInstance()->getVisibleOrigin() + vm::Vec2(size.width / 2, size.height / 2);
    screens::addDimmingMask(this, "layermask60.png", 30, true);
    screens::swallowAllTouches(this);
    // The scope names the close button before it exists; the name must match the one set on the
    // button below.
    vm::Director::getInstance()->getFocusNavigator().addScope(this, "btnclose");

    if (vm::Sprite* panel = vm::Sprite::create("ui_panel_pause.png")) {
        const vm::Size p = panel->getContentSize();
        // Width and height are scaled separately, so the picture is stretched to exactly 640 x 760
        // whatever its own proportions.
        if (p.width > 0 && p.height > 0) panel->setScale(kPanelWidth / p.width, kPanelHeight / p.height);
        panel->setPosition(centre);
        addChild(panel, kPanelZ);
    }
    // The title is lettered like every other title (English over Chinese).
    vm::Node* head = vm::Sprite::create(titlePicture(kind));
    // Without the picture the title is written as gold text, and takes the same name and place.
    if (!head) {
        if (vm::Text* words = vm::Text::create(title(kind, zh), vm::kDefaultFontName, 44)) {
            words->setTextColor(kGold);
            head = words;
        }
    }
    if (head) {
        head->setName("helptitle");
        // 380 - 85 puts the title 295 above the centre.
        head->setPosition(centre + vm::Vec2(0, kPanelHeight / 2 - 85));
        addChild(head, kPanelZ + 1);
    }
    if (vm::Text* lines = vm::Text::create(body(kind, zh), vm::kDefaultFontName, kBodySize)) {
        lines->setName("helpbody");
        lines->setTextAlign(vm::TextAlign::Center);
        lines->setTextColor(kCream);
        lines->setPosition(centre + vm::Vec2(0, 5));
        // The scale covers every kind, not just this one, so the text keeps its size from one kind
        // to another.
        lines->setScale(bodyScale(zh));
        addChild(lines, kPanelZ + 1);
    }
    if (vm::Button* shut = vm::Button::create("ui_btn_close.png", "ui_btn_close_p.png", "ui_btn_close_d.png")) {
        shut->setName("btnclose");
        // 305 below the centre, which is 75 above the panel's lower edge.
        shut->setPosition(centre + vm::Vec2(0, -kPanelHeight / 2 + 75));
        // In this handler and the two listeners below, close() comes last: it takes the layer off
        // its parent, which may destroy it, so nothing after it may use `this`.
        shut->addTouchEventListener([this](vm::Ref*, int phase) {
            if (phase == vm::touchphase::kEnded) close();
        });
        addChild(shut, kPanelZ + 1);
    }
    vm::KeyListener* keys = vm::KeyListener::create();
    // Keys act on release, while the pad's B acts on press.
    keys->onKeyReleased = [this](int code) {
        if (code == vm::keycode::kBack || code == vm::keycode::kBackspace) close();
    };
    vm::Director::getInstance()->getKeyboardDispatcher().addListener(keys, this);
    vm::ControllerListener* pads = vm::ControllerListener::create();
    pads->onButtonPressed = [this](int button) {
        if (button == vm::padbutton::kB) close();
    };
    vm::Director::getInstance()->getControllerDispatcher().addListener(pads, this);
    return true;
}

// Shared by the button, the keys and the pad. Once the layer has no parent a further call does
// nothing, so two inputs close together play the sound once.
void ControlsHelp::close() {
    if (!getParent()) return;
    MosaroGameManager::playSoundEffect("anniu.mp3");
    removeFromParent();
}
