// Log: the engine's diagnostics. Everything goes to stderr; tests may install
// a sink to capture lines. Game code stays silent by convention.
#pragma once
#include <functional>
#include <string>

namespace vm {

enum class LogLevel { Info, Warning, Error };

void logMessage(LogLevel level, const std::string& text);
inline void logInfo(const std::string& t) { logMessage(LogLevel::Info, t); }
inline void logWarning(const std::string& t) { logMessage(LogLevel::Warning, t); }
inline void logError(const std::string& t) { logMessage(LogLevel::Error, t); }

// Replaces the stderr writer (pass an empty function to restore it).
using LogSink = std::function<void(LogLevel, const std::string&)>;
void setLogSink(LogSink sink);

}  // namespace vm
