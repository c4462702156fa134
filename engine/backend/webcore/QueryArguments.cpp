// QueryArguments: see QueryArguments.h.
#include "engine/backend/webcore/QueryArguments.h"

namespace vm::web {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A malformed escape is kept as it stands, as browsers do.
std::string decode(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '+') {
            // Both digits must lie inside the string, so a trailing "%4" is kept as text. "%41"
            // gives 4 * 16 + 1 = 65, the letter A.
            out += ' ';
        } else if (c == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
            out += char(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

std::vector<QueryPair> queryPairs(const std::string& query) {
    std::vector<QueryPair> pairs;
    size_t start = !query.empty() && query[0] == '?' ? 1 : 0;
    // With start equal to the size, one last empty pair is read and skipped for its empty name;
    // start then passes the size and the loop ends.
    while (start <= query.size()) {
        size_t end = query.find('&', start);
        if (end == std::string::npos) end = query.size();
        std::string pair = query.substr(start, end - start);
        size_t eq = pair.find('=');
        QueryPair p;
        // Split before decoding, so an escaped '&' or '=' stays part of the text. Without '=', eq
        // is npos and the whole pair becomes the name.
        p.name = decode(pair.substr(0, eq));
        p.hasValue = eq != std::string::npos;
        if (p.hasValue) p.value = decode(pair.substr(eq + 1));
        if (!p.name.empty()) pairs.push_back(std::move(p));
        start = end + 1;
    }
    return pairs;
}

}  // namespace vm::web
