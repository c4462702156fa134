// MosaroGameLayer_Bomb: the bomb step of every accepted drop (count down,
// place a bomb every fifth drop) and the explosion that ends the game.
#include <cstdlib>
#include <vector>

#include "core/MosaroGameManager.h"
#include "core/platform/MosaroGlobalPlatform.h"
#include "engine/actions/Actions.h"
#include "engine/anim/Armature.h"
#include "modes/EndNotice.h"
#include "modes/MosaroGameLayer_Bomb.h"
#include "square/MosaroGameElement.h"

void MosaroGameLayer_Bomb::onNoLines() { bombStep(); }

void MosaroGameLayer_Bomb::onLinesScheduled(int) {
    runAfter(kStepAfterClearing, [this] { bombStep(); });
}

void MosaroGameLayer_Bomb::bombStep() {
    // A step still pending from an earlier clearing does nothing once the
    // game has ended: no count-down, no bomb, no second game-over sequence.
    if (bGameOver) return;
    notifyBomb();
    // An explosion has just ended the game: no bomb goes onto the board
    // that is about to fade out.
    if (bGameOver) return;
    ++movesSinceBomb;
    if (movesSinceBomb % kBombEvery == 0) randBomb();
}

void MosaroGameLayer_Bomb::notifyBomb() {
    std::vector<MosaroGameElement*> exploded;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c) {
            MosaroGameElement* cell = cellAt(r, c);
            // A bomb in a line being cleared is defused: it goes with its line.
            if (!cell || !cell->isFilled || !cell->isBomb || cell->isCrushing) continue;
            cell->subBombCount();
            if (cell->bombCount < 1) exploded.push_back(cell);
        }
    // The shake comes from the explosion's frame event; a bomb that cannot
    // play its explosion would leave the game ended with nothing running.
    for (MosaroGameElement* cell : exploded) {
        const vm::Armature* bomb = cell->bombAnimation;
        if (!bomb || !bomb->getAnimation()->hasMovement("Animation3")) shakeScreen();
    }
    if (!exploded.empty()) decideGameOver();
}

void MosaroGameLayer_Bomb::randBomb() {
    std::vector<MosaroGameElement*> filled;
    for (int r = 0; r < kBoardSize; ++r)
        for (int c = 0; c < kBoardSize; ++c)
            if (MosaroGameElement* cell = cellAt(r, c); cell && cell->isFilled) filled.push_back(cell);
    if (filled.empty()) {
        // The next accepted drop tries again.
        movesSinceBomb = kBombEvery - 1;
        return;
    }
    movesSinceBomb = 0;
    const auto pick = static_cast<unsigned long>(rulesRandom()->next()) % filled.size();
    filled[pick]->changeToBomb();
}

void MosaroGameLayer_Bomb::shakeScreen() {
    if (shaking_) return;
    shaking_ = true;
    decideGameOver();
    // The end is told, as a classic game's "No More Moves" is: a sound and
    // the words, where those stand.
    MosaroGameManager::playSoundEffect("zhadan.mp3");
    const vm::Size size = getContentSize();
    squarefx::showEndNotice(this, MosaroGlobalPlatform::isZh() != 0 ? "txt_bomb_went_off_zh.png" : "txt_bomb_went_off_en.png",
                            praiseArmature ? praiseArmature->getPosition() : vm::Vec2(size.width * 0.5f, size.height * 0.5f),
                            kEndNoticeZ);
    static const vm::Vec2 kMoves[] = {{-8, -1}, {16, 2}, {-16, -2}, {16, 2}, {-8, -1},
                                      {-8, -1}, {16, 2}, {-16, -2}, {16, 2}, {-8, -1}};
    std::vector<vm::FiniteTimeAction*> steps;
    for (const vm::Vec2& d : kMoves) steps.push_back(vm::MoveBy::create(0.04f, d));
    steps.push_back(vm::Delay::create(0.26f));
    steps.push_back(vm::CallFunction::create(gameEpoch().guard([this] { showGameOver(); })));
    runAction(vm::Sequence::create(steps));
}
