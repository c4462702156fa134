// MosaroPendingTile: one square piece shape, a plain record of a 5 x 5 block
// matrix (row 0 on top, any value above 0 is a block) and its (group, index)
// place in the shape table. Depends on nothing.
#pragma once

class MosaroPendingTile {
public:
    static constexpr int kSize = 5;

    MosaroPendingTile();

    // Copies a 5 x 5 matrix in; group and index are left alone.
    void init(const int (*source)[kSize]);
    // Copies matrix, group and index from another record.
    void cloneData(const MosaroPendingTile& other);
    // Quarter turn clockwise about the centre cell (2,2); group and index unchanged.
    void rotate_90_degree();

    int blockCount() const;
    bool sameMatrix(const MosaroPendingTile& other) const;

    int matrix[kSize][kSize];
    int group;
    int index;
};
