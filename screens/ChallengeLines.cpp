// ChallengeLines: see ChallengeLines.h.
#include "screens/ChallengeLines.h"

#include "core/NextGame.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/base/Clipboard.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"

namespace screens {

namespace {
const vm::Color3B kGold{255, 214, 120};
}

// Builds the text only, top to bottom: the day, the score to beat, the code. The first two depend
// on the game's own optional values; the code line is there whenever the mode matches, and a game
// of another mode gives an empty list.
std::vector<std::string> challengeLines(int mode, unsigned score, bool zh, bool copied) {
    const nextgame::Current game = nextgame::current();
    std::vector<std::string> lines;
    if (game.mode != mode) return lines;
    if (game.daily) {
        const std::string day = gamerecord::dateText(*game.daily);
        lines.push_back(zh ? day + " 每日挑战" : "Daily challenge of " + day);
    }
    if (game.scoreToBeat) {
        const std::string beat = std::to_string(*game.scoreToBeat);
        // A tie does not count as beaten.
        const bool beaten = score > *game.scoreToBeat;
        lines.push_back(zh ? "要超越的分数：" + beat + (beaten ? "（已超越！）" : "")
                           : "Score to beat: " + beat + (beaten ? " (beaten!)" : ""));
    }
    const std::string code = nextgame::challengeFor(mode, game.seed, score);
    lines.push_back(zh ? "挑战好友：" + code + (copied ? "（已复制）" : "")
                       : "Challenge a friend: " + code + (copied ? " (copied)" : ""));
    return lines;
}

void addChallengeLines(vm::Node* parent, int mode, unsigned score, vm::Vec2 at, float step, int z) {
    // Tested before the copy, so a game of another mode leaves the clipboard as it was.
    if (!parent || nextgame::current().mode != mode) return;
    const nextgame::Current game = nextgame::current();
    // Copied first, because the last line reports whether this worked. Both places pass the same
    // mode, seed and score, so the code shown is the code copied.
    const bool copied = vm::clipboard::copy(nextgame::challengeFor(mode, game.seed, score));
    const bool zh = MosaroGlobalPlatform::isZh() != 0;
    int i = 0;
    for (const std::string& s : challengeLines(mode, score, zh, copied)) {
        vm::Text* line = vm::Text::create(s, vm::kDefaultFontName, 26);
        // `i` moves only for a line that was added, so a failed one leaves no gap.
        if (!line) continue;
        line->setName("challengeline" + std::to_string(i));
        line->setTextColor(kGold);
        line->setPosition(at - vm::Vec2(0, step * static_cast<float>(i)));
        // The code line is long: on a narrow screen it shrinks to fit.
        const float room = vm::Director::getInstance()->getVisibleSize().width - 24;
        const float width = line->getContentSize().width;
        if (width > room && width > 0) line->setScale(room / width);
        parent->addChild(line, z);
        ++i;
    }
}

}  // namespace screens
