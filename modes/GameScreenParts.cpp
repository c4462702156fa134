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
    if (vm::Widget* timeMode = layout->findByName("timemode")) timeMode->setVisible(false);
    return parts;
}

void runAfter(vm::Node* node, float seconds, std::function<void()> fn) {
    node->runAction(vm::Sequence::create({vm::Delay::create(seconds), vm::CallFunction::create(std::move(fn))}));
}

}  // namespace screenparts
