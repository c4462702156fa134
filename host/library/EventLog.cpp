/*
 * Turns each game event into one JSON object on a line of its own. A log subscribes itself when it
 * is built and unsubscribes when it is destroyed; in between, the game's event calls land in the
 * handlers, which pack their fields and pass them to write. That method alone adds the frame and
 * the kind and puts the line on the stream, so the line format is kept in one place.
 */
#include "host/library/EventLog.h"

#include <nlohmann/json.hpp>

#include "engine/scene/Director.h"

namespace {

using nlohmann::ordered_json;

// Starts from an explicit array, so an empty list is written as [] and not as null. A cell at row
// 2, column 5 becomes [2,5].
ordered_json cellsJson(const gameevents::CellList& cells) {
    ordered_json list = ordered_json::array();
    for (const gameevents::GridCell& c : cells) list.push_back({c.row, c.col});
    return list;
}

ordered_json boardJson(const gameevents::BoardCells& board) {
    ordered_json list = ordered_json::array();
    for (int v : board) list.push_back(v);
    return list;
}

ordered_json pieceJson(const gameevents::PieceId& p) { return ordered_json::array({p.group, p.index}); }

uint64_t directorFrame() { return vm::Director::getInstance()->getTotalFrames(); }

}  // namespace

// An empty frame function falls back to the director's count, so write can call frame_ without
// testing it.
EventLog::EventLog(std::ostream& out, FrameSource frame) : out_(out), frame_(frame ? std::move(frame) : directorFrame) {
    gameevents::subscribe(this);
}

// file_ is declared before out_, so it is already set when out_ binds to the stream it owns.
EventLog::EventLog(std::unique_ptr<std::ofstream> file, FrameSource frame)
    : file_(std::move(file)), out_(*file_), frame_(frame ? std::move(frame) : directorFrame) {
    gameevents::subscribe(this);
}

EventLog::~EventLog() {
    // Unsubscribing first means no event can arrive while the stream is being closed.
    gameevents::unsubscribe(this);
    out_.flush();
}

std::unique_ptr<EventLog> EventLog::toFile(const std::string& path, std::string& error) {
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc | std::ios::binary);
    if (!*file) {
        error = "cannot write the event log \"" + path + "\"";
        return nullptr;
    }
    // The constructor is private, out of reach of std::make_unique. The empty braces pick the
    // director's frame count.
    return std::unique_ptr<EventLog>(new EventLog(std::move(file), {}));
}

void EventLog::write(const char* kind, const nlohmann::ordered_json& fields) {
    ordered_json line;
    line["frame"] = frame_();
    line["ev"] = kind;
    // Merged last, so frame and ev lead each line; a field with either name would overwrite it.
    line.update(fields);
    // Replacement characters instead of an exception for a name that is not UTF-8.
    out_ << line.dump(-1, ' ', false, ordered_json::error_handler_t::replace) << '\n';
    out_.flush();
}

void EventLog::onScene(const std::string& name) { write("scene", ordered_json{{"name", name}}); }

void EventLog::onDrop(const gameevents::DropEvent& e) {
    write("drop", ordered_json{{"mode", e.mode},
                               {"piece", pieceJson(e.piece)},
                               {"cells", cellsJson(e.cells)},
                               {"board", boardJson(e.board)}});
}

void EventLog::onClear(const gameevents::ClearEvent& e) {
    ordered_json lines = ordered_json::array();
    for (const gameevents::CellList& line : e.lines) lines.push_back(cellsJson(line));
    write("clear", ordered_json{{"mode", e.mode}, {"lines", std::move(lines)}});
}

void EventLog::onScore(const gameevents::ScoreEvent& e) {
    write("score", ordered_json{{"mode", e.mode}, {"from", e.from}, {"to", e.to}});
}

void EventLog::onGameOver(const gameevents::GameOverEvent& e) {
    ordered_json tray = ordered_json::array();
    for (const gameevents::TrayPiece& p : e.tray)
        tray.push_back(ordered_json{{"piece", pieceJson(p.piece)}, {"cells", cellsJson(p.cells)}});
    write("gameover", ordered_json{{"mode", e.mode},
                                   {"score", e.score},
                                   {"best", e.best},
                                   {"board", boardJson(e.board)},
                                   {"tray", std::move(tray)}});
}

void EventLog::onSound(const std::string& name) { write("sound", ordered_json{{"name", name}}); }

void EventLog::onHostCall(const gameevents::HostCallEvent& e) {
    write("host", ordered_json{{"call", e.call}, {"args", e.args}});
}

void EventLog::onGravity(const gameevents::GravityEvent& e) {
    write("gravity", ordered_json{{"mode", e.mode}, {"board", boardJson(e.board)}});
}

void EventLog::onSave(const gameevents::SaveEvent& e) {
    write("save", ordered_json{{"key", e.key}, {"bytes", e.bytes}, {"stored", e.stored}});
}
