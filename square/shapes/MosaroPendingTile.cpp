// MosaroPendingTile: copy and rotation of one square shape record.
#include "square/shapes/MosaroPendingTile.h"

// Holds one shape's matrix and table place by value, with copying, turning and comparing built on
// plain loops over the cells. cloneData and rotate_90_degree both write the matrix through init,
// which ignores a null source.
MosaroPendingTile::MosaroPendingTile() : matrix{}, group(0), index(0) {}

void MosaroPendingTile::init(const int (*source)[kSize]) {
    if (!source) return;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) matrix[r][c] = source[r][c];
}

void MosaroPendingTile::cloneData(const MosaroPendingTile& other) {
    init(other.matrix);
    group = other.group;
    index = other.index;
}

// Builds the turn in a separate array, since writing in place would overwrite cells still to be
// read. A block at (2,4) moves to (4,2).
void MosaroPendingTile::rotate_90_degree() {
    int turned[kSize][kSize];
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) turned[r][c] = matrix[kSize - 1 - c][r];
    init(turned);
}

int MosaroPendingTile::blockCount() const {
    int n = 0;
    for (const auto& row : matrix)
        for (int v : row) n += v > 0 ? 1 : 0;
    return n;
}

bool MosaroPendingTile::sameMatrix(const MosaroPendingTile& other) const {
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (matrix[r][c] != other.matrix[r][c]) return false;
    return true;
}
