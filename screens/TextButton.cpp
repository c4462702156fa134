// TextButton: see TextButton.h.
#include "screens/TextButton.h"

#include <algorithm>

#include "core/MosaroGameManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "screens/DialogParts.h"

namespace screens {

namespace {
constexpr const char* kCard = "ui_panel_card.png";
const vm::Color3B kCream{250, 240, 214};
}  // namespace

// The label is a sibling of the button, not its child, because the button's uneven scale would
// distort the letters. Whoever moves, hides or removes the button must do the same to the label.
vm::Button* addTextButton(vm::Node* parent, const std::string& name, const std::string& label, vm::Vec2 at,
                          vm::Size size, int z, std::function<void()> press, float fontSize) {
    if (!parent) return nullptr;
    vm::Button* button = vm::Button::create(kCard, kCard);
    if (!button) return nullptr;
    button->setName(name);
    const vm::Size picture = button->getContentSize();
    if (picture.width > 0 && picture.height > 0) button->setScale(size.width / picture.width, size.height / picture.height);
    button->setPosition(at);
    // The sound comes first and press() last: press() may take down the whole dialog, as the name
    // dialog's OK does.
    button->addTouchEventListener([press = std::move(press)](vm::Ref*, int phase) {
        if (!isEnded(phase)) return;
        MosaroGameManager::playSoundEffect("anniu.mp3");
        if (press) press();
    });
    parent->addChild(button, z);
    if (vm::Text* text = vm::Text::create(label, vm::kDefaultFontName, fontSize)) {
        text->setName(name + "label");
        text->setTextColor(kCream);
        text->setPosition(at);
        // Leaves 6 free on either side. On a key 56 wide there is room for 44, so a label 88 wide
        // is halved.
        const float w = text->getContentSize().width, room = size.width - 12;
        if (w > room && w > 0) text->setScale(room / w);
        parent->addChild(text, z + 1);
    }
    return button;
}

// Searches the button's parent by name, so button names must be unique within one parent, and a
// button without a parent has no label to find.
vm::Text* textButtonLabel(vm::Button* button) {
    if (!button || !button->getParent()) return nullptr;
    return dynamic_cast<vm::Text*>(button->getParent()->getChildByName(button->getName() + "label"));
}

// The width is measured once, for the text given here. Text that already fits is never enlarged,
// and parent must not be null.
vm::Text* addFittedText(vm::Node* parent, const std::string& text, float size, const vm::Color3B& color, vm::Vec2 at,
                        float maxWidth, int z) {
    vm::Text* t = vm::Text::create(text, vm::kDefaultFontName, size);
    if (!t) return nullptr;
    t->setTextColor(color);
    t->setPosition(at);
    const float w = t->getContentSize().width;
    if (w > maxWidth && w > 0) t->setScale(maxWidth / w);
    parent->addChild(t, z);
    return t;
}

}  // namespace screens
