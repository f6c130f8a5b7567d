// Two music loops composed in code: chords, bass, drums and a melody built from
// repeating phrases. Every note that rings past the end wraps to the start, so the
// loop has no seam.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "job.h"
#include "mp3.h"
#include "synth.h"

namespace content {
namespace {

using namespace synth;

struct Chord {
    int root;  // MIDI note of the root, around middle C
    bool minor;
};

// The song lasts eight bars per entry of sectionSeeds. The progression must not be empty, because
// bars index it modulo its size.
struct Song {
    const char* path;
    double bpm;
    std::vector<Chord> progression;  // one chord per bar, repeated
    std::vector<int> sectionSeeds;   // one 8-bar melody phrase per entry (equal seeds repeat)
    bool energetic;
};

// A small deterministic generator, so a given seed yields the same tune on each run. It uses the
// upper bits because the low bits of such a generator repeat quickly. n must be positive.
struct Rng {
    uint32_t s;
    int below(int n) {
        s = s * 1103515245u + 12345u;
        return static_cast<int>((s >> 16) % static_cast<uint32_t>(n));
    }
};

const int kMajorScale[] = {0, 2, 4, 5, 7, 9, 11};

bool inScale(int midi) {
    // The second modulo keeps negative notes in 0 to 11: -1 gives 11, not -1.
    int pc = ((midi % 12) + 12) % 12;
    return std::find(std::begin(kMajorScale), std::end(kMajorScale), pc) != std::end(kMajorScale);
}

// Root, third and fifth: {57, true} gives 57, 60, 64.
std::vector<int> chordTones(const Chord& c) { return {c.root, c.root + (c.minor ? 3 : 4), c.root + 7}; }

// Nearest note to `near` whose pitch class is in `tones`.
int nearestTone(int near, const std::vector<int>& tones) {
    // Octaves are ignored. The window of six semitones either way holds every pitch class, so any
    // non-empty tones yield a match. A tie goes to the lower note, since the scan rises and the
    // test is strict: near 74 with tones 60, 64, 67, both 72 and 76 are 2 away and 72 wins.
    int best = near, bestDist = 100;
    for (int cand = near - 6; cand <= near + 6; ++cand)
        for (int t : tones)
            if (((cand - t) % 12 + 12) % 12 == 0 && std::abs(cand - near) < bestDist)
                best = cand, bestDist = std::abs(cand - near);
    return best;
}

void kick(Buffer& b, double t, double gain) {
    Tone k;
    k.start = t, k.length = 0.12, k.f0 = 150, k.f1 = 42, k.wave = Wave::Sine, k.gain = gain, k.attack = 0.001,
    k.release = 0.12;
    add(b, k, true);
}

void snare(Buffer& b, double t, double gain, uint32_t seed) {
    NoiseBurst n;
    n.start = t, n.length = 0.03, n.cutoff0 = 5000, n.cutoff1 = 2500, n.mode = NoiseBurst::Mode::Band,
    n.q = 0.8, n.gain = gain, n.attack = 0.001, n.release = 0.14, n.seed = seed;
    add(b, n, true);
    Tone body;
    body.start = t, body.length = 0.03, body.f0 = 240, body.f1 = 170, body.gain = gain * 0.4,
    body.attack = 0.001, body.release = 0.06;
    add(b, body, true);
}

void hat(Buffer& b, double t, double gain, uint32_t seed) {
    NoiseBurst n;
    n.start = t, n.length = 0.01, n.cutoff0 = 9000, n.cutoff1 = 9000, n.mode = NoiseBurst::Mode::High,
    n.gain = gain, n.attack = 0.0005, n.release = 0.04, n.seed = seed;
    add(b, n, true);
}

Buffer compose(const Song& song) {
    // At 110 bpm a beat is 0.545 s and a bar 2.18 s, so four sections, 32 bars, last about 69.8 s.
    const double beat = 60.0 / song.bpm, bar = 4 * beat, eighth = beat / 2;
    const int bars = static_cast<int>(song.sectionSeeds.size()) * 8;
    const double total = bars * bar;
    // The parts stay in separate buffers so that the echo and filters below each touch one part
    // only.
    Buffer drums = silence(total), bass = silence(total), chords = silence(total), lead = silence(total);
    // Goes up with each snare and hat, so every noise hit gets its own seed while the whole track
    // stays repeatable.
    uint32_t hitSeed = 100;

    for (int i = 0; i < bars; ++i) {
        const double t0 = i * bar;
        const Chord& c = song.progression[i % song.progression.size()];
        // The last bar of every eight, where a phrase ends, gets extra hits.
        const bool fill = (i % 8) == 7;
        // Drums.
        for (int e = 0; e < 8; ++e) {
            double t = t0 + e * eighth;
            // e counts eighths, so 0 and 4 are beats one and three, and the snare's 2 and 6 are
            // beats two and four.
            if (e == 0 || e == 4 || (song.energetic && (e == 5 || (fill && e == 7)))) kick(drums, t, 0.9);
            if (e == 2 || e == 6) snare(drums, t, 0.55, hitSeed++);
            if (fill && e == 7) snare(drums, t + eighth / 2, 0.35, hitSeed++);
            hat(drums, t, (e % 2) ? 0.22 : 0.12, hitSeed++);
            if (song.energetic) hat(drums, t + eighth / 2, 0.08, hitSeed++);
        }
        // Bass: root and fifth, octave bounce when energetic.
        for (int e = 0; e < 8; ++e) {
            if (!song.energetic && e % 2) continue;
            // The calm song skips odd eighths and so plays the root alone. In the energetic one,
            // root 57 gives 33 on even eighths, 45 on odd ones, and 52 on 3 and 7, where fifth and
            // octave add up.
            int note = c.root - 24 + ((e == 3 || e == 7) ? 7 : 0) + (song.energetic && e % 2 ? 12 : 0);
            Tone t;
            t.start = t0 + e * eighth, t.length = eighth * (song.energetic ? 0.7 : 1.6),
            t.f0 = t.f1 = noteHz(note);
            t.wave = Wave::Triangle, t.gain = 0.55, t.attack = 0.004, t.decay = 0.1, t.sustain = 0.7,
            t.release = 0.06;
            add(bass, t, true);
        }
        // Chords: soft held pad, or off-beat stabs.
        for (int n : chordTones(c)) {
            if (!song.energetic) {
                Tone t;
                t.start = t0, t.length = bar * 0.92, t.f0 = t.f1 = noteHz(n), t.wave = Wave::Saw,
                t.gain = 0.09;
                t.attack = 0.25, t.release = 0.3, t.detune = 0.12;
                add(chords, t, true);
            } else {
                for (int e = 1; e < 8; e += 2) {
                    Tone t;
                    t.start = t0 + e * eighth, t.length = eighth * 0.45, t.f0 = t.f1 = noteHz(n + 12);
                    t.wave = Wave::Pulse25, t.gain = 0.07, t.attack = 0.003, t.release = 0.05;
                    add(chords, t, true);
                }
            }
        }
    }

    // Melody: each section is an 8-bar phrase drawn from its seed, so equal seeds repeat.
    static const int rhythms[][8] = {{1, 0, 1, 1, 1, 0, 1, 0}, {1, 1, 1, 0, 1, 0, 0, 0},
                                     {1, 0, 0, 1, 1, 1, 1, 0}, {1, 0, 1, 0, 1, 0, 1, 1},
                                     {1, 1, 0, 1, 0, 1, 1, 0}, {1, 0, 0, 0, 1, 0, 1, 0}};
    for (size_t s = 0; s < song.sectionSeeds.size(); ++s) {
        // Generator and pitch both restart for each section, and the number of draws doesn't
        // depend on the chords. Equal seeds therefore repeat note for note as long as the
        // progression lines up with the sections, as an eight-chord one does.
        Rng rng{static_cast<uint32_t>(song.sectionSeeds[s]) * 7919u + 17u};
        int pitch = 76;
        for (int b = 0; b < 8; ++b) {
            int barIndex = static_cast<int>(s) * 8 + b;
            const Chord& c = song.progression[barIndex % song.progression.size()];
            // The closing bar takes the sparse last row without a draw; the other bars choose
            // among rows 0 to 4.
            const int* rhythm = rhythms[(b == 7) ? 5 : rng.below(5)];
            std::vector<int> onsets;
            for (int e = 0; e < 8; ++e)
                if (rhythm[e]) onsets.push_back(e);
            for (size_t k = 0; k < onsets.size(); ++k) {
                int e = onsets[k];
                // A note lasts until the next onset or the end of the bar, 8. The last row has
                // onsets 0, 4 and 6, giving spans of 4, 2 and 2 eighths.
                int next = (k + 1 < onsets.size()) ? onsets[k + 1] : 8;
                if (e % 2 == 0) {
                    // On the beat the melody drifts by -3 to +3 semitones, then snaps to the
                    // chord.
                    pitch = nearestTone(pitch + rng.below(7) - 3, chordTones(c));
                } else {
                    int step = rng.below(2) ? 1 : -1;
                    // Between beats it moves one scale step. Neighbouring scale notes are at most
                    // 2 semitones apart, so this ends within two passes: 77 going up skips 78 and
                    // stops at 79.
                    do pitch += step;
                    while (!inScale(pitch));
                }
                // Folding by an octave keeps the pitch class, so a chord tone stays one. The range
                // 69 to 88 is wider than an octave, so one shift can't overshoot the other end: 68
                // becomes 80, 89 becomes 77.
                if (pitch < 69) pitch += 12;
                if (pitch > 88) pitch -= 12;
                // The phrase ends on the chord's root: over root 55, pitch 76 moves to 79. This
                // comes after the folding, so the root nearest the melody is kept even if it lies
                // outside the range.
                if (b == 7 && k + 1 == onsets.size()) pitch = nearestTone(pitch, {c.root});
                Tone t;
                t.start = barIndex * bar + e * eighth;
                t.length = (next - e) * eighth * 0.85;
                t.f0 = t.f1 = noteHz(pitch);
                t.wave = song.energetic ? Wave::Pulse25 : Wave::Triangle;
                t.gain = song.energetic ? 0.2 : 0.32;
                t.attack = 0.006, t.decay = 0.12, t.sustain = 0.65, t.release = 0.08;
                t.vibratoHz = 5.5, t.vibratoDepth = 0.12;
                add(lead, t, true);
                if (!song.energetic) {  // a soft bell doubling an octave up
                    // A copy of the lead note, so timing, attack and vibrato match and only pitch,
                    // wave and level differ.
                    Tone bellT = t;
                    bellT.f0 = bellT.f1 = noteHz(pitch + 12);
                    bellT.wave = Wave::Sine, bellT.gain = 0.08, bellT.sustain = 0.2, bellT.release = 0.3;
                    add(lead, bellT, true);
                }
            }
        }
    }
    // The delay follows the tempo: three quarters of a beat is 0.41 s at 110 bpm and 0.32 s at
    // 140. It runs before the mix, so drums and bass stay dry.
    echo(lead, beat * 0.75, 0.35, 0.35, true);
    lowpass(chords, song.energetic ? 3500 : 1800);
    lowpass(bass, 900);

    // All four parts were created with the same total, which lets one index run over them
    // together.
    Buffer mix(drums.size(), 0.0f);
    const double drumGain = song.energetic ? 0.8 : 0.55;
    for (size_t i = 0; i < mix.size(); ++i)
        mix[i] = static_cast<float>(drums[i] * drumGain + bass[i] * 0.9 + chords[i] + lead[i]);
    finish(mix, -17, -1.6, false);
    return mix;
}

}  // namespace

void addMusicJobs(std::vector<Job>& out) {
    const Song menu{"audio/music/menu.mp3",
                    110,
                    {{60, false},
                     {57, true},
                     {53, false},
                     {55, false},
                     {60, false},
                     {52, true},
                     {53, false},
                     {55, false}},
                    {1, 2, 1, 3},
                    false};
    // The last chord, E major, contains G sharp, outside the C major scale used for passing notes,
    // and leads back to the A minor that opens the loop.
    const Song play{"audio/music/musicBg.mp3",
                    140,
                    {{57, true},
                     {53, false},
                     {60, false},
                     {55, false},
                     {57, true},
                     {53, false},
                     {55, false},
                     {52, false}},
                    {4, 5, 4, 6, 5},
                    true};
    for (const Song& s : {menu, play}) {
        // The song is copied into the job because menu and play are gone by the time it runs. Its
        // path pointer stays valid, as it refers to a string literal.
        out.push_back({s.path, [s] {
                           Buffer b = compose(s);
                           return std::vector<OutputFile>{{s.path, encodeMp3(b, 128)}};
                       }});
    }
}

}  // namespace content
