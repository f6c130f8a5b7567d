// The twenty effects, each built from tones and filtered noise, then levelled and
// encoded. Loudness targets are close together; the UI ticks sit a little lower.
#include <cmath>
#include <functional>

#include "job.h"
#include "mp3.h"
#include "synth.h"

namespace content {
namespace {

using namespace synth;
using Maker = std::function<Buffer()>;

Tone tone(double start, double len, double f0, double f1, Wave w, double gain, double attack,
          double release) {
    // Fields not passed in, such as vibrato and detune, keep their defaults, and recipes that want
    // them set them on the returned tone before add().
    Tone t;
    t.start = start, t.length = len, t.f0 = f0, t.f1 = f1, t.wave = w, t.gain = gain, t.attack = attack,
    t.release = release;
    return t;
}

// The recipes below give each burst its own seed, so layered bursts do not repeat the same noise.
// Take an unused number for a new one.
NoiseBurst noise(double start, double len, double c0, double c1, NoiseBurst::Mode m, double gain,
                 double attack, double release, uint32_t seed, double q = 0.7) {
    NoiseBurst n;
    n.start = start, n.length = len, n.cutoff0 = c0, n.cutoff1 = c1, n.mode = m, n.gain = gain,
    n.attack = attack, n.release = release, n.seed = seed, n.q = q;
    return n;
}

// A bell-ish note: sine plus a quieter octave and a fast-decaying fifth partial.
void bell(Buffer& b, double start, int midi, double len, double gain) {
    // One Tone is reused for three partials, so each add() must come before the next change. The
    // length stays at 0.3 len and the release shrinks, giving length plus release of len, 0.7 len
    // and 0.45 len: higher partials die sooner. The 3.01 ratio sits slightly off a true harmonic.
    double f = noteHz(midi);
    Tone t = tone(start, len * 0.3, f, f, Wave::Sine, gain, 0.003, len * 0.7);
    add(b, t);
    t.f0 = t.f1 = f * 2;
    t.gain = gain * 0.35;
    t.release = len * 0.4;
    add(b, t);
    t.f0 = t.f1 = f * 3.01;
    t.gain = gain * 0.12;
    t.release = len * 0.15;
    add(b, t);
}

// These are namespace constants, so the lambdas in the table can use them without a capture.
const auto Low = NoiseBurst::Mode::Low;
const auto Band = NoiseBurst::Mode::Band;
const auto High = NoiseBurst::Mode::High;

// One row of the table. The file is a bare name that addSoundJobs() puts under its output folder,
// and make builds a new buffer on each call.
struct Effect {
    const char* file;
    double loudness;  // target RMS in dBFS
    Maker make;
};

// Gains inside a recipe set the balance between its layers, since finish() levels the result
// afterwards. When editing one, keep start + length + release within the silence() length:
// eat_multi's last bell starts at 0.19 and runs 0.7, ending at 0.89 of 0.9 s.
std::vector<Effect> effects() {
    return {
        {"move.mp3", -20,
         [] {  // soft wooden tick
             Buffer b = silence(0.09);
             add(b, tone(0, 0.012, 1400, 700, Wave::Sine, 0.6, 0.0008, 0.05));
             add(b, noise(0, 0.006, 3000, 1500, Band, 0.4, 0.0005, 0.02, 2, 2));
             return b;
         }},
        {"click.mp3", -19,
         [] {  // bright button click
             Buffer b = silence(0.1);
             add(b, tone(0, 0.01, 2200, 1800, Wave::Triangle, 0.5, 0.0005, 0.04));
             add(b, tone(0.012, 0.01, 1500, 1300, Wave::Sine, 0.35, 0.0005, 0.05));
             return b;
         }},
        {"eat_score.mp3", -17,
         [] {  // juicy pop
             Buffer b = silence(0.32);
             add(b, tone(0, 0.07, 380, 1250, Wave::Sine, 0.8, 0.002, 0.16));
             add(b, noise(0, 0.02, 6000, 2000, Band, 0.25, 0.001, 0.03, 3, 1.5));
             bell(b, 0.05, 84, 0.25, 0.25);
             return b;
         }},
        {"eat_multi.mp3", -17,
         [] {  // quick major chord, stacked from the bottom
             Buffer b = silence(0.9);
             add(b, tone(0, 0.06, 380, 1250, Wave::Sine, 0.6, 0.002, 0.12));
             int notes[] = {72, 76, 79, 84};
             // Starts the notes C, E, G, C 0.05 s apart, at 0.04, 0.09, 0.14 and 0.19, so the
             // chord is strummed, not struck at once.
             for (int i = 0; i < 4; ++i) bell(b, 0.04 + i * 0.05, notes[i], 0.7, 0.32);
             return b;
         }},
        {"bomb.mp3", -15,
         [] {  // boom: falling sub thump and a rumble of darkening noise
             Buffer b = silence(1.3);
             add(b, tone(0, 0.45, 140, 38, Wave::Sine, 0.9, 0.002, 0.6));
             // The loud opening crack and the longer rumble both sweep their low-pass cutoff
             // downward, which darkens the blast as it fades.
             add(b, noise(0, 0.1, 5000, 600, Low, 1.0, 0.001, 0.9, 5));
             add(b, noise(0.02, 0.5, 900, 120, Low, 1.4, 0.01, 0.6, 6));
             return b;
         }},
        {"bonus_quickdown.mp3", -17,
         [] {  // two-note bling upward
             Buffer b = silence(0.5);
             bell(b, 0, 84, 0.3, 0.45);
             bell(b, 0.08, 91, 0.4, 0.45);
             return b;
         }},
        {"chocolate.mp3", -17,
         [] {  // gloopy blubs
             Buffer b = silence(0.6);
             for (int i = 0; i < 3; ++i) {
                 // Each blub sweeps upward and starts higher than the one before: 220 to 520 Hz,
                 // then 260 to 580, then 300 to 640.
                 Tone t = tone(i * 0.13, 0.09, 220 + i * 40, 520 + i * 60, Wave::Sine, 0.7, 0.004, 0.08);
                 t.vibratoHz = 30, t.vibratoDepth = 1.5;
                 add(b, t);
             }
             return b;
         }},
        {"combo.mp3", -17,
         [] {  // rising arpeggio with a sparkle
             Buffer b = silence(0.8);
             int notes[] = {72, 76, 79, 84, 88};
             for (int i = 0; i < 5; ++i) {
                 Tone t = tone(i * 0.06, 0.05, noteHz(notes[i]), noteHz(notes[i]), Wave::Pulse25, 0.25, 0.002,
                               0.12);
                 add(b, t);
                 // Doubles each arpeggio note an octave up, 12 semitones, with a quiet bell.
                 bell(b, i * 0.06, notes[i] + 12, 0.25, 0.15);
             }
             add(b, noise(0.3, 0.3, 9000, 12000, High, 0.08, 0.01, 0.2, 8));
             return b;
         }},
        {"new_score.mp3", -17,
         [] {  // short fanfare
             Buffer b = silence(1.2);
             int notes[] = {67, 72, 76};
             for (int i = 0; i < 3; ++i)
                 add(b, tone(i * 0.12, 0.1, noteHz(notes[i]), noteHz(notes[i]), Wave::Square, 0.25, 0.005,
                             0.05));
             // The closing chord enters at 0.38, as the third pickup note is ending. Four notes
             // sound together, so each has a gain of 0.16 against 0.25 for the single notes.
             for (int n : {72, 76, 79, 84}) {
                 Tone t = tone(0.38, 0.45, noteHz(n), noteHz(n), Wave::Square, 0.16, 0.01, 0.3);
                 t.vibratoHz = 6, t.vibratoDepth = 0.15;
                 add(b, t);
             }
             return b;
         }},
        {"up.mp3", -17,
         [] {  // rising whoosh with a lift
             Buffer b = silence(0.7);
             add(b, noise(0, 0.5, 400, 5000, Band, 1.2, 0.15, 0.15, 9, 2.5));
             add(b, tone(0.05, 0.45, 220, 880, Wave::Triangle, 0.3, 0.08, 0.12));
             return b;
         }},
        {"gameOver.mp3", -17,
         [] {  // sad descending "wah wah wah waaah"
             Buffer b = silence(2.2);
             int notes[] = {67, 66, 65};
             for (int i = 0; i < 3; ++i) {
                 // Each "wah" starts a semitone below the last and sags to 0.97 of its pitch,
                 // about half a semitone. The final note slides a whole tone, from 64 to 62.
                 Tone t = tone(i * 0.38, 0.3, noteHz(notes[i]), noteHz(notes[i]) * 0.97, Wave::Saw, 0.3, 0.03,
                               0.08);
                 t.detune = 0.1;
                 add(b, t);
             }
             Tone last = tone(1.14, 0.75, noteHz(64), noteHz(62), Wave::Saw, 0.32, 0.04, 0.25);
             last.vibratoHz = 5, last.vibratoDepth = 0.35, last.detune = 0.1;
             add(b, last);
             // Softens the saw waves across the whole mix, so it has to come after the last add().
             lowpass(b, 1800);
             return b;
         }},
        {"Item_down5.mp3", -16,
         [] {  // falling whistle and a heavy landing
             Buffer b = silence(0.9);
             add(b, tone(0, 0.45, 1200, 180, Wave::Triangle, 0.35, 0.02, 0.05));
             add(b, noise(0, 0.45, 4000, 500, Band, 0.5, 0.05, 0.05, 10, 2));
             // The thump and the noise below it share the start 0.47, just after the 0.45 s fall,
             // so they are heard as one landing.
             add(b, tone(0.47, 0.12, 120, 45, Wave::Sine, 0.9, 0.002, 0.25));
             add(b, noise(0.47, 0.05, 2000, 300, Low, 0.9, 0.001, 0.25, 11));
             return b;
         }},
        {"laser_row.mp3", -17,
         [] {  // wide sideways zap
             Buffer b = silence(0.7);
             Tone t = tone(0, 0.45, 1800, 160, Wave::Saw, 0.35, 0.003, 0.15);
             t.vibratoHz = 45, t.vibratoDepth = 1.2, t.detune = 0.3;
             add(b, t);
             add(b, noise(0, 0.3, 8000, 1500, Band, 0.25, 0.002, 0.15, 12, 3));
             return b;
         }},
        {"laser.mp3", -17,
         [] {  // quick "pew"
             Buffer b = silence(0.45);
             add(b, tone(0, 0.22, 2600, 300, Wave::Square, 0.35, 0.002, 0.12));
             // Runs at exactly half the frequencies of the square wave above, so it stays an
             // octave below through the whole sweep.
             add(b, tone(0, 0.22, 1300, 150, Wave::Sine, 0.3, 0.002, 0.12));
             return b;
         }},
        {"unlock_item.mp3", -17,
         [] {  // magical rising sparkle and a chord
             Buffer b = silence(1.6);
             int notes[] = {72, 76, 79, 83, 84, 88, 91, 96};
             for (int i = 0; i < 8; ++i) bell(b, i * 0.06, notes[i], 0.5, 0.22);
             // The held chord enters at 0.5 beneath the bells, the last of which starts at 0.42,
             // so the run leads into it.
             for (int n : {72, 76, 79}) {
                 Tone t = tone(0.5, 0.5, noteHz(n), noteHz(n), Wave::Triangle, 0.15, 0.05, 0.5);
                 t.vibratoHz = 5, t.vibratoDepth = 0.1;
                 add(b, t);
             }
             add(b, noise(0.45, 0.6, 9000, 11000, High, 0.07, 0.05, 0.4, 13));
             return b;
         }},
        {"quickdown.mp3", -17,
         [] {  // fast whoosh down and a thump
             Buffer b = silence(0.42);
             add(b, noise(0, 0.16, 6000, 800, Band, 1.0, 0.01, 0.03, 14, 2));
             add(b, tone(0.16, 0.08, 160, 60, Wave::Sine, 0.9, 0.002, 0.15));
             return b;
         }},
        {"random_hole.mp3", -17,
         [] {  // three hollow plops
             Buffer b = silence(0.7);
             for (int i = 0; i < 3; ++i) {
                 // The plops start at 700, 580 and 460 Hz, and each drops to 45% of its start, so
                 // the first ends at 315.
                 double f = 700 - i * 120;
                 add(b, tone(i * 0.14, 0.05, f, f * 0.45, Wave::Sine, 0.8, 0.002, 0.08));
                 // Uses seeds 15, 16 and 17, which is why the next recipe with noise begins at 18.
                 add(b, noise(i * 0.14, 0.01, 3000, 1000, Band, 0.2, 0.001, 0.02, 15 + i, 2));
             }
             return b;
         }},
        {"mush_room.mp3", -17,
         [] {  // springy boing
             Buffer b = silence(0.8);
             Tone t = tone(0, 0.55, 180, 520, Wave::Triangle, 0.5, 0.005, 0.2);
             t.vibratoHz = 14, t.vibratoDepth = 2.0;
             add(b, t);
             add(b, tone(0, 0.08, 90, 60, Wave::Sine, 0.5, 0.002, 0.1));
             return b;
         }},
        {"Item_left_right.mp3", -17,
         [] {  // sideways swoosh
             Buffer b = silence(0.55);
             // This band sweeps up while the next one, entering at 0.12, sweeps down, so the two
             // cross during the swoosh.
             add(b, noise(0, 0.3, 700, 3500, Band, 1.2, 0.08, 0.18, 18, 3));
             add(b, noise(0.12, 0.2, 3500, 1200, Band, 0.6, 0.05, 0.12, 19, 3));
             return b;
         }},
        {"flytotop.mp3", -17,
         [] {  // rising whoosh that flies upward
             Buffer b = silence(0.85);
             add(b, noise(0, 0.6, 300, 7000, Band, 1.1, 0.25, 0.15, 20, 3));
             Tone t = tone(0.1, 0.55, 300, 1600, Wave::Sine, 0.3, 0.1, 0.12);
             t.vibratoHz = 9, t.vibratoDepth = 0.3;
             add(b, t);
             return b;
         }},
    };
}

}  // namespace

void addSoundJobs(std::vector<Job>& out) {
    for (const Effect& e : effects()) {
        std::string path = std::string("audio/sound_mp3/") + e.file;
        // e refers into the temporary vector from effects(), which is gone once the loop ends. The
        // job runs later, so it needs its own copy.
        Effect fx = e;
        out.push_back({path, [fx, path] {
                           // Synthesis and encoding happen when the job runs, not when it is
                           // queued. Levelling must come before encoding because it works on the
                           // samples.
                           Buffer b = fx.make();
                           finish(b, fx.loudness, -1.6);
                           return std::vector<OutputFile>{{path, encodeMp3(b, 128)}};
                       }});
    }
}

}  // namespace content
