// Small additive/subtractive synthesiser for effects and music: mono float buffers
// at 44.1 kHz, deterministic noise, sweeps, envelopes and a state-variable filter.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace content::synth {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

enum class Wave { Sine, Triangle, Square, Saw, Pulse25 };

// Deterministic white noise in [-1, 1].
struct Noise {
    uint32_t state = 0x9e3779b9u;
    float next();
};

struct Tone {
    double start = 0, length = 0.2;  // seconds
    double f0 = 440, f1 = 440;       // exponential sweep from f0 to f1 over the length
    Wave wave = Wave::Sine;
    double gain = 0.5;
    double attack = 0.005, decay = 0.0, sustain = 1.0, release = 0.05;  // seconds / level
    double vibratoHz = 0, vibratoDepth = 0;                             // depth in semitones
    double detune = 0;  // second voice this many semitones away (0 = none)
};

struct NoiseBurst {
    double start = 0, length = 0.2;
    double cutoff0 = 4000, cutoff1 = 4000;  // state-variable filter cutoff sweep (Hz)
    double q = 0.7;
    enum class Mode { Low, Band, High } mode = Mode::Low;
    double gain = 0.5;
    double attack = 0.002, release = 0.1;
    uint32_t seed = 1;
};

double noteHz(int midi);
Buffer silence(double seconds);
// Mixes into buf; when wrap is set, samples past the end land at the start (for loops).
void add(Buffer& buf, const Tone& t, bool wrap = false);
void add(Buffer& buf, const NoiseBurst& n, bool wrap = false);
// Gentle low-pass over the whole buffer.
void lowpass(Buffer& buf, double hz);
// Feedback echo, wrapping around for loops.
void echo(Buffer& buf, double delaySeconds, double feedback, double mix, bool wrap);
// Scales to the loudness target (RMS of the audible part, dBFS), softly limits peaks to
// peakDb and fades the ends so there are no clicks.
void finish(Buffer& buf, double targetRmsDb, double peakDb, bool fadeEnds = true);

double peakDb(const Buffer& buf);
double rmsDb(const Buffer& buf);

}  // namespace content::synth
