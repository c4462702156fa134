/*
 * Mixes a JSON recipe into one mono buffer. renderSound() sizes the buffer, then adds the listed
 * voices through readVoice() and addVoice(), and turns each melody note into a voice pitched by
 * noteFrequency(). Voices are summed without a limit and scaled together at the end, so a gain
 * only counts relative to the others. One noise seed runs through all voices in order, so moving a
 * noise voice can change the samples of later ones.
 */
#include "audio/Synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace ag {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Times are in seconds and pitches in Hz. The initial values double as the defaults for keys a
// recipe leaves out.
struct Voice {
    std::string wave = "sine";
    double start = 0, length = 0.2;
    double freq = 440, freqEnd = -1;  // glide target (-1: none)
    double gain = 0.5, attack = 0.005, release = 0.1;
    double vibrato = 0;               // depth in semitones at 6 Hz
    double cutoff = 0;                // one-pole low-pass for noise (Hz, 0: none)
};

Voice readVoice(const nlohmann::ordered_json& j) {
    Voice v;
    v.wave = j.value("wave", v.wave);
    v.start = j.value("start", v.start);
    v.length = j.value("length", v.length);
    v.freq = j.value("freq", v.freq);
    v.freqEnd = j.value("freqEnd", v.freqEnd);
    v.gain = j.value("gain", v.gain);
    v.attack = j.value("attack", v.attack);
    v.release = j.value("release", v.release);
    v.vibrato = j.value("vibrato", v.vibrato);
    v.cutoff = j.value("cutoff", v.cutoff);
    return v;
}

double noteFrequency(const std::string& n) {
    // Semitones above C, because octave numbers change at C and not at A.
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (n.size() < 2 || n[0] < 'A' || n[0] > 'G') throw std::runtime_error("bad note '" + n + "'");
    int s = semis[n[0] - 'A'];
    size_t i = 1;
    if (n[i] == '#') { ++s; ++i; }
    else if (n[i] == 'b') { --s; ++i; }
    int octave = std::stoi(n.substr(i));
    // A4 gives 5 * 12 + 9 = 69, which is 440 Hz; C5 gives 72, about 523 Hz.
    int midi = (octave + 1) * 12 + s;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

void addVoice(std::vector<float>& out, const Voice& v, uint32_t& seed) {
    size_t first = static_cast<size_t>(v.start * kSampleRate);
    size_t count = static_cast<size_t>(v.length * kSampleRate);
    double phase = 0, lp = 0;
    // Smoothing factor of the low-pass, which runs on every wave and not just noise. A cutoff of
    // 1000 Hz gives about 0.13; 1 leaves the signal unchanged.
    double alpha = v.cutoff > 0 ? 1 - std::exp(-kTwoPi * v.cutoff / kSampleRate) : 1;
    // A voice reaching past the end of the buffer is cut there.
    for (size_t i = 0; i < count && first + i < out.size(); ++i) {
        double t = static_cast<double>(i) / kSampleRate;
        // Glides by equal ratios, as pitch is heard: 200 to 800 Hz passes 400 halfway.
        double f = v.freqEnd > 0 ? v.freq * std::pow(v.freqEnd / v.freq, t / v.length) : v.freq;
        if (v.vibrato > 0) f *= std::pow(2.0, v.vibrato * std::sin(kTwoPi * 6 * t) / 12.0);
        // Phase is summed in cycles rather than computed from t, so a changing frequency causes no
        // jumps.
        phase += f / kSampleRate;
        phase -= std::floor(phase);
        double s;
        if (v.wave == "sine") s = std::sin(kTwoPi * phase);
        else if (v.wave == "triangle") s = 4 * std::fabs(phase - 0.5) - 1;
        else if (v.wave == "square") s = (phase < 0.5 ? 0.6 : -0.6);
        else if (v.wave == "saw") s = 2 * phase - 1;
        else if (v.wave == "bell") s = std::sin(kTwoPi * phase) + 0.4 * std::sin(kTwoPi * phase * 2.76) * std::exp(-t * 8);
        else if (v.wave == "noise") {
            // Relies on unsigned wrap-around; the upper 23 bits are then scaled to the range from
            // -1 up to just below 1.
            seed = seed * 1664525u + 1013904223u;
            s = ((seed >> 9) / 4194304.0) - 1.0;
        } else throw std::runtime_error("unknown wave '" + v.wave + "'");
        lp += alpha * (s - lp);
        s = lp;
        double env = std::min(1.0, t / std::max(v.attack, 1e-4));
        double tail = v.length - t;
        // The tail is above 0 inside the loop, so a release of 0 skips this division.
        if (tail < v.release) env *= std::max(0.0, tail / v.release);
        // Falls to about 0.22 by the end of the voice.
        env *= std::exp(-t * 1.5 / std::max(v.length, 0.05));  // natural decay
        out[first + i] += static_cast<float>(s * env * v.gain);
    }
}

}  // namespace

std::vector<float> renderSound(const nlohmann::ordered_json& recipe) {
    double seconds = recipe.at("seconds").get<double>();
    if (seconds <= 0 || seconds > 20) throw std::runtime_error("a sound lasts 0-20 s");
    std::vector<float> out(static_cast<size_t>(seconds * kSampleRate), 0.0f);
    uint32_t seed = 12345;
    if (recipe.contains("voices"))
        for (const auto& j : recipe["voices"]) addVoice(out, readVoice(j), seed);
    if (recipe.contains("melodies")) {
        // "notes": "C5:1 E5:1 -:1 G5:2" in beats; each note one voice.
        for (const auto& m : recipe["melodies"]) {
            Voice base = readVoice(m);
            double beat = 60.0 / m.at("bpm").get<double>(), t = m.value("start", 0.0);
            std::string notes = m.at("notes").get<std::string>();
            size_t pos = 0;
            while (pos < notes.size()) {
                size_t end = notes.find(' ', pos);
                std::string tok = notes.substr(pos, end == std::string::npos ? std::string::npos : end - pos);
                pos = end == std::string::npos ? notes.size() : end + 1;
                // Repeated spaces give empty tokens.
                if (tok.empty()) continue;
                size_t colon = tok.find(':');
                double beats = colon == std::string::npos ? 1 : std::stod(tok.substr(colon + 1));
                std::string name = tok.substr(0, colon);
                if (name != "-") {
                    Voice v = base;
                    v.start = t;
                    v.freq = noteFrequency(name);
                    // The note sounds a little shorter than its slot, while t moves on by the full
                    // beats. At 120 bpm, two beats sound for 0.95 s and the next note starts after
                    // 1 s.
                    v.length = beats * beat * m.value("legato", 0.95);
                    addVoice(out, v, seed);
                }
                t += beats * beat;
            }
        }
    }
    // Normalise to a comfortable peak; short fades at both ends avoid clicks.
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    // A silent buffer gets 0 here instead of a division by zero.
    float k = peak > 0 ? static_cast<float>(recipe.value("peak", 0.8)) / peak : 0.0f;
    // At most 64 samples, about 1.5 ms, and never more than half the sound, so the two fades don't
    // overlap.
    size_t fade = std::min<size_t>(out.size() / 2, 64);
    for (size_t i = 0; i < out.size(); ++i) {
        float f = 1;
        if (i < fade) f = static_cast<float>(i) / fade;
        if (out.size() - 1 - i < fade) f = static_cast<float>(out.size() - 1 - i) / fade;
        out[i] *= k * f;
    }
    return out;
}

}  // namespace ag
