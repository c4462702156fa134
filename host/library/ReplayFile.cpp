// ReplayFile: see ReplayFile.h.
#include "host/library/ReplayFile.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

namespace replay {

namespace {

using nlohmann::json;

// Written by headerLine and compared by readHeader. A recording with another number is refused at
// its first line, before any input is read, so raising it makes every older recording unreadable.
constexpr int kVersion = 1;
// Far more than any run; a bigger file is not one of ours.
constexpr std::streamoff kMaxFileBytes = 512LL * 1024 * 1024;

// The one place where phases get their text. inputLine writes it and phaseFromName searches it, so
// a renamed phase still reads back within one build but no longer matches files already recorded.
const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Began: return "began";
        case Phase::Moved: return "moved";
        case Phase::Ended: return "ended";
        case Phase::Cancelled: return "cancelled";
    }
    // Reached only by a value outside the four enumerators. The switch has no default, so a
    // compiler can warn when a new phase is left out.
    return "cancelled";
}

// Tries each phase against phaseName instead of keeping a second table. A new phase has to be
// added to this list too, or its lines are written but refused on reading. out is left alone when
// nothing matches.
bool phaseFromName(const std::string& name, Phase& out) {
    for (Phase p : {Phase::Began, Phase::Moved, Phase::Ended, Phase::Cancelled})
        if (name == phaseName(p)) {
            out = p;
            return true;
        }
    return false;
}

// T is deduced from lo, hi and out together, so all three must have the same type; that is why the
// frame calls pass 0L and not 0. Both bounds are inclusive, and a number written as 5.0 is refused
// because it is not a JSON integer. out changes only on success.
template <class T>
bool readInt(const json& j, const char* key, T lo, T hi, T& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer()) return false;
    const long long v = it->get<long long>();
    if (v < static_cast<long long>(lo) || v > static_cast<long long>(hi)) return false;
    out = static_cast<T>(v);
    return true;
}

bool readFloat(const json& j, const char* key, float& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number()) return false;
    const double v = it->get<double>();
    // Written as a negated "inside" test because each comparison with NaN is false: "v <= -1e7 ||
    // v >= 1e7" would let it through.
    if (!(v > -1e7 && v < 1e7)) return false;  // canvas points; also refuses NaN
    out = static_cast<float>(v);
    return true;
}

// Fills h field by field and stops at the first bad one, so after false h may be half filled.
// Every field is required, and unknown extra keys are ignored.
bool readHeader(const json& j, Header& h) {
    int version = 0;
    if (!readInt(j, "replay", 1, 1000, version) || version != kVersion) return false;
    if (!readInt(j, "seed", std::numeric_limits<long>::min(), std::numeric_limits<long>::max(), h.seed)) return false;
    // Mode 2 lies inside the range but is refused, leaving 0, 1, 3 and 4, the same numbers as
    // kModes in StrictAssets.cpp.
    if (!readInt(j, "autoplay", 0, 1 << 30, h.autoplay) || !readInt(j, "mode", 0, 4, h.mode) || h.mode == 2)
        return false;
    auto size = j.find("size");
    if (size == j.end() || !size->is_array() || size->size() != 2 || !(*size)[0].is_number_integer() ||
        !(*size)[1].is_number_integer())
        return false;
    h.width = (*size)[0].get<int>();
    h.height = (*size)[1].get<int>();
    if (h.width < 0 || h.height < 0 || h.width > 16384 || h.height > 16384) return false;
    auto lang = j.find("lang");
    // A missing "lang" is an error while an explicit null is a value: it stands for the unset
    // optional that headerLine writes as null.
    if (lang == j.end()) return false;
    if (lang->is_null())
        h.chinese.reset();
    else if (lang->is_string() && (*lang == "zh" || *lang == "en"))
        h.chinese = *lang == "zh";
    else
        return false;
    auto mute = j.find("mute");
    if (mute == j.end() || !mute->is_boolean()) return false;
    h.mute = mute->get<bool>();
    return true;
}

bool readDown(const json& j, bool& out) {
    auto it = j.find("down");
    if (it == j.end() || !it->is_boolean()) return false;
    out = it->get<bool>();
    return true;
}

