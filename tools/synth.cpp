// synth: renders a sound-effect recipe (see data/README.md) into a 16-bit
// mono PCM WAV file that Allegro's load_sample reads.
//
//   synth SOURCE.wav.synth OUTPUT.wav
//
// A recipe is a few global settings and one or more voices that are mixed
// together. Everything is deterministic: noise comes from a seeded generator,
// so the same recipe always gives the same bytes. Any fault prints
// "FILE:LINE: what is wrong" and exits with status 1.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/sound_source.h"
#include "tools/wav_writer.h"

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr int default_rate = 22050;
constexpr double default_peak = 0.8;
// Bounds `at`, `length` and the envelope times. parse also rejects any voice whose last repeat
// ends after it.
constexpr double max_seconds = 5.0;
constexpr double edge_fade_seconds = 0.002;  // every voice starts and ends without a click

enum class Wave { sine, square, saw, triangle, noise };

// A value that moves across one voice from `from` to `to`. `set` tells a filter cutoff given in
// the recipe apart from one left at its default, which is skipped.
struct Sweep {
    double from = 0.0;
    double to = 0.0;
    bool set = false;
    // fraction runs from 0 at the voice start towards 1 at its end. Exponential moves by equal
    // ratios: 880 to 220 at fraction 0.5 gives 880 * 0.25^0.5 = 440, where linear gives 550. When
    // either end is 0 or below the ratio is meaningless, so it falls back to linear.
    double at(double fraction, bool exponential) const {
        if (!exponential || from <= 0.0 || to <= 0.0) return from + (to - from) * fraction;
        return from * std::pow(to / from, fraction);
    }
};

// One filter of a voice. Its cutoff is used only when the Sweep is set. q is written for all three
// filters at once by the `q` setting.
struct FilterSpec {
    Sweep cutoff;
    double q = 0.707;
};

// Everything one `voice` block sets. The defaults are what plays when the recipe leaves a setting
// out, e.g. a 0.1 second 440 Hz sine. `line` is kept for faults about the voice as a whole.
struct Voice {
    int line = 0;
    Wave wave = Wave::sine;
    double start = 0.0;
    double length = 0.1;
    Sweep freq{440.0, 440.0, true};
    bool exponential = true;
    std::vector<double> arpeggio;  // frequencies, each held for arpeggio_step seconds
    double arpeggio_step = 0.0;
    Sweep duty{0.5, 0.5, true};
    double volume = 1.0;
    double attack = 0.0, decay = 0.0, sustain = 1.0, release = 0.0;
    double vibrato_rate = 0.0, vibrato_depth = 0.0;  // Hz, semitones
    double tremolo_rate = 0.0, tremolo_depth = 0.0;  // Hz, 0..1
    // Each filter runs only when its cutoff was given, and they run in the order lowpass,
    // highpass, bandpass.
    FilterSpec lowpass, highpass, bandpass;
    double distort = 0.0;
    // The voice plays `repeats` times, each copy `repeat_every` seconds after the one before. Copy
    // r has its frequency multiplied by repeat_pitch^r and its volume by repeat_volume^r.
    int repeats = 1;
    double repeat_every = 0.0;
    double repeat_pitch = 1.0;
    double repeat_volume = 1.0;
    // seed_set picks this seed over one derived from the recipe seed. The separate flag lets 0 be
    // chosen as a seed.
    uint32_t seed = 0;
    bool seed_set = false;
};

// rate, peak and seed are only read before the first `voice` line.
struct Recipe {
    int rate = default_rate;
    double peak = default_peak;
    uint32_t seed = 1;
    std::vector<Voice> voices;
};

