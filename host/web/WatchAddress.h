// WatchAddress: a game record carried in the page's address ("?watch=",
// the record's text as base64url, RFC 4648 section 5, padding optional).
// Only the text comes from the address, never a file name: the page plays
// it from its own memory.
#pragma once
#include <string>
#include <string_view>

namespace watchaddress {

// The record's text, checked by the record reader; false with a one-line
// reason (not base64url, too long, or a record the reader refuses).
bool readWatchValue(std::string_view value, std::string& recordText, std::string& error);

// The value that carries `recordText` (for tests and links).
std::string watchValue(std::string_view recordText);

}  // namespace watchaddress
