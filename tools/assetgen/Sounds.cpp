// Sounds: the 32 short effects and six calm looping music tracks, synthesised from simple tones
// and filtered noise and encoded to MP3 with LAME (mono, 22.05 kHz keeps the build fast).
#include "Jobs.h"

#include <lame/lame.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace assetgen {

namespace {

// Builds each sound as a float Buffer by mixing note() and noise() layers into it, then save()
// scales the result, encodes it to MP3 and passes the bytes to Output. Layers add up, so their
// amplitudes matter only relative to each other within one sound; the final loudness is the peak
// given to save(). Randomness comes from fixed seeds, so a sound does not depend on which others
// were made before it. soundJobs() queues one job for the effects together and one for each music
// track.
constexpr int kRate = 22050;

// Chooses the overtone weights in note(): Sine has the fundamental alone, Bell adds two partials,
// Soft and Pluck add three.
enum class Timbre { Sine, Bell, Soft, Pluck };

// A mono sample buffer; with wrap set, sound past the end continues from the start, so a music
// track's last notes ring into its first bar and the loop has no seam.
struct Buffer {
    // Samples are not limited to -1..1 while layers pile up; encode() brings them into range at
    // the end.
    std::vector<float> s;
    bool wrap = false;
    // The length is cut to whole samples: 0.35 s * 22050 = 7717.5 gives 7717.
    explicit Buffer(double seconds, bool loop = false) : s(size_t(seconds * kRate), 0.0f), wrap(loop) {}
    void add(long i, double v) {
        // Negative positions are dropped even in a loop, because % keeps the sign in C++ and would
        // leave a negative index.
        if (i < 0) return;
        // Without wrap the tail is cut off here. With wrap, index 22060 in a one-second buffer of
        // 22050 samples lands on sample 10.
        if (size_t(i) >= s.size()) {
            if (!wrap) return;
            i %= long(s.size());
        }
        s[size_t(i)] += float(v);
    }
};

// Note 69 is 440 Hz and 12 steps double it, so 81 gives 880 Hz. Fractions work too, which the
// half-semitone slide in effects() uses.
double midiHz(double m) { return 440.0 * std::pow(2.0, (m - 69) / 12.0); }

// One note: frequency gliding from f0 to f1, a short attack and an exponential decay.
void note(Buffer& b, double t0, double dur, double f0, double f1, double amp, Timbre timbre,
          double attack = 0.005, double decay = 0.25) {
    long start = long(t0 * kRate), n = long(dur * kRate);
    // Each partial accumulates its own phase sample by sample, so the wave stays continuous while
    // the frequency glides; sin(2 * pi * f * t) with a changing f would not follow the intended
    // pitch.
    double phase[4] = {0, 0, 0, 0};
    const double ratios[4] = {1, 2, 3, 4};
    double weights[4] = {1, 0, 0, 0};
    switch (timbre) {
        case Timbre::Sine:
            break;
        case Timbre::Bell:
            weights[1] = 0.35;
            weights[2] = 0.12;
            break;
        case Timbre::Soft:
            weights[1] = 0.2;
            weights[2] = 0.1;
            weights[3] = 0.04;
            break;
        case Timbre::Pluck:
            weights[1] = 0.5;
            weights[2] = 0.25;
            weights[3] = 0.12;
            break;
    }
    for (long i = 0; i < n; ++i) {
        double t = double(i) / kRate, u = double(i) / n;
        // The glide is geometric, so equal times cover equal musical intervals: halfway from 900
        // to 620 Hz it is at about 747 Hz. Both frequencies must be above zero.
        double f = f0 * std::pow(f1 / f0, u);
        // The attack is a linear ramp multiplied by a decay that already runs from t = 0. The
        // attack must not be zero, or the first sample would be 0 / 0.
        double env = std::min(1.0, t / attack) * std::exp(-t / decay);
        // Fades the last 10 ms (about 220 samples) to almost nothing, so a note that is still
        // sounding does not end in a click.
        double tailFade = std::min(1.0, (n - i) / (0.01 * kRate));
        double v = 0;
        for (int h = 0; h < 4; ++h) {
            if (weights[h] == 0) continue;
            phase[h] += 2 * M_PI * f * ratios[h] / kRate;
            // Upper partials fade faster, as in a struck or plucked string.
            double partialEnv = h == 0 ? 1.0 : std::exp(-t * h * 6.0 / std::max(0.2, decay * 4));
            v += weights[h] * partialEnv * std::sin(phase[h]);
        }
        b.add(start + i, amp * env * tailFade * v);
    }
}

// Filtered noise; the cut-off (0-1 of a one-pole filter) moves from c0 to c1.
void noise(Buffer& b, double t0, double dur, double amp, double c0, double c1, double decay, uint32_t seed) {
    Rng rng(seed);
    long start = long(t0 * kRate), n = long(dur * kRate);
    double y = 0;
    for (long i = 0; i < n; ++i) {
        double u = double(i) / n, t = double(i) / kRate;
        double c = c0 + (c1 - c0) * u;
        // One-pole low-pass: y moves the fraction c of the way to each new random value. At c = 1
        // the noise passes unchanged; at 0.05 it turns dull and also much quieter.
        y += c * (rng.range(-1, 1) - y);
        double env =
            std::min(1.0, t / 0.003) * std::exp(-t / decay) * std::min(1.0, (n - i) / (0.01 * kRate));
        b.add(start + i, amp * env * y);
    }
}

// Scales the loudest sample to the given peak and encodes the whole buffer in one call. Returns an
// empty string if LAME rejects the settings.
std::string encode(const Buffer& b, double peak) {
    std::vector<short> pcm(b.s.size());
    // The small starting value keeps the division below finite for a silent buffer.
    float maxAbs = 1e-6f;
    for (float v : b.s) maxAbs = std::max(maxAbs, std::abs(v));
    // With peak 0.8 the loudest sample becomes about 26214. A peak above 1 would overflow the
    // 16-bit samples.
    double k = peak * 32767.0 / maxAbs;
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = short(std::lrint(b.s[i] * k));
    lame_global_flags* gf = lame_init();
    lame_set_in_samplerate(gf, kRate);
    lame_set_out_samplerate(gf, kRate);
    lame_set_num_channels(gf, 1);
    lame_set_mode(gf, MONO);
    lame_set_brate(gf, 64);
    lame_set_quality(gf, 7);
    lame_set_bWriteVbrTag(gf, 0);
    std::string mp3;
    // Must come after the setters and before encoding, since it checks and applies the settings.
    if (lame_init_params(gf) < 0) {
        lame_close(gf);
        return mp3;
    }
    // LAME's worst-case output size is 1.25 bytes per sample plus 7200: 7717 samples reserve 9646
    // + 7200 = 16846 bytes.
    std::vector<unsigned char> chunk(pcm.size() * 5 / 4 + 7200);
    // Mono input needs no right channel. The result is a byte count, zero while LAME still holds
    // the samples back, or negative on an error, in which case nothing is appended.
    int n = lame_encode_buffer(gf, pcm.data(), nullptr, int(pcm.size()), chunk.data(), int(chunk.size()));
    if (n > 0) mp3.append(reinterpret_cast<char*>(chunk.data()), size_t(n));
    // Writes out the samples LAME still holds; without it the end of the sound would be missing.
    // The chunk can be reused because its bytes were already copied.
    n = lame_encode_flush(gf, chunk.data(), int(chunk.size()));
    if (n > 0) mp3.append(reinterpret_cast<char*>(chunk.data()), size_t(n));
    lame_close(gf);
    return mp3;
}

// A failed encoding is reported and the file is not written, but the job carries on with the next
// sound.
void save(Output& out, const std::string& path, const Buffer& b, double peak = 0.8) {
    std::string mp3 = encode(b, peak);
    if (mp3.empty()) {
        std::fprintf(stderr, "assetgen: MP3 encoding failed for %s\n", path.c_str());
        return;
    }
    out.file(path, mp3);
}

// The link notes climb a major pentatonic scale, one step per linked dot.
double linkPitch(int step) {
    const int penta[5] = {0, 2, 4, 7, 9};
    // Step 0 gives note 72, step 5 gives 84 and step 9 gives 72 + 12 + 9 = 93. The step must not
    // be negative, as it indexes the table.
    return 72 + 12 * (step / 5) + penta[step % 5];
}

void effects(Output& out) {
    {
        Buffer b(0.12);
        note(b, 0, 0.12, 900, 620, 1, Timbre::Sine, 0.002, 0.04);
        save(out, "music/01-btn.mp3", b, 0.7);
    }
    // Files 02 to 11 take steps 0 to 9 of the link scale; the short sine an octave higher sharpens
    // the start of each note.
    for (int k = 2; k <= 11; ++k) {
        Buffer b(0.35);
        double f = midiHz(linkPitch(k - 2));
        note(b, 0, 0.35, f, f, 1, Timbre::Bell, 0.003, 0.12);
        note(b, 0, 0.2, f * 2, f * 2, 0.2, Timbre::Sine, 0.002, 0.05);
        char name[32];
        std::snprintf(name, sizeof name, "music/%02d.mp3", k);
        save(out, name, b, 0.75);
    }
    {
        Buffer b(0.7);
        const int chord[5] = {72, 76, 79, 84, 88};
        // The five notes enter 50 ms apart; the last starts at 0.2 s and ends with the buffer at
        // 0.7 s.
        for (int i = 0; i < 5; ++i)
            note(b, i * 0.05, 0.5, midiHz(chord[i]), midiHz(chord[i]), 0.7, Timbre::Bell, 0.004, 0.25);
        noise(b, 0, 0.5, 0.15, 0.5, 0.9, 0.15, 12);
        save(out, "music/12-square.mp3", b);
    }
    {
        Buffer b(0.8);
        note(b, 0, 0.4, midiHz(79), midiHz(79), 0.8, Timbre::Bell, 0.004, 0.2);
        note(b, 0.12, 0.6, midiHz(84), midiHz(84), 0.9, Timbre::Bell, 0.004, 0.3);
        note(b, 0.12, 0.5, midiHz(96), midiHz(96), 0.15, Timbre::Sine, 0.004, 0.15);
        save(out, "music/13-targetcompleted.mp3", b);
    }
    {
        Buffer b(0.5);
        note(b, 0, 0.15, midiHz(69), midiHz(69), 0.8, Timbre::Soft, 0.004, 0.1);
        note(b, 0.2, 0.2, midiHz(69), midiHz(69), 0.8, Timbre::Soft, 0.004, 0.1);
        save(out, "music/14-stephints.mp3", b, 0.7);
    }
    {
        Buffer b(1.4);
        const int notes[4] = {67, 72, 76, 79};
        for (int i = 0; i < 4; ++i)
            note(b, i * 0.12, 0.5, midiHz(notes[i]), midiHz(notes[i]), 0.7, Timbre::Pluck, 0.004, 0.2);
        for (int m : {72, 76, 79, 84}) note(b, 0.5, 0.9, midiHz(m), midiHz(m), 0.5, Timbre::Bell, 0.01, 0.4);
        save(out, "music/15-great.mp3", b);
    }
    {
        Buffer b(1.4);
        const int notes[3] = {67, 63, 60};
        // Only the last note slides, from 60 down to 59.5 (about 262 to 254 Hz), which gives the
        // phrase its sagging end.
        for (int i = 0; i < 3; ++i)
            note(b, i * 0.3, 0.6, midiHz(notes[i]), midiHz(notes[i] - (i == 2 ? 0.5 : 0)), 0.8, Timbre::Soft,
                 0.01, 0.35);
        save(out, "music/16-lose.mp3", b, 0.7);
    }
    {
        Buffer b(0.6);
        note(b, 0, 0.4, 120, 45, 1, Timbre::Sine, 0.002, 0.12);
        noise(b, 0, 0.5, 0.8, 0.6, 0.05, 0.12, 17);
        save(out, "music/17-bomb.mp3", b, 0.85);
    }
    // Each star is three semitones above the one before: 76, 79, 82.
    for (int k = 1; k <= 3; ++k) {
        Buffer b(0.7);
        double m = 76 + (k - 1) * 3;
        note(b, 0, 0.6, midiHz(m), midiHz(m), 0.8, Timbre::Bell, 0.003, 0.25);
        note(b, 0.06, 0.5, midiHz(m + 12), midiHz(m + 12), 0.3, Timbre::Sine, 0.003, 0.15);
        save(out, "music/18-star" + std::to_string(k) + ".mp3", b);
    }
    {
        Buffer b(0.6);
        note(b, 0, 0.35, 330, 140, 0.9, Timbre::Sine, 0.005, 0.12);
        note(b, 0.2, 0.3, 500, 900, 0.35, Timbre::Sine, 0.005, 0.06);
        save(out, "music/19-anchor.mp3", b);
    }
    {
        Buffer b(0.8);
        note(b, 0, 0.7, midiHz(72), midiHz(60), 0.8, Timbre::Soft, 0.01, 0.3);
        save(out, "music/20-heartbreak.mp3", b, 0.7);
    }
    {
        Buffer b(0.7);
        note(b, 0, 0.3, midiHz(84), midiHz(84), 0.7, Timbre::Bell, 0.003, 0.12);
        note(b, 0.18, 0.4, midiHz(88), midiHz(88), 0.7, Timbre::Bell, 0.003, 0.15);
        save(out, "music/21-lifehints.mp3", b, 0.7);
    }
    {
        Buffer b(0.3);
        noise(b, 0, 0.08, 0.9, 0.9, 0.7, 0.03, 22);
        noise(b, 0.07, 0.1, 0.6, 0.9, 0.6, 0.03, 23);
        note(b, 0, 0.1, 2600, 2200, 0.2, Timbre::Sine, 0.001, 0.03);
        save(out, "music/22-icecrack.mp3", b, 0.7);
    }
    {
        Buffer b(0.7);
        noise(b, 0, 0.5, 0.5, 0.95, 0.5, 0.15, 24);
        for (int i = 0; i < 5; ++i)
            note(b, i * 0.05, 0.3, midiHz(96 - i * 2), midiHz(96 - i * 2), 0.25, Timbre::Bell, 0.002, 0.08);
        save(out, "music/23-icedisappear.mp3", b, 0.7);
    }
    {
        Buffer b(0.7);
        for (int i = 0; i < 4; ++i)
            note(b, i * 0.12, 0.15, 180 + i * 30, 420 + i * 40, 0.7, Timbre::Sine, 0.005, 0.05);
        save(out, "music/24-poison.mp3", b, 0.7);
    }
    {
        Buffer b(0.3);
        noise(b, 0, 0.25, 1, 0.8, 0.2, 0.04, 25);
        note(b, 0, 0.08, 700, 300, 0.5, Timbre::Sine, 0.001, 0.03);
        save(out, "music/25-ballonexplode.mp3", b, 0.8);
    }
    {
        Buffer b(0.25);
        note(b, 0, 0.08, midiHz(88), midiHz(88), 0.7, Timbre::Pluck, 0.002, 0.05);
        note(b, 0.06, 0.18, midiHz(95), midiHz(95), 0.7, Timbre::Pluck, 0.002, 0.07);
        save(out, "music/26-stepscore.mp3", b, 0.7);
    }
    {
        Buffer b(0.8);
        noise(b, 0, 0.7, 0.8, 0.05, 0.6, 0.5, 27);
        for (int i = 0; i < 6; ++i)
            note(b, i * 0.08, 0.2, midiHz(72 + i * 2), midiHz(72 + i * 2), 0.2, Timbre::Bell, 0.002, 0.06);
        save(out, "music/27-reset.mp3", b, 0.7);
    }
    {
        Buffer b(0.45);
        note(b, 0, 0.2, 160, 80, 1, Timbre::Sine, 0.001, 0.06);
        noise(b, 0, 0.12, 0.6, 0.4, 0.1, 0.04, 28);
        note(b, 0.01, 0.3, 1800, 1750, 0.25, Timbre::Bell, 0.001, 0.08);
        save(out, "music/28-hammer.mp3", b, 0.85);
    }
    {
        // Played in a loop while the scissors run: two snips per second, evenly spaced.
        Buffer b(1.0, true);
        // The bursts start at 0, 0.08, 0.5 and 0.58 s. Seeds 29 and 30 for the first strokes and
        // 31 and 32 for the second keep the four noises different.
        for (int i = 0; i < 2; ++i) {
            noise(b, i * 0.5, 0.06, 0.8, 0.95, 0.8, 0.02, 29 + i);
            noise(b, i * 0.5 + 0.08, 0.05, 0.6, 0.95, 0.8, 0.015, 31 + i);
        }
        save(out, "music/29-bigmouth.mp3", b, 0.6);
    }
    {
        Buffer b(1.0);
        for (int i = 0; i < 10; ++i)
            note(b, i * 0.05, 0.4, midiHz(79 + i * 2), midiHz(79 + i * 2), 0.35, Timbre::Bell, 0.002, 0.12);
        noise(b, 0, 0.8, 0.12, 0.9, 0.9, 0.3, 30);
        save(out, "music/30-magicstick.mp3", b, 0.75);
    }
}

// The recipe that tune() turns into one looping track. path is only a pointer, so it must outlive
// the queued job; string literals do.
struct Tune {
    const char* path;
    int bpm;
    int root;                 // MIDI note of the key
    std::vector<int> scale;   // semitones above the root
    std::vector<int> chords;  // scale degree of each bar's chord
    Timbre lead;
    double leadDecay;
    bool waves;
    uint32_t seed;
};

// A calm looping tune: soft pad chords, a plucked bass and a gentle melody on the chord notes.
void tune(Output& out, const Tune& t) {
    const int bars = int(t.chords.size());
    // Four beats to a bar: at 96 beats per minute a beat is 0.625 s, a bar 2.5 s and twelve bars
    // 30 s.
    const double beat = 60.0 / t.bpm, bar = beat * 4, length = bar * bars;
    Buffer b(length, true);
    Rng rng(t.seed);
    // Turns a scale degree, which may lie outside one octave, into a MIDI note. With seven notes
    // in the scale, 7 is the root an octave up, and -1 gives octave -1 and index 6, the seventh
    // note below the root.
    auto degree = [&](int d) {
        int n = int(t.scale.size());
        int oct = d >= 0 ? d / n : -((-d + n - 1) / n);
        return t.root + 12 * oct + t.scale[size_t(((d % n) + n) % n)];
    };
    // Kept across bars, so the melody continues from its last note instead of restarting at each
    // chord.
    int melodyDegree = 7;
    for (int i = 0; i < bars; ++i) {
        double t0 = i * bar;
        int c = t.chords[size_t(i)];
        // Every other scale degree from c makes a triad. Each pad lasts 1.2 bars and so overlaps
        // the next chord; the last one wraps into the first bar.
        for (int k : {0, 2, 4}) {
            double f = midiHz(degree(c + k));
            note(b, t0, bar * 1.2, f, f, 0.12, Timbre::Soft, bar * 0.35, bar * 0.9);
        }
        for (int k = 0; k < 2; ++k) {
            double f = midiHz(degree(c) - 12);
            note(b, t0 + k * 2 * beat, beat * 1.8, f, f, 0.28, Timbre::Pluck, 0.006, beat * 0.8);
        }
        for (int e = 0; e < 8; ++e) {
            // Eight half-beat slots per bar; off-beat slots have the higher threshold and stay
            // silent more often. The number of draws taken here shifts the later ones, so an extra
            // rng call changes the rest of the melody.
            if (rng.unit() < (e % 2 ? 0.55 : 0.25)) continue;
            int target = c + 7 + 2 * int(rng.unit() * 3);  // a chord note an octave up
            // Moves one degree towards the chosen chord note, for example from 7 to 8 when the
            // target is 11; the next line sometimes jumps there at once.
            melodyDegree += (target > melodyDegree) ? 1 : (target < melodyDegree ? -1 : 0);
            if (rng.unit() < 0.3) melodyDegree = target;
            double f = midiHz(degree(melodyDegree));
            double len = beat * (rng.unit() < 0.3 ? 1.0 : 0.5);
            note(b, t0 + e * beat / 2, len * 2.5, f, f, 0.24, t.lead, 0.008, t.leadDecay);
        }
    }
    // One slow swell of dull noise for every two bars, each with its own seed.
    if (t.waves)
        for (int i = 0; i < bars / 2; ++i)
            noise(b, i * bar * 2, bar * 2, 0.12, 0.02, 0.05, bar * 1.2, t.seed + i);
    save(out, t.path, b, 0.7);
}

}  // namespace

