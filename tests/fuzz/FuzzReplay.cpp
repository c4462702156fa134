// Replay files through their reader: whatever the text, parsing ends with a
// recording or a one-line reason, and a recording read back from the lines
// its own writers make is the same recording.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "host/library/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    replay::Recording recording;
    std::string error;
    if (!replay::parseRecording(text, recording, error)) {
        if (error.empty() || error.find('\n') != std::string::npos) std::abort();
        return 0;
    }
    std::string again = replay::headerLine(recording.header) + "\n";
    for (const replay::Input& input : recording.inputs) again += replay::inputLine(input) + "\n";
    again += replay::endLine(recording.endFrame, recording.games, recording.final) + "\n";
    replay::Recording reread;
    if (!replay::parseRecording(again, reread, error)) std::abort();
    if (!(reread.header == recording.header) || reread.inputs != recording.inputs ||
        reread.endFrame != recording.endFrame || reread.games != recording.games || reread.final != recording.final)
        std::abort();
    return 0;
}
