// Shapes and boards drawn as text for the square rules tests.
#pragma once
#include <string>

#include "square/rules/SquareBoard.h"
#include "square/rules/SquareShape.h"

namespace velmora::square::testing_shapes {

// A 5 x 5 picture, rows separated by '/', '#' for a block.
inline SquareShape shape(const std::string& picture) {
    // Starting from zeros means a row written with fewer than five marks is empty to its end.
    // Nothing checks the bounds, so a picture must have no more than five rows and five marks in a
    // row.
    int m[5][5] = {};
    int r = 0, c = 0;
    for (char ch : picture) {
        // Only '/' moves to the next row. Spaces match neither branch and use up no column, so
        // "..... / ..#.." puts its block at row 1, column 2.
        if (ch == '/') {
            ++r;
            c = 0;
        } else if (ch == '#' || ch == '.') {
            m[r][c++] = ch == '#' ? 1 : 0;
        }
    }
    return SquareShape::fromMatrix(m);
}

inline const SquareShape& single() {
    // Built on the first call and kept until the program ends, so tests may hold the address of
    // the returned shape.
    static const SquareShape s = shape("..... / ..... / ..#.. / ..... / .....");
    return s;
}
inline const SquareShape& domino() {
    static const SquareShape s = shape("..... / ..... / .##.. / ..... / .....");
    return s;
}
inline const SquareShape& verticalThree() {
    static const SquareShape s = shape("..... / ..#.. / ..#.. / ..#.. / .....");
    return s;
}
inline const SquareShape& square3() {
    static const SquareShape s = shape("..... / .###. / .###. / .###. / .....");
    return s;
}
inline const SquareShape& cornerLeftDown() {
    static const SquareShape s = shape("..... / ..... / ###.. / ..#.. / ..#..");
    return s;
}
inline const SquareShape& longBar() {
    static const SquareShape s = shape("..... / ..... / ##### / ..... / .....");
    return s;
}

// Ten strings of ten characters, '#' filled, '.' empty, 'x' no cell.
inline SquareBoard board(const char* const (&rows)[10]) {
    SquareBoard b;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (rows[r][c] == '#') b.filled.set(cellBit(r, c));
            // An 'x' clears the cell in exists and leaves filled alone, so a missing cell is never
            // also a filled one.
            if (rows[r][c] == 'x') b.exists.reset(cellBit(r, c));
        }
    }
    return b;
}

inline SquareBoard fullBoard() {
    SquareBoard b;
    b.filled = BoardMask::all();
    return b;
}

}  // namespace velmora::square::testing_shapes
