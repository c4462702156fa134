// CommonSure: the modal yes/no dialog. Each answer calls the handler its
// owner registered for it, then the dialog removes itself.
#pragma once
#include <string>
#include <functional>

#include "engine/scene/Layer.h"

namespace vm {
class Sprite;
class Widget;
}  // namespace vm

class CommonSure : public vm::Layer {
public:
    static CommonSure* create();
    bool init() override;
    void onExit() override;

    // Builds the dialog; the argument is accepted for callers that pass a
    // style and changes nothing.
    void InitMenu(int style);

    // `handler` is a button handler of `target`: (sender, touch phase).
    template <class T>
    void RegisterSureCallBack(T* target, void (T::*handler)(vm::Ref*, int)) {
        sureTarget_ = target;
        sure_ = [target, handler](vm::Ref* sender, int phase) { (target->*handler)(sender, phase); };
    }
    template <class T>
    void RegisterCancelCallBack(T* target, void (T::*handler)(vm::Ref*, int)) {
        cancelTarget_ = target;
        cancel_ = [target, handler](vm::Ref* sender, int phase) { (target->*handler)(sender, phase); };
    }

    // Moves the dialog down (from the centre) until its top edge lies at or
    // below canvas height `top`, so what is above it stays in sight; on a
    // screen too low for that, right of canvas x `right` where that fits.
    void keepBelow(float top, float right = 1e9f);

    // The same dialog asking another question: its title picture, its words
    // (in "textexp") and the words of its two answers, lettered over the
    // plain answer buttons. After InitMenu.
    void ask(const std::string& title, const std::string& words, const std::string& yes, const std::string& no);

    void onSure(vm::Ref* sender, int phase);
    void onNo(vm::Ref* sender, int phase);

    vm::Widget* getLayout() const { return layout_; }
    vm::Sprite* getMask() const { return mask_; }

private:
    vm::Widget* layout_ = nullptr;  // children; the scene graph owns them
    vm::Sprite* mask_ = nullptr;
    const void* sureTarget_ = nullptr;  // registered targets (any object)
    std::function<void(vm::Ref*, int)> sure_;
    const void* cancelTarget_ = nullptr;
    std::function<void(vm::Ref*, int)> cancel_;
};
