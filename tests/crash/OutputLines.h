// What a launcher run wrote on its terminal, line by line: the crash tests
// count the lines a situation gives (one line each, never a flood).
#pragma once
#include <algorithm>
#include <string>
#include <vector>

namespace launchertest {

inline std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

inline size_t linesContaining(const std::string& text, const std::string& part) {
    const auto lines = linesOf(text);
    return size_t(std::count_if(lines.begin(), lines.end(),
                                [&](const std::string& l) { return l.find(part) != std::string::npos; }));
}

}  // namespace launchertest
