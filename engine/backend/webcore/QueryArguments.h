// QueryArguments: a page address's query string as name / value pairs
// ("?seed=5&lang=zh&mute"). Names and values are percent-decoded ('+' is a
// space; a malformed escape stays as it is); pairs with an empty name are
// skipped. What the pairs mean is the page's business (host/web/PageOptions).
#pragma once
#include <string>
#include <vector>

namespace vm::web {

struct QueryPair {
    std::string name;
    std::string value;
    bool hasValue = false;  // "?mute=" has one (empty), "?mute" has none
    bool operator==(const QueryPair&) const = default;
};

// `query` with or without its leading '?'.
std::vector<QueryPair> queryPairs(const std::string& query);

}  // namespace vm::web