// Zero-delay-feedback state-variable filter: stable for any cutoff below
// half the sample rate.
struct Filter {
    // The two integrator states. render_voice builds new filters for each copy, so these start at
    // 0 every time.
    double ic1 = 0.0, ic2 = 0.0;
    enum Kind { low, high, band } kind = low;
    double run(double in, double cutoff, double q, double rate) {
        // The clamp keeps tan() away from its pole at half the sample rate: at 22050 Hz the cutoff
        // stays at or below 9922.5 Hz.
        cutoff = std::clamp(cutoff, 10.0, rate * 0.45);
        // Worked: cutoff 1000 Hz at 22050 Hz gives g = tan(0.1425) ≈ 0.143. With q 0.707, k is
        // about 1.41.
        double g = std::tan(pi * cutoff / rate);
        double k = 1.0 / std::max(q, 0.05);
        double a1 = 1.0 / (1.0 + g * (g + k));
        double a2 = g * a1;
        double a3 = g * a2;
        double v3 = in - ic2;
        double v1 = a1 * ic1 + a2 * v3;
        double v2 = ic2 + a2 * ic1 + a3 * v3;
        // Trapezoidal update: each state moves to twice the new value minus its old one.
        ic1 = 2.0 * v1 - ic1;
        ic2 = 2.0 * v2 - ic2;
        if (kind == low) return v2;
        if (kind == band) return v1;
        // High is what remains of the input once k times the band output and the low output are
        // taken away.
        return in - k * v1 - v2;
    }
};

// Accepts only text that is one whole finite number, so "12abc", "inf" and "nan" fail. The empty
// check matters: strtod stops at once on "", which would read as 0 with a valid end.
bool to_number(const std::string& text, double& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return *end == '\0' && std::isfinite(out);
}

// Reads the numbers of a line (after its key), checking count and range.
std::vector<double> numbers(const std::vector<std::string>& words, int line, size_t least, size_t most, double low,
                            double high) {
    // words[0] is the key, so the count leaves it out. Both count bounds and the value range are
    // inclusive.
    size_t count = words.size() - 1;
    const std::string& key = words[0];
    if (count < least || count > most) {
        std::string want =
            least == most ? std::to_string(least) : std::to_string(least) + " to " + std::to_string(most);
        throw Failure{line, "`" + key + "` takes " + want + " number(s), got " + std::to_string(count)};
    }
    std::vector<double> out;
    for (size_t i = 1; i < words.size(); ++i) {
        double v;
        if (!to_number(words[i], v)) throw Failure{line, "`" + key + "`: \"" + words[i] + "\" is not a number"};
        if (v < low || v > high) {
            char range[96];
            std::snprintf(range, sizeof range, "%g to %g", low, high);
            throw Failure{line, "`" + key + "`: " + words[i] + " is outside " + range};
        }
        out.push_back(v);
    }
    return out;
}

// `key A` or `key A B` (a sweep from A to B over the voice), also `key A -> B`.
Sweep sweep(std::vector<std::string> words, int line, double low, double high) {
    // words is a copy, so dropping the arrow leaves the caller's list alone: `freq 880 -> 220`
    // becomes `freq 880 220`. A single number gives a sweep that stays put.
    if (words.size() == 4 && words[2] == "->") words.erase(words.begin() + 2);
    std::vector<double> v = numbers(words, line, 1, 2, low, high);
    return Sweep{v[0], v.size() > 1 ? v[1] : v[0], true};
}

