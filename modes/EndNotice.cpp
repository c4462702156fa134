// EndNotice: the picture telling how the game ended.
#include "modes/EndNotice.h"

#include "engine/actions/Actions.h"
#include "engine/scene/Sprite.h"

namespace squarefx {

// Adds the picture at a fifth of its scale and eases it to full scale in a quarter of a second. A
// null layer or a picture that cannot be made returns null before anything is added.
vm::Node* showEndNotice(vm::Node* layer, const std::string& picture, const vm::Vec2& at, int zOrder) {
    if (!layer) return nullptr;
    vm::Sprite* notice = vm::Sprite::create(picture);
    if (!notice) return nullptr;
    notice->setName(kEndNoticeName);
    notice->setPosition(at);
    notice->setScale(0.2f);
    layer->addChild(notice, zOrder);
    notice->runAction(vm::EaseSineOut(vm::ScaleTo::create(0.25f, 1.0f)));
    return notice;
}

}  // namespace squarefx
