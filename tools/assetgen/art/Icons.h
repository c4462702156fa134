// Icons: the white symbols on the round buttons (play, replay, home, share,
// rate, leaderboard, back, settings, guide, no-ads, close, music, sound,
// pause, rotate), as shapes about `size` pixels across.
// Depends on: art/Shapes.
#pragma once
#include <string>

#include "art/Shapes.h"

namespace ag {

// Throws on an unknown name.
Sdf iconShape(const std::string& name, float cx, float cy, float size);

}  // namespace ag