Recipe parse(const std::vector<std::string>& lines) {
    Recipe recipe;
    // Always the last of recipe.voices. push_back can move the vector's storage, so the pointer is
    // taken again right after each push and never kept across one.
    Voice* voice = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::string t = trim(lines[i]);
        if (t.empty() || t[0] == '#') continue;
        std::vector<std::string> w = split(t);
        const std::string& key = w[0];
        if (key == "voice") {
            if (w.size() != 1) throw Failure{line, "nothing may follow `voice` on its line"};
            recipe.voices.push_back(Voice{});
            voice = &recipe.voices.back();
            voice->line = line;
            continue;
        }
        // Before the first `voice` these keys are global settings. After it they go to the voice
        // branch, where `rate` and `peak` are unknown and `seed` sets the voice's own seed.
        if (!voice) {
            if (key == "rate")
                recipe.rate = static_cast<int>(numbers(w, line, 1, 1, 8000, 48000)[0]);
            else if (key == "peak")
                recipe.peak = numbers(w, line, 1, 1, 0.01, 1.0)[0];
            else if (key == "seed")
                recipe.seed = static_cast<uint32_t>(numbers(w, line, 1, 1, 0, 4294967295.0)[0]);
            else
                throw Failure{line, "unknown setting `" + key + "` (before the first `voice`: rate, peak, seed)"};
            continue;
        }
        Voice& v = *voice;
        if (key == "wave") {
            static const std::map<std::string, Wave> waves = {{"sine", Wave::sine},
                                                              {"square", Wave::square},
                                                              {"saw", Wave::saw},
                                                              {"triangle", Wave::triangle},
                                                              {"noise", Wave::noise}};
            if (w.size() != 2 || !waves.count(w[1]))
                throw Failure{line, "`wave` is one of sine, square, saw, triangle, noise"};
            v.wave = waves.at(w[1]);
        } else if (key == "at") {
            v.start = numbers(w, line, 1, 1, 0, max_seconds)[0];
        } else if (key == "length") {
            v.length = numbers(w, line, 1, 1, 0.001, max_seconds)[0];
        } else if (key == "freq") {
            v.freq = sweep(w, line, 0, 20000);
        } else if (key == "curve") {
            if (w.size() != 2 || (w[1] != "exp" && w[1] != "linear")) throw Failure{line, "`curve` is exp or linear"};
            v.exponential = w[1] == "exp";
        } else if (key == "arpeggio") {
            // The first number is the step in seconds and the rest are 1 to 31 frequencies. All
            // share the 0 to 20000 range, so the step needs its own check.
            std::vector<double> n = numbers(w, line, 2, 32, 0, 20000);
            if (n[0] <= 0) throw Failure{line, "`arpeggio` step must be above 0 seconds"};
            v.arpeggio_step = n[0];
            v.arpeggio.assign(n.begin() + 1, n.end());
        } else if (key == "duty") {
            v.duty = sweep(w, line, 0.01, 0.99);
        } else if (key == "volume") {
            v.volume = numbers(w, line, 1, 1, 0, 4)[0];
        } else if (key == "envelope") {
            std::vector<double> n = numbers(w, line, 4, 4, 0, max_seconds);
            if (n[2] > 1) throw Failure{line, "`envelope` sustain level is 0 to 1"};
            v.attack = n[0];
            v.decay = n[1];
            v.sustain = n[2];
            v.release = n[3];
        } else if (key == "vibrato") {
            std::vector<double> n = numbers(w, line, 2, 2, 0, 100);
            v.vibrato_rate = n[0];
            v.vibrato_depth = n[1];
        } else if (key == "tremolo") {
            std::vector<double> n = numbers(w, line, 2, 2, 0, 100);
            if (n[1] > 1) throw Failure{line, "`tremolo` depth is 0 to 1"};
            v.tremolo_rate = n[0];
            v.tremolo_depth = n[1];
        } else if (key == "lowpass" || key == "highpass" || key == "bandpass") {
            FilterSpec& f = key == "lowpass" ? v.lowpass : key == "highpass" ? v.highpass : v.bandpass;
            f.cutoff = sweep(w, line, 10, 20000);
        } else if (key == "q") {
            double q = numbers(w, line, 1, 1, 0.1, 30)[0];
            // One `q` line sets all three filters, so a voice cannot give them different values.
            v.lowpass.q = v.highpass.q = v.bandpass.q = q;
        } else if (key == "distort") {
            v.distort = numbers(w, line, 1, 1, 0, 50)[0];
        } else if (key == "repeat") {
            std::vector<double> n = numbers(w, line, 2, 4, 0, 64);
            // All `repeat` numbers share 0 to 64, so the count needs its own whole-number check.
            // The pitch factor is multiplied into the frequency and must be positive.
            if (n[0] < 1 || n[0] != std::floor(n[0])) throw Failure{line, "`repeat` count is a whole number from 1"};
            v.repeats = static_cast<int>(n[0]);
            v.repeat_every = n[1];
            if (n.size() > 2) v.repeat_pitch = n[2];
            if (n.size() > 3) v.repeat_volume = n[3];
            if (v.repeat_pitch <= 0) throw Failure{line, "`repeat` pitch factor must be above 0"};
        } else if (key == "seed") {
            v.seed = static_cast<uint32_t>(numbers(w, line, 1, 1, 0, 4294967295.0)[0]);
            v.seed_set = true;
        } else {
            throw Failure{line, "unknown voice setting `" + key + "`"};
        }
    }
    if (recipe.voices.empty()) throw Failure{static_cast<int>(lines.size()), "the recipe has no `voice`"};
    for (const Voice& v : recipe.voices) {
        // The tolerance absorbs rounding: 0.1 + 0.2 + 0.3 comes out just above 0.6 and still
        // passes against a length of 0.6.
        if (v.attack + v.decay + v.release > v.length + 1e-9)
            throw Failure{v.line, "the envelope (attack + decay + release) is longer than the voice"};
        // Worked: `at 0.5`, `repeat 3 0.4` and `length 0.3` end at 0.5 + 2 * 0.4 + 0.3 = 1.6
        // seconds.
        double end = v.start + (v.repeats - 1) * v.repeat_every + v.length;
        if (end > max_seconds) throw Failure{v.line, "the voice ends after the 5 second limit"};
    }
    return recipe;
}

