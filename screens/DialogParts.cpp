#include "screens/DialogParts.h"

#include "engine/input/FocusNavigator.h"
#include "engine/input/KeyboardDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/input/TouchListener.h"
#include "engine/scene/BackdropSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Widget.h"

namespace screens {

vm::Sprite* addDimmingMask(vm::Node* parent, const std::string& picture, int z, bool visible) {
    // It dims everything the window shows, the backdrop beside the game too.
    vm::Sprite* mask = vm::BackdropSprite::create(picture);
    if (!mask || !parent) return nullptr;
    mask->setVisible(visible);
    parent->addChild(mask, z);
    return mask;
}

vm::Size screenFrameOf(const vm::Node* node) {
    const vm::Node* root = node;
    while (root && root->getParent()) root = root->getParent();
    if (root && root != node && root->getContentSize().width > 0 && root->getContentSize().height > 0)
        return root->getContentSize();
    return vm::Director::getInstance()->getVisibleSize();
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

void onBackKey(vm::Node* node, std::function<void()> onBack) {
    vm::KeyListener* keys = vm::KeyListener::create();
    if (!keys || !node) return;
    keys->swallowKeys = true;
    // On the press, as the game screens' own back key opens the pause
    // dialog on the press: the release that follows must not undo it.
    keys->onKeyPressed = [onBack = std::move(onBack)](int code) {
        if (code == vm::keycode::kBack && onBack) onBack();
    };
    vm::Director::getInstance()->getKeyboardDispatcher().addListener(keys, node);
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
