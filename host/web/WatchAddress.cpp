// WatchAddress: see WatchAddress.h.
#include "host/web/WatchAddress.h"

#include "core/records/GameRecord.h"

namespace watchaddress {

namespace {

// Turns a record's text into base64url and back. A character's position in this alphabet is its
// six-bit value, so both directions rely on the same order. Reading strips padding, checks the
// length, decodes, and then has the record reader accept the text; recordText is written only once
// all of that has passed.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int sextet(char c) {
    const size_t at = kAlphabet.find(c);
    return at == std::string_view::npos ? -1 : int(at);
}

}  // namespace

bool readWatchValue(std::string_view value, std::string& recordText, std::string& error) {
    while (!value.empty() && value.back() == '=') value.remove_suffix(1);
    if (value.empty()) {
        error = "no record";
        return false;
    }
    // The longest unpadded encoding of the limit, rounded up: 4 bytes would give (16 + 2) / 3 = 6
    // characters.
    if (value.size() > (gamerecord::kMaxRecordBytes * 4 + 2) / 3) {
        error = "the record is larger than " + std::to_string(gamerecord::kMaxRecordBytes / 1024) + " KiB";
        return false;
    }
    // One character left over from the groups of four holds six bits, too few for a byte.
    if (value.size() % 4 == 1) {
        error = "not a record in base64url (its length is cut)";
        return false;
    }
    std::string text;
    text.reserve(value.size() * 3 / 4);
    unsigned bits = 0;
    int held = 0;
    for (char c : value) {
        const int v = sextet(c);
        if (v < 0) {
            error = "not a record in base64url (a character outside A-Z a-z 0-9 - _)";
            return false;
        }
        // "QQ" is 16 and 16: 16 * 64 + 16 = 1040 with 12 bits held, and 1040 >> 4 = 65, "A". The
        // last four bits are dropped.
        bits = (bits << 6) | unsigned(v);
        held += 6;
        if (held >= 8) {
            held -= 8;
            text += char((bits >> held) & 0xFF);
        }
    }
    gamerecord::GameRecord record;
    std::string why;
    if (!gamerecord::readRecord(text, record, why)) {
        error = "not a game record: " + why;
        return false;
    }
    recordText = std::move(text);
    return true;
}

std::string watchValue(std::string_view recordText) {
    std::string out;
    unsigned bits = 0;
    int held = 0;
    for (unsigned char c : recordText) {
        bits = (bits << 8) | c;
        held += 8;
        while (held >= 6) {
            held -= 6;
            out += kAlphabet[(bits >> held) & 0x3F];
        }
    }
    // Pads the leftover bits with zeros on the right: "A" leaves 2 bits, giving a second "Q".
    if (held > 0) out += kAlphabet[(bits << (6 - held)) & 0x3F];
    return out;
}

}  // namespace watchaddress
