// MosaroPendingTile_Hex: copying one hex shape record.
#include "hex/shapes/MosaroPendingTile_Hex.h"

MosaroPendingTile_Hex::MosaroPendingTile_Hex() : matrix{}, group(0), index(0) {}

void MosaroPendingTile_Hex::init(const int (*source)[kSize]) {
    // A null source leaves matrix as it was: all zeros after construction, or the shape of an
    // earlier init().
    if (!source) return;
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c) matrix[r][c] = source[r][c];
}

int MosaroPendingTile_Hex::cellCount() const {
    int n = 0;
    for (const auto& row : matrix)
        for (int v : row) n += v > 0 ? 1 : 0;
    return n;
}

bool MosaroPendingTile_Hex::sameMatrix(const MosaroPendingTile_Hex& other) const {
    // Cells are compared by exact value, so 1 against 2 differs although cellCount() counts both;
    // group and index are not compared.
    for (int r = 0; r < kSize; ++r)
        for (int c = 0; c < kSize; ++c)
            if (matrix[r][c] != other.matrix[r][c]) return false;
    return true;
}
