// ClearingFeedback: what a clearing sounds and shows by its number of lines:
// the burst sound (single lines rotate through three by a counter) and the
// praise movement with its sound. Node-free tables shared by the boards.
// Depends on nothing.
#pragma once
#include <string>

namespace velmora::modes {

// The clearing sound for `lines` lines; `counter` rotates single lines.
inline const char* crushSoundFor(int lines, int counter) {
    static const char* const kRotation[] = {"fangkuaibaozhayihang.mp3", "fangkuaibaozhaerhang.mp3",
                                            "fangkuaibaozhasanhang.mp3"};
    if (lines >= 4) return "fangkuaibaozhasanhang.mp3";
    if (lines == 3) return "fangkuaibaozhaerhang.mp3";
    if (lines == 2) return "fangkuaibaozhayihang.mp3";
    return kRotation[((counter % 3) + 3) % 3];
}

// The praise movement for `lines` lines, or null for fewer than two; its
// sound is the movement name with ".mp3".
inline const char* praiseMovementFor(int lines) {
    if (lines >= 5) return "wenzi_perfect";
    if (lines == 4) return "wenzi_incredible";
    if (lines == 3) return "wenzi_great";
    if (lines == 2) return "wenzi_good";
    return nullptr;
}

}  // namespace velmora::modes
