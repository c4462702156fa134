// The long run's board check on small hand-written logs: a drop that follows,
// a cleared line that comes back, a fall, and a drop that fills too much.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/longrun/BoardReplay.h"

namespace {

std::string boardJson(const std::vector<std::pair<int, int>>& filled, int color = 3) {
    std::vector<int> b(100, -1);
    for (auto [r, c] : filled) b[static_cast<size_t>(r * 10 + c)] = color;
    std::string s = "[";
    for (size_t i = 0; i < b.size(); ++i) s += (i ? "," : "") + std::to_string(b[i]);
    return s + "]";
}

// The board is the one before the piece lands, so the given cells are normally still empty in it
// and appear in the next event's board.
std::string drop(const std::vector<std::pair<int, int>>& cells, const std::vector<std::pair<int, int>>& board) {
    std::string c = "[";
    for (size_t i = 0; i < cells.size(); ++i)
        c += (i ? ",[" : "[") + std::to_string(cells[i].first) + "," + std::to_string(cells[i].second) + "]";
    return R"({"frame":1,"ev":"drop","mode":0,"piece":[0,0],"cells":)" + c + R"(],"board":)" + boardJson(board) + "}\n";
}

std::string gravity(const std::vector<std::pair<int, int>>& board) {
    return R"({"frame":1,"ev":"gravity","mode":0,"board":)" + boardJson(board) + "}\n";
}

// Row 9 with one gap. Passing -1 matches no column and gives the whole row.
std::vector<std::pair<int, int>> row9Except(int col) {
    std::vector<std::pair<int, int>> cells;
    for (int c = 0; c < 10; ++c)
        if (c != col) cells.push_back({9, c});
    return cells;
}

struct Case {
    const char* name;
    std::string log;
    bool matches;
};

TEST(BoardReplay, EachBoardMustFollowFromTheOneBefore) {
    // Used by the last case: row 9 lacks column 0, and one block hangs at row 5, column 3. The
    // drop at (9, 0) completes the row, which clears, and the fall then brings the lone block to
    // (9, 3). Were the row not cleared first, the block would come to rest on it at row 8.
    std::vector<std::pair<int, int>> row9WithTop = row9Except(0);
    row9WithTop.push_back({5, 3});
    const Case cases[] = {
        {"a drop on the board before", drop({{0, 0}}, {}) + drop({{1, 1}}, {{0, 0}}), true},
        {"the full row is cleared", drop({{9, 0}}, row9Except(0)) + drop({{0, 0}}, {}), true},
        {"a cleared row comes back", drop({{9, 0}}, row9Except(0)) + drop({{0, 0}}, row9Except(-1)), false},
        {"the drop filled more than its piece", drop({{0, 0}}, {}) + drop({{1, 1}}, {{0, 0}, {0, 1}}), false},
        {"a fall to the bottom", drop({{2, 3}}, {}) + gravity({{9, 3}}) + drop({{0, 0}}, {{9, 3}}), true},
        {"a fall that leaves a block up", drop({{2, 3}}, {}) + gravity({{2, 3}}), false},
        {"the row after a drop clears before the fall",
         drop({{9, 0}}, row9WithTop) + gravity({{9, 3}}) + drop({{0, 0}}, {{9, 3}}), true},
    };
    for (const Case& c : cases) {
        const longrun::LogFigures f = longrun::replayBoards(c.log);
        EXPECT_EQ(f.firstMismatch.empty(), c.matches) << c.name << ": " << f.firstMismatch;
        // A log in which nothing was compared also has no mismatch, so without this the matching
        // cases could pass with no check made.
        EXPECT_GT(f.checked, 0) << c.name;
    }
}

}  // namespace
