// QueryArguments: a page address's query string as launcher arguments, so
// "?seed=5&lang=zh&mute" starts the game as "--seed 5 --lang zh --mute".
// Names and values are percent-decoded ('+' is a space); an empty name is
// skipped and an empty value gives the bare switch. The launcher's own parser then judges them as on the desktop.
#pragma once
#include <string>
#include <vector>

namespace vm::web {

// `query` with or without its leading '?'.
std::vector<std::string> queryArguments(const std::string& query);

}  // namespace vm::web
