// MosaroPendingTile_Hex: one hex piece shape, a 4 x 4 box in hex coordinates
// (rows downward, odd rows shifted half a cell right; a value above 0 is a
// cell) and its (group, index) place in the hex shape table. Depends on nothing.
#pragma once

class MosaroPendingTile_Hex {
public:
    static constexpr int kSize = 4;

    MosaroPendingTile_Hex();

    // Copies four rows of four ints in; group and index are left alone.
    void init(const int (*source)[kSize]);

    int cellCount() const;
    bool sameMatrix(const MosaroPendingTile_Hex& other) const;

    int matrix[kSize][kSize];
    int group;
    int index;
};
