// ControlsHelp: the menu's help panel on the controls, for the input the
// player is using (touch or mouse, keyboard, gamepad): its title in both
// languages, as every title, its lines in the player's language. A dialog over the menu: it owns the touches and the focus, and
// its close button or the back key closes it.
#pragma once
#include <string>

#include "engine/input/InputKind.h"
#include "engine/scene/Layer.h"

class ControlsHelp : public vm::Layer {
public:
    static ControlsHelp* create(vm::input::InputKind kind) { return vm::makeObject<ControlsHelp>(kind); }
    using vm::Layer::init;
    bool init(vm::input::InputKind kind);
    void close();
    vm::input::InputKind kind() const { return kind_; }

    // The panel's title and lines for an input kind.
    static std::string title(vm::input::InputKind kind, bool chinese);
    static std::string body(vm::input::InputKind kind, bool chinese);
    // The lettered title picture (English over Chinese) for an input kind.
    static std::string titlePicture(vm::input::InputKind kind);
    // The scale the lines are drawn at: the same for every input kind.
    static float bodyScale(bool chinese);

private:
    vm::input::InputKind kind_ = vm::input::InputKind::Touch;
};
