// Mp3: encodes mono samples as a constant-bit-rate MP3 with libmp3lame
// (no tags, no VBR header, so the bytes depend only on the samples).
// Depends on: libmp3lame.
#pragma once
#include <vector>

namespace ag {

// Throws std::runtime_error when the encoder fails.
std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int sampleRate, int kbps);

}  // namespace ag
