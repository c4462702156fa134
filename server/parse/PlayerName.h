// Names on the boards: 1 to 16 printable characters of valid UTF-8. Control
// characters, bidirectional overrides and other invisible formatting are
// refused, so a name can neither break a page nor disguise itself.
#pragma once

#include <string>
#include <string_view>

namespace velmora::scores {

inline constexpr size_t kMaxNameChars = 16;

// Empty when the name is fine, otherwise why it is refused.
std::string checkPlayerName(std::string_view name);

}  // namespace velmora::scores
