#include "engine/backend/webcore/FirstFinger.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

SDL_Event finger(Uint32 type, SDL_FingerID id) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    return e;
}

struct Step {
    Uint32 type;
    SDL_FingerID finger;
    bool passes;
};

TEST(FirstFinger, OnlyTheFirstFingerPlays) {
    const std::vector<Step> steps = {
        {SDL_FINGERDOWN, 7, true},     // first finger down
        {SDL_FINGERDOWN, 8, false},    // a second finger joins: ignored
        {SDL_FINGERMOTION, 8, false},  // ... and its moves
        {SDL_FINGERMOTION, 7, true},   // the first one still drags
        {SDL_FINGERUP, 8, false},      // the second lifts: nothing to end
        {SDL_FINGERUP, 7, true},       // the first lifts
        {SDL_FINGERMOTION, 7, false},  // late motion of a lifted finger
        {SDL_FINGERDOWN, 8, true},     // the next touch is the new first finger
        {SDL_FINGERUP, 8, true},
    };
    vm::web::FirstFinger filter;
    for (size_t i = 0; i < steps.size(); ++i)
        EXPECT_EQ(filter.pass(finger(steps[i].type, steps[i].finger)), steps[i].passes) << "step " << i;
}

TEST(FirstFinger, OtherEventsPassAndResetFreesTheTouch) {
    vm::web::FirstFinger filter;
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    EXPECT_TRUE(filter.pass(mouse));
    EXPECT_TRUE(filter.pass(finger(SDL_FINGERDOWN, 1)));
    // The page hid mid-drag: the held touch was cancelled, its lift never comes.
    filter.reset();
    EXPECT_TRUE(filter.pass(finger(SDL_FINGERDOWN, 2)));
    EXPECT_FALSE(filter.pass(finger(SDL_FINGERUP, 1)));
}

}  // namespace