// The first matching name decides the kind, in the order key, pad, padadded or padremoved, stick,
// touch. A line holding both "key" and "touch" is therefore read as a key. The touch branch never
// sets kind and relies on the caller passing a fresh Input, whose default is Touch.
bool readInput(const json& j, Input& in) {
    if (!readInt(j, "frame", 0L, std::numeric_limits<long>::max(), in.frame)) return false;
    if (j.contains("key")) {
        in.kind = InputKind::Key;
        return readInt(j, "key", 1, 255, in.id) && readDown(j, in.down);
    }
    if (j.contains("pad")) {
        in.kind = InputKind::Pad;
        return readInt(j, "pad", 1, 255, in.id) && readDown(j, in.down);
    }
    if (j.contains("padadded") || j.contains("padremoved")) {
        const bool added = j.contains("padadded");
        in.kind = added ? InputKind::PadAdded : InputKind::PadRemoved;
        // A device id may be any int, negative ones included, unlike key and pad codes, which must
        // lie in 1 to 255.
        return readInt(j, added ? "padadded" : "padremoved", std::numeric_limits<int>::min(),
                       std::numeric_limits<int>::max(), in.id);
    }
    if (auto stick = j.find("stick"); stick != j.end()) {
        in.kind = InputKind::Stick;
        if (!stick->is_array() || stick->size() != 2 || !(*stick)[0].is_number() || !(*stick)[1].is_number())
            return false;
        const double x = (*stick)[0].get<double>(), y = (*stick)[1].get<double>();
        // The range is checked on the doubles before narrowing. Both ends count, so a stick pushed
        // fully to -1 or 1 is accepted.
        if (!(x >= -1 && x <= 1 && y >= -1 && y <= 1)) return false;
        in.x = static_cast<float>(x);
        in.y = static_cast<float>(y);
        return true;
    }
    auto touch = j.find("touch");
    if (touch == j.end() || !touch->is_string() || !phaseFromName(touch->get<std::string>(), in.phase)) return false;
    return readInt(j, "frame", 0L, std::numeric_limits<long>::max(), in.frame) && readInt(j, "id", 0, 1 << 20, in.id) &&
           readFloat(j, "x", in.x) && readFloat(j, "y", in.y);
}

bool readResult(const json& g, GameResult& result) {
    if (!g.is_object()) return false;
    auto board = g.find("board");
    if (!readInt(g, "mode", 0, 4, result.mode) ||
        !readInt(g, "score", std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), result.score) ||
        board == g.end() || !board->is_string())
        return false;
    result.board = board->get<std::string>();
    return true;
}

// A braced list whose elements are all pairs starting with a string becomes a JSON object, not an
// array. readResult looks up the same three keys.
json resultJson(const GameResult& g) { return {{"mode", g.mode}, {"score", g.score}, {"board", g.board}}; }

// Appends to r.games as it goes, so a bad third game leaves two behind. ended is set last, once
// the whole line has been read.
bool readEnd(const json& j, Recording& r) {
    if (!readInt(j, "end", 0L, std::numeric_limits<long>::max(), r.endFrame)) return false;
    auto games = j.find("games");
    if (games == j.end() || !games->is_array()) return false;
    for (const json& g : *games) {
        GameResult result;
        if (!readResult(g, result)) return false;
        r.games.push_back(result);
    }
    auto final = j.find("final");
    // "final" has to be present even when no game was on screen; null says so and leaves r.final
    // empty.
    if (final == j.end()) return false;
    if (!final->is_null()) {
        GameResult result;
        if (!readResult(*final, result)) return false;
        r.final = result;
    }
    r.ended = true;
    return true;
}

}  // namespace

// The result is one line without a line break, which the caller must add because parseRecording
// splits on it. The JSON library sorts object keys by default, so the written order differs from
// the order here; the reader goes by name and does not mind. In "size" the inner list starts with
// a number, which makes it an array.
std::string headerLine(const Header& h) {
    json j = {{"replay", kVersion},
              {"seed", h.seed},
              {"autoplay", h.autoplay},
              {"mode", h.mode},
              {"size", {h.width, h.height}}};
    j["lang"] = h.chinese ? json(*h.chinese ? "zh" : "en") : json(nullptr);
    j["mute"] = h.mute;
    return j.dump();
}

std::string inputLine(const Input& in) {
    switch (in.kind) {
        case InputKind::Key: return json{{"frame", in.frame}, {"key", in.id}, {"down", in.down}}.dump();
        case InputKind::Pad: return json{{"frame", in.frame}, {"pad", in.id}, {"down", in.down}}.dump();
        case InputKind::Stick:
            return json{{"frame", in.frame}, {"stick", {static_cast<double>(in.x), static_cast<double>(in.y)}}}.dump();
        case InputKind::PadAdded: return json{{"frame", in.frame}, {"padadded", in.id}}.dump();
        case InputKind::PadRemoved: return json{{"frame", in.frame}, {"padremoved", in.id}}.dump();
        // Touch leaves the switch for the shared return below, which also serves as the result for
        // a kind outside the enumerators.
        case InputKind::Touch: break;
    }
    // A float widened to double prints in full and reads back to the same float.
    return json{{"frame", in.frame},
                {"touch", phaseName(in.phase)},
                {"id", in.id},
                {"x", static_cast<double>(in.x)},
                {"y", static_cast<double>(in.y)}}
        .dump();
}

