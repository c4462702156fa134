/*
 * Holds one writer function for the whole program; copying passes it the text, or answers false
 * while none is set.
 */
#include "engine/base/Clipboard.h"

namespace vm::clipboard {

namespace {
std::function<bool(const std::string&)>& writer() {
    static std::function<bool(const std::string&)> fn;
    return fn;
}
}  // namespace

void setWriter(std::function<bool(const std::string&)> w) { writer() = std::move(w); }

bool copy(const std::string& text) { return writer() ? writer()(text) : false; }

}  // namespace vm::clipboard
