// PlayerNameDialog: see PlayerNameDialog.h.
#include "screens/PlayerNameDialog.h"

#include <algorithm>

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "core/scores/OnlineScores.h"
#include "core/scores/ScoresClient.h"
#include "engine/input/ControllerDispatcher.h"
#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"
#include "screens/TextButton.h"

namespace {

// This layer is added to the scene itself, so kDialogZ ranks it among the scene's children, while
// kPanelZ ranks parts inside the dialog: mask at 30, panel at 40, lines at 41, buttons at 42 and
// their labels at 43.
constexpr int kDialogZ = 3500;  // over the leaderboard screen and the game-over screen
constexpr int kPanelZ = 40;
// Counts bytes, not characters, and limits only what type() adds; a name handed to init() is taken
// at whatever length it has.
constexpr size_t kMaxTyped = 16;
const vm::Color3B kGold{255, 214, 120};
const vm::Color3B kCream{250, 240, 214};
const vm::Color3B kWarn{255, 140, 120};
// These 36 characters fill exactly four rows of nine. A 37th would start a fifth row, where init()
// puts the space and delete keys.
const char kGrid[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";

vm::Text* addLine(vm::Node* parent, const std::string& s, float size, const vm::Color3B& color, vm::Vec2 at,
                  float maxWidth) {
    return screens::addFittedText(parent, s, size, color, at, maxWidth, kPanelZ + 1);
}

}  // namespace

// Returns null without a client or running scene, and also while a dialog is already open, which
// it finds by the name that init() sets.
PlayerNameDialog* PlayerNameDialog::openOverRunningScene() {
    ScoresClient* client = onlinescores::client();
    vm::Scene* scene = vm::Director::getInstance()->getRunningScene();
    if (!client || !scene || scene->getChildByName(kName)) return nullptr;
    PlayerNameDialog* dialog = create(client->playerName(), [](const std::string& name, std::string& error) {
        // The client is fetched again at save time instead of being captured, so the dialog holds
        // no pointer to it while the player types.
        ScoresClient* c = onlinescores::client();
        if (!c) {
            error = "no scores service";
            return false;
        }
        return c->setPlayerName(name, error);
    });
    if (dialog) scene->addChild(dialog, kDialogZ);
    return dialog;
}

bool PlayerNameDialog::init(std::string current, Save save) {
    if (!vm::Layer::init()) return false;
    setName(kName);
    name_ = std::move(current);
    save_ = std::move(save);
    zh_ = MosaroGlobalPlatform::isZh() != 0;
    vm::Director* director = vm::Director::getInstance();
    const vm::Size size = director->getVisibleSize();
    const vm::Vec2 centre = director->getVisibleOrigin() + vm::Vec2(size.width / 2, size.height / 2);
    const float panelW = std::min(640.0f, size.width - 30), panelH = std::min(660.0f, size.height - 30);
    screens::addDimmingMask(this, "layermask60.png", 30, true);
    screens::swallowAllTouches(this);
    if (vm::Sprite* panel = vm::Sprite::create("ui_panel_pause.png")) {
        const vm::Size p = panel->getContentSize();
        // Width and height are scaled separately, so the picture is stretched to the panel; the
        // size check keeps an empty picture from dividing by zero.
        if (p.width > 0 && p.height > 0) panel->setScale(panelW / p.width, panelH / p.height);
        panel->setPosition(centre);
        addChild(panel, kPanelZ);
    }
    const float top = centre.y + panelH / 2;
    addLine(this, zh_ ? "你在全球排行榜上的名字" : "Your name on the global boards", 34, kGold,
            vm::Vec2(centre.x, top - 50), panelW - 60);
    field_ = addLine(this, "", 40, kCream, vm::Vec2(centre.x, top - 110), panelW - 60);
    if (field_) field_->setName("namefield");
    addLine(this, zh_ ? "用键盘输入（1 到 16 个字符），回车确定" : "Type it (1 to 16 characters); Return keeps it", 22,
            kCream, vm::Vec2(centre.x, top - 160), panelW - 60);
    why_ = addLine(this, "", 22, kWarn, vm::Vec2(centre.x, top - 192), panelW - 60);
    if (why_) why_->setName("namewhy");

    // The key grid: nine a row, then space and delete, then keep and cancel.
    const float pitchX = std::min(64.0f, (panelW - 40) / 9), pitchY = std::min(62.0f, (panelH - 330) / 6);
    // The centre line of the first key row. On a full 640 by 660 panel pitchX is 64 (600 / 9 is
    // 66.7, capped) and pitchY is 55 (330 / 6), so the last buttons are centred 295 below this
    // line, still inside the panel.
    const float gridTop = top - 240;
    // Keys are 8 smaller than the pitch each way, which leaves a gap of 8 between neighbours.
    const vm::Size keySize(pitchX - 8, pitchY - 8);
    for (int i = 0; kGrid[i]; ++i) {
        // Column 4 lies on the panel's centre line. "A" (i = 0) is at row 0, column 0, four
        // pitches to the left; "0" (i = 26) is at row 2, column 8, four to the right.
        const int row = i / 9, col = i % 9;
        const std::string ch(1, kGrid[i]);
        screens::addTextButton(this, std::string("key") + kGrid[i], ch,
                               vm::Vec2(centre.x + (static_cast<float>(col) - 4) * pitchX, gridTop - pitchY * static_cast<float>(row)),
                               keySize, kPanelZ + 2, [this, ch] { type(ch); }, 26);
    }
    const float wideY = gridTop - pitchY * 4;
    // Space and delete span 4.5 pitches each, centred 2.25 either side of the middle, so together
    // they are as wide as the nine keys above.
    screens::addTextButton(this, "keyspace", zh_ ? "空格" : "Space", vm::Vec2(centre.x - 2.25f * pitchX, wideY),
                           vm::Size(pitchX * 4.5f - 8, pitchY - 8), kPanelZ + 2, [this] { type(" "); }, 24);
    screens::addTextButton(this, "keydelete", zh_ ? "删除" : "Delete", vm::Vec2(centre.x + 2.25f * pitchX, wideY),
                           vm::Size(pitchX * 4.5f - 8, pitchY - 8), kPanelZ + 2, [this] { erase(); }, 24);
    const float endY = wideY - pitchY - 20;
    screens::addTextButton(this, "btnnameok", zh_ ? "确定" : "OK", vm::Vec2(centre.x - 1.5f * pitchX - 20, endY),
                           vm::Size(pitchX * 3, pitchY), kPanelZ + 2, [this] { confirm(); }, 28);
    screens::addTextButton(this, "btnnamecancel", zh_ ? "取消" : "Cancel", vm::Vec2(centre.x + 1.5f * pitchX + 20, endY),
                           vm::Size(pitchX * 3, pitchY), kPanelZ + 2, [this] { cancel(); }, 28);

    vm::FocusNavigator& focus = director->getFocusNavigator();
    // The scope refers to the OK button by the name it was given above; rename both together.
    focus.addScope(this, "btnnameok");
    focus.setTyping(this, true);
    vm::KeyListener* keys = vm::KeyListener::create();
    keys->swallowKeys = true;  // the screens behind hear none of the typing
    // Letter keys arrive as the codes 'A' to 'Z', so typed letters are upper case, like those of
    // the grid. Back closes the dialog, whereas backspace only deletes.
    keys->onKeyReleased = [this](int code) {
        if (code == vm::keycode::kBack) cancel();
        else if (code == vm::keycode::kBackspace) erase();
        else if (code == vm::keycode::kSpace) type(" ");
        else if ((code >= 'A' && code <= 'Z') || (code >= '0' && code <= '9')) type(std::string(1, static_cast<char>(code)));
    };
    director->getKeyboardDispatcher().addListener(keys, this);
    vm::ControllerListener* pads = vm::ControllerListener::create();
    pads->onButtonPressed = [this](int button) {
        if (button == vm::padbutton::kB) cancel();
    };
    director->getControllerDispatcher().addListener(pads, this);
    // Needs field_ and why_ to be set already; it puts the current name into the line that was
    // created empty.
    refresh();
    return true;
}

// The underscore marks where the next character goes and disappears at 16 bytes, when type() takes
// no more. Either text may be null if it could not be made.
void PlayerNameDialog::refresh() {
    if (field_) field_->setString(name_ + (name_.size() < kMaxTyped ? "_" : ""));
    if (why_) why_->setString(error_);
}

// Text goes in whole or not at all. Once the name is full a key does nothing, and an error on show
// stays until an edit succeeds.
void PlayerNameDialog::type(const std::string& text) {
    if (name_.size() + text.size() > kMaxTyped) return;  // the grid and keys type ASCII only
    name_ += text;
    error_.clear();
    refresh();
}

void PlayerNameDialog::erase() {
    if (name_.empty()) return;
    // One character, however many bytes it is (a name given on the command line).
    size_t cut = name_.size() - 1;
    while (cut > 0 && (static_cast<unsigned char>(name_[cut]) & 0xC0) == 0x80) --cut;
    // The loop above steps back over UTF-8 continuation bytes. For "é" (C3 A9) it passes A9 and
    // stops at C3, so both bytes go; for "B" (42) it does not move and one byte goes.
    name_.erase(cut);
    error_.clear();
    refresh();
}

// Length and content, an empty name included, are not checked here but left to save_, whose reason
// is shown. The name stays as typed after a refusal, so the player can correct it.
void PlayerNameDialog::confirm() {
    std::string why;
    if (!save_ || !save_(name_, why)) {
        error_ = zh_ ? "名字不行：" + why : "Not that name: " + why;
        refresh();
        return;
    }
    close();
}

void PlayerNameDialog::cancel() { close(); }

// The parent check makes a second call do nothing, so the callback runs at most once. The parent
// may hold the last reference, hence retain() before the removal; release() comes last because the
// dialog may be destroyed by it, and no member may be touched afterwards.
void PlayerNameDialog::close() {
    if (!getParent()) return;
    std::function<void()> closed = std::move(onClosed_);
    retain();
    removeFromParent();
    if (closed) closed();
    release();
}
