/*
 * Converts float samples to 16-bit PCM and passes them through one LAME encoder in a fixed order:
 * settings, lame_init_params, encode, flush. The encoder belongs to the call and is closed on
 * return or throw.
 */
#include "audio/Mp3.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace ag {

std::vector<unsigned char> encodeMp3(const std::vector<float>& samples, int sampleRate, int kbps) {
    std::unique_ptr<lame_global_flags, int (*)(lame_global_flags*)> gf(lame_init(), lame_close);
    if (!gf) throw std::runtime_error("lame_init failed");
    lame_set_in_samplerate(gf.get(), sampleRate);
    lame_set_out_samplerate(gf.get(), sampleRate);
    lame_set_num_channels(gf.get(), 1);
    lame_set_mode(gf.get(), MONO);
    lame_set_brate(gf.get(), kbps);
    lame_set_VBR(gf.get(), vbr_off);
    lame_set_quality(gf.get(), 5);
    lame_set_bWriteVbrTag(gf.get(), 0);
    lame_set_write_id3tag_automatic(gf.get(), 0);
    if (lame_init_params(gf.get()) < 0) throw std::runtime_error("lame_init_params failed");
    std::vector<short> pcm(samples.size());
    // Clamping comes before scaling so that loud samples clip instead of overflowing a short.
    for (size_t i = 0; i < samples.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767.0f));
    // LAME's worst-case output size: 44100 samples reserve 55125 + 7200 = 62325 bytes.
    std::vector<unsigned char> out(samples.size() * 5 / 4 + 7200);
    int n = lame_encode_buffer(gf.get(), pcm.data(), pcm.data(), static_cast<int>(pcm.size()), out.data(), static_cast<int>(out.size()));
    if (n < 0) throw std::runtime_error("lame_encode_buffer failed");
    // Writes the frames LAME still holds, right after the first n bytes; without it the end of the
    // sound is lost.
    int m = lame_encode_flush(gf.get(), out.data() + n, static_cast<int>(out.size()) - n);
    if (m < 0) throw std::runtime_error("lame_encode_flush failed");
    out.resize(static_cast<size_t>(n + m));
    return out;
}

}  // namespace ag
