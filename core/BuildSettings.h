// BuildSettings: values fixed when the game is built: the leaderboard
// identifiers the host's games service knows and the store page link.
#pragma once

namespace settings {
inline constexpr const char* classicLeaderboardId = "velmora.leaderboard.classic";
inline constexpr const char* rotateLeaderboardId = "velmora.leaderboard.rotate";
inline constexpr const char* bombLeaderboardId = "velmora.leaderboard.bomb";
inline constexpr const char* hexLeaderboardId = "velmora.leaderboard.hex";
inline constexpr const char* storePageUrl = "https://velmora.example/store";
}  // namespace settings