// t is seconds since this copy started. Attack ramps 0 to 1, decay falls linearly to sustain, and
// release then scales the level down to 0 at the voice end. A zero attack or decay is never
// divided by, since its branch needs t below a bound it cannot be below. Worked: attack 0.01,
// decay 0.05 and sustain 0.5 at t = 0.035 give 1 − 0.5 * 0.025 / 0.05 = 0.75.
double envelope(const Voice& v, double t) {
    double level;
    if (t < v.attack)
        level = t / v.attack;
    else if (t < v.attack + v.decay)
        level = 1.0 - (1.0 - v.sustain) * (t - v.attack) / v.decay;
    else
        level = v.sustain;
    double release_from = v.length - v.release;
    if (v.release > 0 && t > release_from) level *= std::max(0.0, (v.length - t) / v.release);
    // This fade applies even with no attack or release. At 22050 Hz it spans about 44 samples.
    double edge = std::min({1.0, t / edge_fade_seconds, (v.length - t) / edge_fade_seconds});
    return level * std::max(0.0, edge);
}

// phase runs from 0 to just below 1 over one period. Square is +1 for the first `duty` of it, saw
// climbs from −1 to 1, and triangle is −1 at 0 and 1 at 0.5. Noise ignores phase and returns the
// value the caller holds.
double oscillator(Wave wave, double phase, double duty, double noise_value) {
    switch (wave) {
        case Wave::sine:
            return std::sin(2.0 * pi * phase);
        case Wave::square:
            return phase < duty ? 1.0 : -1.0;
        case Wave::saw:
            return 2.0 * phase - 1.0;
        case Wave::triangle:
            return 1.0 - 4.0 * std::fabs(phase - 0.5);
        case Wave::noise:
            return noise_value;
    }
    // Reached only for a value outside the five enumerators.
    return 0.0;
}

