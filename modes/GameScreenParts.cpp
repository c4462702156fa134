// GameScreenParts: the ground, the game layout and the delayed call.
#include "modes/GameScreenParts.h"

#include <string>
#include <utility>

#include "engine/actions/Actions.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutReader.h"
#include "engine/ui/TextAtlas.h"
#include "engine/ui/Widget.h"

namespace screenparts {

// Puts the fixed parts of a board screen on its node: the ground picture, a layout read from file
// with its corners placed, buttons wired and scores filled in, and a delayed call. addGameLayout
// names the layout it adds, and placeGameLayout later finds it by that name to place the corners
// again for another shape. A picture, layout or widget that is not found is skipped, so callers
// must expect null parts.
void addGround(vm::Node* screen, float, float) {
    vm::BackdropSprite* ground = vm::BackdropSprite::create("KS_ground.jpg");
    if (!ground) return;
    screen->addChild(ground, 0);
}

namespace {
constexpr const char* kGameLayoutName = "game.json";

void placeCorners(vm::Widget* layout, const BoardScreenShape& shape) {
    const struct {
        const char* name;
        vm::Vec2 at;
    } corners[] = {{"topleft", shape.topLeft}, {"topmiddle", shape.topMiddle}, {"topright", shape.topRight},
                   {"bottom", shape.bottom}};
    // A corner name the layout lacks is passed over and the others are still placed.
    for (const auto& corner : corners)
        if (vm::Widget* widget = layout->findByName(corner.name)) widget->setPosition(corner.at);
}
}  // namespace

void placeGameLayout(vm::Node* screen, const BoardScreenShape& shape) {
    if (auto* layout = dynamic_cast<vm::Widget*>(screen->getChildByName(kGameLayoutName))) placeCorners(layout, shape);
}

GameLayout addGameLayout(vm::Node* screen, const BoardScreenShape& shape, int best, ButtonHandler onBack,
                         ButtonHandler onReplay) {
    GameLayout parts;
    vm::Widget* layout = vm::LayoutReader::createFromFile(kGameLayoutName);
    if (!layout) return parts;
    layout->setName(kGameLayoutName);
    screen->addChild(layout, 40);
    placeCorners(layout, shape);
    if (auto* back = layout->findByName<vm::Button>("btnprev")) back->addTouchEventListener(std::move(onBack));
    if (auto* replay = layout->findByName<vm::Button>("btnreplay")) replay->addTouchEventListener(std::move(onReplay));
    parts.scoreLabel = layout->findByName<vm::TextAtlas>("curScore");
    if (parts.scoreLabel) parts.scoreLabel->setString("0");
    parts.bestLabel = layout->findByName<vm::TextAtlas>("maxScore_xiari");
    if (parts.bestLabel) parts.bestLabel->setString(std::to_string(best));
    parts.bestIcon = layout->findByName("besticon");
    centreBestPair(parts.bestIcon, parts.bestLabel);
    if (vm::Widget* timeMode = layout->findByName("timemode")) timeMode->setVisible(false);
    return parts;
}

void centreBestPair(vm::Node* icon, vm::Node* label) {
    if (!icon || !label) return;
    // The layout's spacing: the number starts 64 units right of the star's
    // centre; the star is 44 wide. The number grows rightwards from its left.
    constexpr float kIconHalf = 22, kIconToNumber = 64;
    const float number = label->getContentSize().width * label->getScaleX();
    // The pair spans 22 + 64 + number units around x = 0. A number 100 wide makes 186: the left
    // edge is at -93, the star's centre at -71, and the number runs from -7 to 93.
    const float iconX = -(kIconHalf + kIconToNumber + number) * 0.5f + kIconHalf;
    // The same width gives the same float, so an exact comparison is enough. The icon alone
    // decides; the label then stays put too.
    if (icon->getPosition().x == iconX) return;
    icon->setPosition(vm::Vec2(iconX, icon->getPosition().y));
    label->setPosition(vm::Vec2(iconX + kIconToNumber, label->getPosition().y));
}

// No handle is returned, so a caller cannot cancel this one call; GameEpoch wraps `fn` in a guard
// that turns a late call into nothing.
void runAfter(vm::Node* node, float seconds, std::function<void()> fn) {
    node->runAction(vm::Sequence::create({vm::Delay::create(seconds), vm::CallFunction::create(std::move(fn))}));
}

}  // namespace screenparts
