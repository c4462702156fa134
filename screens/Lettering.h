// Lettering: words drawn at run time in the look of the game's lettered
// pictures (a bold fill with a dark outline), in the player's language:
// the answers over the plain wide buttons, so no word is baked into a
// button picture.
#pragma once
#include <string>

#include "engine/scene/Node.h"

namespace vm {
class Button;
}

namespace screens {

// The player's language of a pair of words.
std::string inPlayersLanguage(const std::string& english, const std::string& chinese);

class Lettering : public vm::Node {
public:
    static Lettering* create(const std::string& words, float size, const vm::Color3B& fill, const vm::Color3B& outline) {
        return vm::makeObject<Lettering>(words, size, fill, outline);
    }
    using vm::Node::init;
    bool init(const std::string& words, float size, const vm::Color3B& fill, const vm::Color3B& outline);
    const std::string& words() const { return words_; }

private:
    std::string words_;
};

// Letters `words` over `button` (name "words"), centred on its face; the
// words sink with the face while the button is held. Replaces earlier words.
Lettering* letterButton(vm::Button* button, const std::string& words);

}  // namespace screens
