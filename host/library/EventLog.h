// EventLog: the game events (core/GameEvents.h) written as JSON lines, one
// object per event with the frame it happened in ("frame") and its kind
// ("ev"); the format is described in docs/events.md. Each line is flushed
// as it is written, so a run that is killed keeps every event up to then.
#pragma once
#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "core/GameEvents.h"

class EventLog : public gameevents::Observer {
public:
    using FrameSource = std::function<uint64_t()>;

    // Writes to `out` (which must outlive the log) while alive; the frame
    // comes from `frame`, by default the director's frame count.
    explicit EventLog(std::ostream& out, FrameSource frame = {});
    ~EventLog() override;
    EventLog(const EventLog&) = delete;
    EventLog& operator=(const EventLog&) = delete;

    // A log writing to a new file at `path` (replaced if it exists); null
    // with a reason when it cannot be created.
    static std::unique_ptr<EventLog> toFile(const std::string& path, std::string& error);

    void onScene(const std::string& name) override;
    void onDrop(const gameevents::DropEvent& e) override;
    void onClear(const gameevents::ClearEvent& e) override;
    void onScore(const gameevents::ScoreEvent& e) override;
    void onGameOver(const gameevents::GameOverEvent& e) override;
    void onSound(const std::string& name) override;
    void onHostCall(const gameevents::HostCallEvent& e) override;
    void onSave(const gameevents::SaveEvent& e) override;
    void onGravity(const gameevents::GravityEvent& e) override;

private:
    EventLog(std::unique_ptr<std::ofstream> file, FrameSource frame);
    void write(const char* kind, const nlohmann::ordered_json& fields);

    std::unique_ptr<std::ofstream> file_;
    std::ostream& out_;
    FrameSource frame_;
};
