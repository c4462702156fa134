/*
 * Replays an event log one JSON line at a time and tests each logged board against a board
 * computed from the event before it. A drop is logged with the board as it was before the piece
 * landed, so its cells wait in pending until the next drop or fall, when settle places them and
 * clears full lines. After each comparison the logged board replaces the computed one, so one
 * mismatch does not spread to later events. A scene or gameover event breaks the chain, and the
 * next board is taken as a new start without a check.
 */
#include "tests/longrun/BoardReplay.h"

#include <array>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "hex/geometry/HexLines.h"

namespace longrun {
namespace {

using Board = std::array<int, 100>;
constexpr int kEmpty = -1;
constexpr int kBomb = 12;
constexpr int kPlaced = 99;  // a placed block: its colour is not in the log
constexpr int kHexMode = 4;

Board boardOf(const nlohmann::json& j) {
    Board b{};
    // Cell [r,c] is entry r * 10 + c. A list shorter than 100 makes at() throw; entries beyond
    // that are ignored.
    for (size_t i = 0; i < b.size(); ++i) b[i] = j.at(i).get<int>();
    return b;
}

std::vector<std::vector<int>> linesOf(int mode) {
    std::vector<std::vector<int>> lines;
    if (mode == kHexMode) {
        for (const auto& line : velmora::hex::hexLines()) {
            std::vector<int> cells;
            for (const auto& at : line) cells.push_back(at.row * 10 + at.col);
            lines.push_back(cells);
        }
        return lines;
    }
    for (int a = 0; a < 10; ++a) {
        std::vector<int> row, col;
        for (int b = 0; b < 10; ++b) {
            row.push_back(a * 10 + b);
            col.push_back(b * 10 + a);
        }
        lines.push_back(row);
        lines.push_back(col);
    }
    return lines;
}

// Every full line found on the board is cleared at once.
void clearFullLines(Board& b, int mode) {
    // Cells are collected first and emptied after the search. Clearing a full row at once would
    // empty the cell it shares with a full column, and that column would no longer count as full.
    std::vector<int> gone;
    for (const auto& line : linesOf(mode)) {
        bool full = true;
        for (int i : line) full = full && b[static_cast<size_t>(i)] != kEmpty;
        if (full) gone.insert(gone.end(), line.begin(), line.end());
    }
    for (int i : gone) b[static_cast<size_t>(i)] = kEmpty;
}

void fall(Board& b) {
    for (int c = 0; c < 10; ++c) {
        std::vector<int> blocks;
        for (int r = 0; r < 10; ++r)
            if (b[static_cast<size_t>(r * 10 + c)] != kEmpty) blocks.push_back(b[static_cast<size_t>(r * 10 + c)]);
        for (int r = 0; r < 10; ++r) {
            // Blocks are listed from top to bottom and handed out from the bottom up. With blocks
            // at rows 2 and 5, n is 2: row 9 takes blocks[1], row 8 takes blocks[0], and rows 0 to
            // 7 become empty.
            const int fromBottom = 9 - r;
            const int n = static_cast<int>(blocks.size());
            b[static_cast<size_t>(r * 10 + c)] = fromBottom < n ? blocks[static_cast<size_t>(n - 1 - fromBottom)] : kEmpty;
        }
    }
}

// A placed block matches any block; a bomb (made from a block) any block.
bool matches(const Board& expected, const Board& actual, std::string& where) {
    for (size_t i = 0; i < expected.size(); ++i) {
        const int e = expected[i], a = actual[i];
        bool ok = (e == kEmpty) == (a == kEmpty);
        // Colours are compared only when both are known and neither side is a bomb; otherwise it
        // is enough that both cells are filled.
        if (ok && e != kEmpty && e != kPlaced && e != kBomb && a != kBomb) ok = e == a;
        if (!ok) {
            where = "cell [" + std::to_string(i / 10) + "," + std::to_string(i % 10) + "] expected " +
                    std::to_string(e) + " found " + std::to_string(a);
            return false;
        }
    }
    return true;
}

}  // namespace

LogFigures replayBoards(const std::string& text) {
    LogFigures f;
    std::istringstream in(text);
    std::string line;
    bool chain = false;
    Board current{};
    std::vector<int> pending;  // the cells of the last drop, not placed yet
    int mode = 0;
    long lineNo = 0;
    auto settle = [&] {
        for (int i : pending) current[static_cast<size_t>(i)] = kPlaced;
        // With nothing pending the board is left as it is; after a fall its full lines were
        // already cleared in the gravity branch.
        if (!pending.empty()) clearFullLines(current, mode);
        pending.clear();
    };
    auto mismatch = [&](const std::string& what, const std::string& where) {
        if (f.firstMismatch.empty())
            f.firstMismatch = "line " + std::to_string(lineNo) + " (" + what + "): " + where;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // Parsing without exceptions turns a broken line into a value that is not an object, so it
        // is skipped but still counted in lineNo.
        const nlohmann::json e = nlohmann::json::parse(line, nullptr, false);
        if (!e.is_object()) continue;
        const std::string ev = e.value("ev", "");
        if (ev == "scene" || ev == "gameover") {
            f.games += ev == "gameover" ? 1 : 0;
            chain = false;
            pending.clear();
        } else if (ev == "drop") {
            ++f.drops;
            const Board board = boardOf(e.at("board"));
            // A drop in another mode starts a new chain unchecked. The mode is updated only after
            // settle, which clears the previous drop's lines.
            if (chain && e.value("mode", 0) == mode) {
                settle();
                std::string where;
                if (!matches(current, board, where)) mismatch("drop", where);
                ++f.checked;
            }
            mode = e.value("mode", 0);
            chain = true;
            current = board;
            pending.clear();
            for (const auto& cell : e.at("cells")) pending.push_back(cell.at(0).get<int>() * 10 + cell.at(1).get<int>());
        } else if (ev == "gravity") {
            ++f.falls;
            const Board board = boardOf(e.at("board"));
            if (chain) {
                settle();
                fall(current);
                std::string where;
                if (!matches(current, board, where)) mismatch("gravity", where);
                ++f.checked;
            }
            chain = true;
            current = board;
            // Lines completed by the fall are cleared here because the next drop's board must
            // already lack them. The mode is still that of the last drop.
            clearFullLines(current, mode);
        }
    }
    return f;
}

}  // namespace longrun