std::string endLine(long frame, const std::vector<GameResult>& games, const std::optional<GameResult>& final) {
    json list = json::array();
    for (const GameResult& g : games) list.push_back(resultJson(g));
    return json{{"end", frame}, {"games", list}, {"final", final ? resultJson(*final) : json(nullptr)}}.dump();
}

// A small state machine over the lines: the first non-blank one must be the header, then come
// inputs, then one end line and nothing but blank lines. out is cleared at the start, but after
// false it still holds what was read up to the bad line, so use it only on true.
bool parseRecording(const std::string& text, Recording& out, std::string& error) {
    out = Recording{};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool haveHeader = false;
    while (std::getline(lines, line)) {
        // Blank lines are counted before being skipped, so the number in an error matches what a
        // text editor shows.
        ++number;
        if (line.empty()) continue;
        const std::string where = "line " + std::to_string(number);
        if (out.ended) {
            error = where + ": nothing may follow the end line";
            return false;
        }
        // The false turns exceptions off: broken text comes back as a discarded value, tested
        // next. A line cut off halfway ends up there as well.
        json j = json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            error = where + " is not a JSON object";
            return false;
        }
        if (!haveHeader) {
            if (!readHeader(j, out.header)) {
                error = where + " is not a replay header of version " + std::to_string(kVersion);
                return false;
            }
            haveHeader = true;
        } else if (j.contains("end")) {
            if (!readEnd(j, out)) {
                error = where + ": a bad end line";
                return false;
            }
        } else {
            Input in;
            if (!readInput(j, in)) {
                error = where + ": a bad input";
                return false;
            }
            // Several inputs may share a frame: 10, 10, 12 is accepted, 10, 9 is not. Their order
            // in the file is kept.
            if (!out.inputs.empty() && in.frame < out.inputs.back().frame) {
                error = where + ": the inputs go back in time";
                return false;
            }
            out.inputs.push_back(in);
        }
    }
    if (!haveHeader) {
        error = "no replay header";
        return false;
    }
    if (!out.ended) {
        error = "no end line (the recording was cut short)";
        return false;
    }
    // Looking at the last input is enough because the loop has kept the frames in rising order.
    // With an end frame of 12, an input at 12 passes and one at 13 fails.
    if (!out.inputs.empty() && out.inputs.back().frame > out.endFrame) {
        error = "an input comes after the end line's frame";
        return false;
    }
    return true;
}

bool readRecording(const std::string& path, Recording& out, std::string& error) {
    // Opening at the end makes tellg give the size, and binary mode keeps that equal to the number
    // of bytes read later.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    const std::streamoff size = file.tellg();
    // Checked before the buffer is allocated, since the whole file is held in memory at once.
    if (size < 0 || size > kMaxFileBytes) {
        error = "\"" + path + "\" is too big to be a recording";
        return false;
    }
    std::string text(static_cast<size_t>(size), '\0');
    file.seekg(0);
    if (!file.read(text.data(), size)) {
        error = "cannot read \"" + path + "\"";
        return false;
    }
    if (!parseRecording(text, out, error)) {
        error = "\"" + path + "\": " + error;
        return false;
    }
    return true;
}

namespace {

// a is the recorded game and b the new one, so swapping them reverses the message: a score of 360
// in a and 340 in b gives "score 340, recorded 360". Only the first difference is told, mode
// before score before board.
std::string compareGame(const std::string& which, const GameResult& a, const GameResult& b) {
    if (a.mode != b.mode) return which + "mode " + std::to_string(b.mode) + ", recorded " + std::to_string(a.mode);
    if (a.score != b.score) return which + "score " + std::to_string(b.score) + ", recorded " + std::to_string(a.score);
    if (a.board != b.board) return which + "the board differs";
    return "";
}

}  // namespace

std::string describeDifference(const Recording& recorded, const std::vector<GameResult>& games,
                               const std::optional<GameResult>& final) {
    // The games both runs have are compared before the counts. With three recorded, two played and
    // the second differing, the message names game 2, where the runs parted, and not the count.
    const size_t common = std::min(recorded.games.size(), games.size());
    for (size_t i = 0; i < common; ++i) {
        std::string d = compareGame("game " + std::to_string(i + 1) + ": ", recorded.games[i], games[i]);
        if (!d.empty()) return d;
    }
    if (recorded.games.size() != games.size())
        return std::to_string(games.size()) + " games ended, recorded " + std::to_string(recorded.games.size());
    if (recorded.final.has_value() != final.has_value())
        return final ? "a game screen is up at the end, none was recorded" : "no game screen at the end";
    // The check above has made sure that both finals exist or neither does, so recorded.final can
    // be read here.
    if (final) return compareGame("the game at the end: ", *recorded.final, *final);
    return "";
}

}  // namespace replay
