// ReplayFile: the text form of a recorded run, one JSON object per line so a
// run that is cut short still leaves every line written before it:
//   {"replay":1,"seed":S,"autoplay":N,"mode":M,"size":[W,H],"lang":"zh"|"en"|null,"mute":B}
//   {"frame":F,"touch":"began"|"moved"|"ended"|"cancelled","id":I,"x":X,"y":Y}   (one per input:
//   {"frame":F,"key":K,"down":B}     a key (the engine's key code)
//   {"frame":F,"pad":P,"down":B}     a gamepad button (the engine's numbering)
//   {"frame":F,"stick":[X,Y]}        the left stick
//   {"frame":F,"padadded":D} / {"frame":F,"padremoved":D}   a pad plugged in or pulled out)
//   {"end":F,"games":[{"mode":M,"score":S,"board":"..."}, ...],"final":{...}}
// The end line holds the frame the run stopped at, every game that ended
// (at its game-over screen) and the game on screen when the run stopped
// (after the leaving save), so a run that stops mid-game is checked too.
// Frames count from the first frame of the main menu: how long the loading
// screen lasts depends on the loader thread, everything after it on the seed
// and the inputs alone. Touch points are canvas units.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace replay {

enum class Phase { Began, Moved, Ended, Cancelled };
enum class InputKind { Touch, Key, Pad, Stick, PadAdded, PadRemoved };

struct Input {
    long frame = 0;
    Phase phase = Phase::Began;  // touches
    int id = 0;                  // touch id, key code, pad button or pad device
    float x = 0, y = 0;          // touch point; the stick's axes
    InputKind kind = InputKind::Touch;
    bool down = false;           // keys and pad buttons
    bool operator==(const Input&) const = default;
};

// One finished game as the game-over screen found it.
struct GameResult {
    int mode = 0;
    int score = 0;
    std::string board;  // one character per cell, see AutoplayScreen.h
    bool operator==(const GameResult&) const = default;
};

struct Header {
    long seed = 0;
    int autoplay = 0;  // games the recording autoplay was asked for
    int mode = 0;
    int width = 0, height = 0;
    std::optional<bool> chinese;
    bool mute = false;
    bool operator==(const Header&) const = default;
};

struct Recording {
    Header header;
    std::vector<Input> inputs;
    bool ended = false;  // the end line was there
    long endFrame = 0;
    std::vector<GameResult> games;
    std::optional<GameResult> final;  // none when no game screen was up
};

std::string headerLine(const Header& header);
std::string inputLine(const Input& input);
std::string endLine(long frame, const std::vector<GameResult>& games, const std::optional<GameResult>& final);

// Reads a whole recording; false with a one-line reason (naming the line)
// when the file is missing, a line is not what it should be, the inputs go
// back in time or there is no end line.
bool parseRecording(const std::string& text, Recording& out, std::string& error);
bool readRecording(const std::string& path, Recording& out, std::string& error);

// "game 2: score 340, recorded 360" for the first difference; empty when the
// ended games and the final game are the same.
std::string describeDifference(const Recording& recorded, const std::vector<GameResult>& games,
                               const std::optional<GameResult>& final);

}  // namespace replay
