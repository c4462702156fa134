// PlayerNameDialog: the player's name on the global boards, asked the first
// time a game would be sent without one and changeable from the
// leaderboard screen. Typed with the keys (letters, digits, space,
// backspace; Return keeps it), or on its own key grid by touch, arrows or
// pad; the name must pass the service's check (1 to 16 printable
// characters), else the dialog says why and stays. The back key or
// "Cancel" closes it and keeps the name as it was.
#pragma once
#include <functional>
#include <string>

#include "engine/scene/Layer.h"

namespace vm {
class Text;
}

class PlayerNameDialog : public vm::Layer {
public:
    static constexpr const char* kName = "playername";
    // Keeps the name; false with why it is refused.
    using Save = std::function<bool(const std::string& name, std::string& error)>;

    static PlayerNameDialog* create(std::string current, Save save) {
        return vm::makeObject<PlayerNameDialog>(std::move(current), std::move(save));
    }
    // Opens one over the running screen (one at a time) with the scores
    // client's name and check; null without a client.
    static PlayerNameDialog* openOverRunningScene();
    using vm::Layer::init;
    bool init(std::string current, Save save);

    // Called after the dialog closed, the name kept or not.
    void setOnClosed(std::function<void()> closed) { onClosed_ = std::move(closed); }

    void type(const std::string& text);
    void erase();
    // Keeps the name (closes) or shows why not.
    void confirm();
    void cancel();
    const std::string& name() const { return name_; }
    const std::string& error() const { return error_; }

private:
    void refresh();
    void close();

    std::string name_;
    std::string error_;
    Save save_;
    std::function<void()> onClosed_;
    vm::Text* field_ = nullptr;
    vm::Text* why_ = nullptr;
    bool zh_ = false;
};