void render_voice(const Voice& v, uint32_t seed, int rate, std::vector<double>& mix) {
    // One generator per voice, kept across repeats. Each copy draws new noise, yet the whole voice
    // comes out the same on every run.
    Random random(seed);
    for (int r = 0; r < v.repeats; ++r) {
        // Worked: repeat_pitch 1.5 makes copy 2 play at 1.5² = 2.25 times the frequency.
        double pitch = std::pow(v.repeat_pitch, r);
        double gain = v.volume * std::pow(v.repeat_volume, r);
        // Each copy's start is rounded to a sample. The mix grows to hold it, and new samples are
        // 0.
        size_t first = static_cast<size_t>(std::lround((v.start + r * v.repeat_every) * rate));
        size_t count = static_cast<size_t>(std::lround(v.length * rate));
        if (mix.size() < first + count) mix.resize(first + count, 0.0);
        // Fresh filters per copy, so no state from the copy before rings into this one.
        Filter low{0, 0, Filter::low}, high{0, 0, Filter::high}, band{0, 0, Filter::band};
        double phase = 0.0;
        double noise_value = random.next();
        for (size_t n = 0; n < count; ++n) {
            double t = static_cast<double>(n) / rate;
            double fraction = t / v.length;
            double f;
            if (!v.arpeggio.empty()) {
                // Each frequency holds for arpeggio_step seconds and the last holds to the end.
                // Worked: with a step of 0.05 and three frequencies, the third plays from t = 0.1
                // on, and index 6 at t = 0.3 is clamped to 2.
                size_t step = std::min(v.arpeggio.size() - 1, static_cast<size_t>(t / v.arpeggio_step));
                f = v.arpeggio[step];
            } else {
                f = v.freq.at(fraction, v.exponential);
            }
            f *= pitch;
            // Depth is in semitones: depth 1 swings the frequency between 2^(−1/12) ≈ 0.944 and
            // 2^(1/12) ≈ 1.059 times itself.
            if (v.vibrato_depth > 0) f *= std::pow(2.0, v.vibrato_depth * std::sin(2 * pi * v.vibrato_rate * t) / 12.0);
            double s;
            // A noise voice at frequency 0 or below gives white noise. A positive frequency
            // instead steps the held value once per period.
            if (v.wave == Wave::noise && f <= 0) {
                s = random.next();  // white noise: a new value every sample
            } else {
                s = oscillator(v.wave, phase, v.duty.at(fraction, false), noise_value);
                phase += f / rate;
                if (phase >= 1.0) {
                    // Subtracting floor, not 1, keeps phase below 1 even when f exceeds the sample
                    // rate.
                    phase -= std::floor(phase);
                    noise_value = random.next();  // pitched noise holds each value for one period
                }
            }
            // Cutoffs always sweep exponentially, whatever `curve` says, while duty always sweeps
            // linearly.
            if (v.lowpass.cutoff.set) s = low.run(s, v.lowpass.cutoff.at(fraction, true), v.lowpass.q, rate);
            if (v.highpass.cutoff.set) s = high.run(s, v.highpass.cutoff.at(fraction, true), v.highpass.q, rate);
            if (v.bandpass.cutoff.set) s = band.run(s, v.bandpass.cutoff.at(fraction, true), v.bandpass.q, rate);
            // Dividing by tanh(1 + distort) maps an input of ±1 back to ±1, so distortion reshapes
            // the wave without a jump in level.
            if (v.distort > 0) s = std::tanh(s * (1.0 + v.distort)) / std::tanh(1.0 + v.distort);
            // The tremolo gain is 1 at t = 0 and dips to 1 − depth half a cycle later. Depth 1
            // reaches silence.
            if (v.tremolo_depth > 0) s *= 1.0 - v.tremolo_depth * 0.5 * (1.0 - std::cos(2 * pi * v.tremolo_rate * t));
            // Copies and voices are summed, so overlaps add. Their level is brought back into
            // range only when the whole mix is converted.
            mix[first + n] += s * gain * envelope(v, t);
        }
    }
}

std::vector<int16_t> render(const Recipe& recipe) {
    std::vector<double> mix;
    for (size_t i = 0; i < recipe.voices.size(); ++i) {
        const Voice& v = recipe.voices[i];
        // Unsigned arithmetic wraps modulo 2^32. The index term is an odd multiple of i, so voices
        // without their own seed get distinct seeds from one recipe seed.
        uint32_t seed = v.seed_set ? v.seed : recipe.seed * 2654435761u + static_cast<uint32_t>(i) * 40503u + 1;
        render_voice(v, seed, recipe.rate, mix);
    }
    // Every effect is brought to the same peak level, so no recipe can clip
    // and the game's own volumes decide how loud each one plays.
    return to_pcm16_at_peak(mix, recipe.peak);
}

}  // namespace

int main(int argc, char** argv) {
    return run_sound_tool(argc, argv, "synth SOURCE.wav.synth OUTPUT.wav", [](const std::vector<std::string>& lines) {
        // The whole recipe is parsed and checked before any sample is rendered.
        const Recipe recipe = parse(lines);
        return wav_bytes(render(recipe), recipe.rate);
    });
}
