/*
 * Synthesises sounds by mixing tones and filtered noise into a buffer of float samples at kRate.
 * Both add functions shape their source sample by sample with the same envelope and sum it in
 * through put, which can wrap past the end for loops. Filters and echo then work on the buffer in
 * place. Mixing never limits the level, so finish belongs at the end, where it sets loudness and
 * holds peaks down.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

// A xorshift generator, so equal seeds repeat the same noise. State must start non-zero, since
// zero would stay zero. The result is scaled to the range -1 to 1.
float Noise::next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state / 2147483647.5 - 1.0);
}

double noteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

Buffer silence(double seconds) { return Buffer(static_cast<size_t>(seconds * kRate + 0.5), 0.0f); }

// Phase counts cycles, not radians; only its fraction matters, so 2.25 reads the wave a quarter of
// the way through.
static double wave(Wave w, double phase) {
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Sine:
            return std::sin(2 * M_PI * p);
        case Wave::Triangle:
            return 4 * std::fabs(p - 0.5) - 1;
        case Wave::Square:
            return std::tanh(4 * std::sin(2 * M_PI * p)) * 0.8;  // softened edges
        case Wave::Saw:
            return 2 * p - 1 - 0.3 * std::sin(2 * M_PI * p);
        case Wave::Pulse25:
            // The sine exceeds 0.7 for about a quarter of the cycle, which gives the narrow pulse.
            return std::tanh(4 * (std::sin(2 * M_PI * p) - 0.7)) * 0.8;
    }
    return 0;
}

// Zero attack, decay or release never divides by zero, because the matching branch is not reached.
static double envelope(double t, double len, double a, double d, double s, double r) {
    if (t < 0 || t > len + r) return 0;
    double level;
    if (t < a)
        level = t / a;
    else if (t < a + d)
        level = 1 - (1 - s) * (t - a) / d;
    else
        level = s;
    if (t > len) {
        // Release falls from the level reached when the note ended: with len 0.05 and attack 0.1
        // that is 0.5, so short notes do not jump.
        double endLevel = (len < a) ? len / a : (len < a + d ? 1 - (1 - s) * (len - a) / d : s);
        level = endLevel * (1 - (t - len) / r);
    }
    return std::max(0.0, level);
}

static void put(Buffer& buf, long i, double v, bool wrap) {
    long n = static_cast<long>(buf.size());
    if (i >= n) {
        if (!wrap) return;
        i %= n;
    }
    if (i >= 0) buf[i] += static_cast<float>(v);
}

void add(Buffer& buf, const Tone& t, bool wrap) {
    long first = static_cast<long>(t.start * kRate);
    long count = static_cast<long>((t.length + t.release) * kRate);
    double phase = 0, phase2 = 0;
    double ratio = t.f1 / t.f0;
    double detuneK = std::pow(2.0, t.detune / 12.0);
    for (long k = 0; k < count; ++k) {
        double time = static_cast<double>(k) / kRate;
        double u = std::min(1.0, time / std::max(1e-6, t.length));
        // Glides by equal ratios, so 220 to 880 Hz passes 440 halfway through, then holds f1
        // during the release.
        double f = t.f0 * std::pow(ratio, u);
        if (t.vibratoHz > 0)
            f *= std::pow(2.0, t.vibratoDepth * std::sin(2 * M_PI * t.vibratoHz * time) / 12.0);
        // Adding up phase step by step keeps the wave continuous while the frequency changes.
        phase += f / kRate;
        double v = wave(t.wave, phase);
        if (t.detune != 0) {
            phase2 += f * detuneK / kRate;
            v = 0.5 * (v + wave(t.wave, phase2));
        }
        double e = envelope(time, t.length, t.attack, t.decay, t.sustain, t.release);
        put(buf, first + k, v * e * t.gain, wrap);
    }
}

void add(Buffer& buf, const NoiseBurst& n, bool wrap) {
    Noise noise{n.seed * 2654435761u + 12345u};
    long first = static_cast<long>(n.start * kRate);
    long count = static_cast<long>((n.length + n.release) * kRate);
    double low = 0, band = 0;
    double ratio = n.cutoff1 / n.cutoff0;
    for (long k = 0; k < count; ++k) {
        double time = static_cast<double>(k) / kRate;
        double u = std::min(1.0, time / std::max(1e-6, n.length));
        // The cap at kRate / 6 keeps the filter coefficient f at or below 2 * sin(pi / 6) = 1.
        double fc = std::min(n.cutoff0 * std::pow(ratio, u), kRate / 6.0);
        double f = 2 * std::sin(M_PI * fc / kRate);
        double in = noise.next();
        double high = in - low - band / std::max(0.5, n.q);
        band += f * high;
        low += f * band;
        double v = n.mode == NoiseBurst::Mode::Low ? low : (n.mode == NoiseBurst::Mode::Band ? band : high);
        double e = envelope(time, n.length, n.attack, 0, 1, n.release);
        put(buf, first + k, v * e * n.gain, wrap);
    }
}

void lowpass(Buffer& buf, double hz) {
    double a = 1 - std::exp(-2 * M_PI * hz / kRate);
    double y = 0;
    for (float& s : buf) {
        y += a * (s - y);
        s = static_cast<float>(y);
    }
}

void echo(Buffer& buf, double delaySeconds, double feedback, double mix, bool wrap) {
    const size_t n = buf.size();
    const size_t d = static_cast<size_t>(delaySeconds * kRate);
    if (d == 0 || d >= n) return;
    Buffer wet(n, 0.0f);
    // For loops the buffer is a circle; a second lap lets the wrapped echoes settle.
    const size_t total = wrap ? 2 * n : n;
    for (size_t i = 0; i < total; ++i) {
        size_t src = i % n, j = i + d;
        if (!wrap && j >= n) break;
        // Assigns rather than adds, so the second lap replaces the first one's values with ones
        // that include the wrapped tail. With feedback 0.5 and mix 0.4, a sample of 1 returns as
        // 0.2, 0.1, 0.05.
        wet[j % n] = static_cast<float>((buf[src] + wet[src]) * feedback);
    }
    for (size_t i = 0; i < n; ++i) buf[i] += static_cast<float>(wet[i] * mix);
}

double peakDb(const Buffer& buf) {
    double p = 1e-9;
    for (float s : buf) p = std::max(p, static_cast<double>(std::fabs(s)));
    return 20 * std::log10(p);
}

// RMS over 50 ms windows that are within 30 dB of the loudest one, so tails and gaps
// do not make short sounds look quiet.
double rmsDb(const Buffer& buf) {
    const size_t win = kRate / 20;
    std::vector<double> windows;
    for (size_t i = 0; i < buf.size(); i += win) {
        double sum = 0;
        size_t n = std::min(win, buf.size() - i);
        for (size_t k = 0; k < n; ++k) sum += double(buf[i + k]) * buf[i + k];
        windows.push_back(sum / std::max<size_t>(1, n));
    }
    // Needs at least one window, so the buffer must not be empty; finish returns early in that
    // case.
    double loudest = *std::max_element(windows.begin(), windows.end());
    double sum = 0;
    int used = 0;
    for (double w : windows)
        if (w > loudest * 1e-3) sum += w, ++used;
    return 10 * std::log10(std::max(1e-12, sum / std::max(1, used)));
}

void finish(Buffer& buf, double targetRmsDb, double peakLimitDb, bool fadeEnds) {
    if (buf.empty()) return;
    // A target 6 dB above the measured level gives a gain of about 2. Limiting comes afterwards
    // and can leave the result quieter than the target.
    double gain = std::pow(10.0, (targetRmsDb - rmsDb(buf)) / 20);
    double limit = std::pow(10.0, peakLimitDb / 20);
    // Soft knee from 70 % of the limit up to the limit.
    double knee = 0.7 * limit;
    for (float& s : buf) {
        double v = s * gain;
        double a = std::fabs(v);
        // The curve leaves the knee with slope 1 and does not pass the limit: with limit 1, an
        // input of 1.0 comes out near 0.93.
        if (a > knee) a = knee + (limit - knee) * std::tanh((a - knee) / (limit - knee));
        s = static_cast<float>(v < 0 ? -a : a);
    }
    if (fadeEnds) {
        // Fades last 3 ms in and 20 ms out, capped at a quarter and a third of the buffer so that
        // they cannot overlap in short sounds.
        size_t in = std::min(buf.size() / 4, static_cast<size_t>(0.003 * kRate));
        size_t out = std::min(buf.size() / 3, static_cast<size_t>(0.02 * kRate));
        for (size_t i = 0; i < in; ++i) buf[i] *= static_cast<float>(double(i) / in);
        for (size_t i = 0; i < out; ++i) buf[buf.size() - 1 - i] *= static_cast<float>(double(i) / out);
    }
}

}  // namespace content::synth