void soundJobs(std::vector<Job>& jobs) {
    jobs.push_back([](Output& out) { effects(out); });
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> harmonicMinor = {0, 2, 3, 5, 7, 8, 11};
    std::vector<Tune> tunes = {
        {"music/mossrunbackmusic/1.electioninterface.mp3",
         96,
         60,
         major,
         {0, 5, 3, 4, 0, 5, 3, 4, 0, 3, 4, 0},
         Timbre::Bell,
         0.5,
         false,
         1},
        {"music/mossrunbackmusic/2.ocean.mp3",
         84,
         62,
         major,
         {0, 3, 0, 4, 5, 3, 4, 0},
         Timbre::Sine,
         0.7,
         true,
         2},
        {"music/mossrunbackmusic/3.grassland.mp3",
         104,
         67,
         major,
         {0, 4, 5, 3, 0, 4, 3, 4, 0, 4, 5, 3},
         Timbre::Pluck,
         0.35,
         false,
         3},
        {"music/mossrunbackmusic/4.spring.mp3",
         98,
         65,
         major,
         {0, 3, 4, 0, 5, 1, 4, 0, 0, 3, 4, 0},
         Timbre::Soft,
         0.45,
         false,
         4},
        {"music/mossrunbackmusic/5.egypt.mp3",
         92,
         62,
         harmonicMinor,
         {0, 3, 4, 0, 5, 3, 4, 0},
         Timbre::Pluck,
         0.4,
         false,
         5},
        {"music/mossrunbackmusic/6.paradise.mp3",
         80,
         63,
         major,
         {0, 5, 3, 4, 0, 2, 3, 4},
         Timbre::Bell,
         0.8,
         false,
         6},
    };
    // The tune is captured by copy because the local vector is gone once this function returns.
    for (const Tune& t : tunes) jobs.push_back([t](Output& out) { tune(out, t); });
}

}  // namespace assetgen
