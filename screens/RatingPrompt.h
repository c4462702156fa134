// RatingPrompt: when the game-over screen asks for a rating, and what the
// answers store. "rate" = 1 silences the prompt for good; "rateshowcount"
// is 1 + the number of times it was declined.
#pragma once

namespace screens::rating {

inline constexpr const char* kRateKey = "rate";
inline constexpr const char* kShowCountKey = "rateshowcount";

// The rule on its own: a good enough final score, while not silenced and
// declined fewer than three times (each refusal raises the bar).
bool shouldPrompt(int totalScore, int rate, int showCount);
// The same with "rate" and "rateshowcount" read from the store.
bool shouldPromptNow(int totalScore);
void recordAccepted();
void recordDeclined();

}  // namespace screens::rating
