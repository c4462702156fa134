// Clipboard: text copied for the player to paste elsewhere, where the
// platform has a clipboard. The backend that has one installs its writer;
// without one a copy does nothing and says so by its answer.
#pragma once
#include <functional>
#include <string>

namespace vm::clipboard {

void setWriter(std::function<bool(const std::string&)> writer);
// True when the text went to the clipboard.
bool copy(const std::string& text);

}  // namespace vm::clipboard
