#include "screens/Lettering.h"

#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace screens {

namespace {

constexpr float kOutline = 2.5f;   // units of dark edge round each letter
constexpr float kButtonWords = 38; // the answers' size on a 92-unit button
constexpr float kSink = 3;         // how far the pressed picture's face sinks
const vm::Color3B kWhite{255, 250, 240};
const vm::Color3B kInk{22, 44, 50};

// The words over a button follow its face down while it is held.
class ButtonWords : public Lettering {
public:
    static ButtonWords* create(const std::string& words) { return vm::makeObject<ButtonWords>(words); }
    using Lettering::init;
    bool init(const std::string& words) {
        if (!Lettering::init(words, kButtonWords, kWhite, kInk)) return false;
        scheduleUpdate();
        return true;
    }
    void update(float) override {
        auto* button = dynamic_cast<vm::Button*>(getParent());
        if (!button) return;
        const vm::Size s = button->getContentSize();
        // The face's middle: the pictures keep a lip of 14 units under it.
        const float y = s.height * 0.5f + 5 - (button->isHighlighted() ? kSink : 0);
        setPosition(vm::Vec2(s.width * 0.5f, y));
    }
};

}  // namespace

std::string inPlayersLanguage(const std::string& english, const std::string& chinese) {
    return MosaroGlobalPlatform::isZh() != 0 ? chinese : english;
}

bool Lettering::init(const std::string& words, float size, const vm::Color3B& fill, const vm::Color3B& outline) {
    if (!vm::Node::init()) return false;
    words_ = words;
    // Copies of the words in the edge colour round them, then the fill twice,
    // a hair apart, for the bold weight of the lettered pictures.
    const float d = kOutline, e = kOutline * 0.7f;
    const vm::Vec2 edge[] = {{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-e, -e}, {e, -e}, {-e, e}, {e, e}, {0.6f, -d - 1}};
    auto add = [&](const vm::Color3B& colour, vm::Vec2 at) {
        vm::Text* t = vm::Text::create(words, vm::kDefaultFontName, size);
        if (!t) return;
        t->setTextAlign(vm::TextAlign::Center);
        t->setTextColor(colour);
        t->setPosition(at);
        addChild(t);
        const vm::Size s = t->getContentSize();
        if (s.width + 2 * d > getContentSize().width || s.height + 2 * d > getContentSize().height)
            setContentSize(vm::Size(s.width + 2 * d, s.height + 2 * d));
    };
    for (const vm::Vec2& at : edge) add(outline, at);
    add(fill, vm::Vec2(-0.35f, 0));
    add(fill, vm::Vec2(0.35f, 0));
    return true;
}

Lettering* letterButton(vm::Button* button, const std::string& words) {
    if (!button) return nullptr;
    if (vm::Node* old = button->getChildByName("words")) old->removeFromParent();
    ButtonWords* label = ButtonWords::create(words);
    if (!label) return nullptr;
    label->setName("words");
    button->addChild(label, 1);
    label->update(0);
    return label;
}

}  // namespace screens
