// HintLine: see HintLine.h.
#include "screens/HintLine.h"

#include "core/HintTally.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace screens {

namespace {
constexpr float kFontSize = 30;
const vm::Color3B kCream{250, 240, 214};
}  // namespace

// Zero and negative counts share the text for no hints. Only English needs a singular: 1 gives "1
// hint used", 3 gives "3 hints used".
std::string hintLineText(int hints, bool chinese) {
    if (hints <= 0) return chinese ? "未使用提示" : "Played without hints";
    if (chinese) return "使用提示 " + std::to_string(hints) + " 次";
    return hints == 1 ? "1 hint used" : std::to_string(hints) + " hints used";
}

// The tally is read once, here, so it must not be reset before this call, and later changes do not
// reach the line.
void addHintLine(vm::Node* parent, vm::Vec2 at, int z) {
    if (!parent) return;
    vm::Text* line = vm::Text::create(hintLineText(hinttally::count(), MosaroGlobalPlatform::isZh() != 0),
                                      vm::kDefaultFontName, kFontSize);
    if (!line) return;
    line->setName("hintline");
    line->setTextColor(kCream);
    line->setPosition(at);
    parent->addChild(line, z);
}

}  // namespace screens
