#include "screens/DialogParts.h"

#include "engine/input/FocusNavigator.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace screens {

vm::Sprite* addDimmingMask(vm::Node* parent, const std::string& picture, int z, bool visible) {
    vm::Sprite* mask = vm::Sprite::create(picture);
    if (!mask || !parent) return nullptr;
    const vm::Size size = vm::Director::getInstance()->getVisibleSize();
    mask->setScale(size.height / 128.0f);
    mask->setPosition(size.width * 0.5f, size.height * 0.5f);
    mask->setVisible(visible);
    parent->addChild(mask, z);
    return mask;
}

void swallowAllTouches(vm::Node* node) {
    vm::TouchListener* listener = vm::TouchListener::create();
    if (!listener || !node) return;
    listener->setSwallowTouches(true);
    listener->onTouchBegan = [](vm::Touch*, vm::TouchEvent*) { return true; };
    vm::Director::getInstance()->getTouchDispatcher().addListener(listener, node);
    // A dialog that owns the screen is also what keys and pads move between.
    vm::Director::getInstance()->getFocusNavigator().addScope(node);
}

vm::Button* wireButton(vm::Widget* root, const std::string& name, ButtonHandler handler) {
    vm::Button* button = root ? root->findByName<vm::Button>(name) : nullptr;
    if (button) button->addTouchEventListener(std::move(handler));
    return button;
}

void setButtonImages(vm::Button* button, const std::string& normal, const std::string& pressed) {
    if (button) button->loadTextures(normal, pressed, "");
}

}  // namespace screens
