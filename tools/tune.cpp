// tune: renders a piece of music written as note rows (see data/README.md)
// into a 16-bit mono PCM WAV file that loops without a seam.
//
//   tune SOURCE.wav.tune OUTPUT.wav
//
// A tune is a few global settings, some instruments, patterns of note rows
// (one row per instrument, one token per step) and the song order of the
// patterns. The file is exactly one pass of the song long; notes that ring
// past the end are folded back onto its start, so the game can loop the
// sample and never hear a join. Everything is deterministic. Any fault
// prints "FILE:LINE: what is wrong" and exits with status 1.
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
constexpr double default_peak = 0.7;
// Checked against one pass of the song in render, before the mix is allocated.
constexpr double max_song_seconds = 90.0;
constexpr double edge_fade_seconds = 0.003;  // no note starts or stops with a click

enum class Wave { sine, square, saw, triangle, noise };

// Settings of one `instrument`. A note's held length comes from the pattern rows, and the release
// rings on after it.
struct Instrument {
    int line = 0;
    Wave wave = Wave::square;
    double volume = 1.0;
    double duty = 0.5;
    double attack = 0.005, decay = 0.05, sustain = 0.7, release = 0.05;
    double vibrato_rate = 0.0, vibrato_depth = 0.0;  // Hz, semitones
    double drop = 0.0, drop_time = 0.1;              // pitch fall in semitones over seconds (drums)
    double lowpass = 0.0, highpass = 0.0;            // one-pole cutoffs in Hz, 0 = none
    double pitch = 261.63;                           // the frequency of an `x` hit
};

// length counts the note's own step plus each `-` that follows it.
struct Note {
    int step = 0;    // first step, counted over the whole song
    int length = 1;  // steps held
    double freq = 0.0;
};

// steps stays −1 until the rows are checked after parsing, when every row of a pattern must have
// the same count.
struct Pattern {
    int line = 0;
    int steps = -1;
    // A row may be written over several lines, since each line for the same instrument appends its
    // tokens.
    std::map<std::string, std::vector<std::string>> rows;  // instrument -> tokens
};

struct Tune {
    int rate = default_rate;
    double peak = default_peak;
    double tempo = 120.0;  // beats per minute
    int steps_per_beat = 4;
    // The map finds instruments by name but iterates alphabetically. instrument_order keeps
    // definition order, which fixes the order of rendering and so the use of the shared noise
    // generator.
    std::map<std::string, Instrument> instruments;
    std::vector<std::string> instrument_order;
    std::map<std::string, Pattern> patterns;
    std::vector<std::string> song;
    // Faults about the song as a whole point at this line.
    int song_line = 0;
};

// Unlike the synth reader, the count must match exactly. An empty word, trailing text, a
// non-finite value or one outside low to high fails.
std::vector<double> numbers(const std::vector<std::string>& words, int line, size_t count, double low, double high) {
    if (words.size() - 1 != count)
        throw Failure{line, "`" + words[0] + "` takes " + std::to_string(count) + " number(s)"};
    std::vector<double> out;
    for (size_t i = 1; i < words.size(); ++i) {
        char* end = nullptr;
        double v = std::strtod(words[i].c_str(), &end);
        if (words[i].empty() || *end != '\0' || !std::isfinite(v))
            throw Failure{line, "`" + words[0] + "`: \"" + words[i] + "\" is not a number"};
        if (v < low || v > high) {
            char range[96];
            std::snprintf(range, sizeof range, "%g to %g", low, high);
            throw Failure{line, "`" + words[0] + "`: " + words[i] + " is outside " + range};
        }
        out.push_back(v);
    }
    return out;
}

// "C4", "F#3", "Bb5" -> Hz (A4 = 440); false when the token is no note.
bool note_frequency(const std::string& token, double& freq) {
    // Semitones above C within an octave, indexed by letter from A.
    static const int semitone_of[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (token.size() < 2 || token[0] < 'A' || token[0] > 'G') return false;
    int semitone = semitone_of[token[0] - 'A'];
    size_t i = 1;
    if (token[i] == '#')
        semitone += 1, ++i;
    else if (token[i] == 'b')
        semitone -= 1, ++i;
    // Exactly one digit 0 to 8 must close the token, so "C10" and "C#" fail.
    if (i + 1 != token.size() || token[i] < '0' || token[i] > '8') return false;
    int octave = token[i] - '0';
    // Worked: "F#3" is 5 + 1 = 6 semitones, so midi is (3 + 1) * 12 + 6 = 54 and the frequency 440
    // * 2^(−15/12) ≈ 185.0 Hz. "C4" is midi 60, about 261.63 Hz, the default `x` pitch.
    int midi = (octave + 1) * 12 + semitone;
    freq = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
    return true;
}

void instrument_setting(Instrument& in, const std::vector<std::string>& w, int line) {
    const std::string& key = w[0];
    if (key == "volume") {
        in.volume = numbers(w, line, 1, 0, 4)[0];
    } else if (key == "duty") {
        in.duty = numbers(w, line, 1, 0.01, 0.99)[0];
    } else if (key == "envelope") {
        std::vector<double> n = numbers(w, line, 4, 0, 10);
        if (n[2] > 1) throw Failure{line, "`envelope` sustain level is 0 to 1"};
        in.attack = n[0];
        in.decay = n[1];
        in.sustain = n[2];
        in.release = n[3];
    } else if (key == "vibrato") {
        std::vector<double> n = numbers(w, line, 2, 0, 100);
        in.vibrato_rate = n[0];
        in.vibrato_depth = n[1];
    } else if (key == "drop") {
        std::vector<double> n = numbers(w, line, 2, 0, 96);
        // render_note divides by this time, so 0 is refused.
        if (n[1] <= 0) throw Failure{line, "`drop` time must be above 0 seconds"};
        in.drop = n[0];
        in.drop_time = n[1];
    } else if (key == "lowpass") {
        in.lowpass = numbers(w, line, 1, 10, 20000)[0];
    } else if (key == "highpass") {
        in.highpass = numbers(w, line, 1, 10, 20000)[0];
    } else if (key == "pitch") {
        if (w.size() != 2 || !note_frequency(w[1], in.pitch)) throw Failure{line, "`pitch` takes a note such as C4"};
    } else {
        throw Failure{line, "unknown instrument setting `" + key + "`"};
    }
}

Tune parse(const std::vector<std::string>& lines) {
    Tune tune;
    Instrument* instrument = nullptr;
    Pattern* pattern = nullptr;
    for (size_t i = 0; i < lines.size(); ++i) {
        int line = static_cast<int>(i + 1);
        std::string t = trim(lines[i]);
        size_t hash = t.find('#');
        // '#' is also a sharp inside a note ("F#4"): only a '#' at the start
        // of a word begins a comment.
        while (hash != std::string::npos && hash > 0 && t[hash - 1] != ' ' && t[hash - 1] != '\t')
            hash = t.find('#', hash + 1);
        // Worked: in "C4 F#4 # lead" the '#' after F is skipped and the line is cut at the one
        // after the space.
        if (hash != std::string::npos) t = trim(t.substr(0, hash));
        if (t.empty()) continue;
        std::vector<std::string> w = split(t);
        const std::string& key = w[0];
        if (key == "instrument") {
            static const std::map<std::string, Wave> waves = {{"sine", Wave::sine},
                                                              {"square", Wave::square},
                                                              {"saw", Wave::saw},
                                                              {"triangle", Wave::triangle},
                                                              {"noise", Wave::noise}};
            if (w.size() != 3 || !waves.count(w[2]))
                throw Failure{line, "`instrument NAME WAVE`, WAVE one of sine, square, saw, triangle, noise"};
            if (tune.instruments.count(w[1])) throw Failure{line, "instrument `" + w[1] + "` is defined twice"};
            Instrument in;
            in.line = line;
            in.wave = waves.at(w[2]);
            // std::map nodes do not move on insert, so this pointer stays valid while more
            // instruments and patterns are added.
            tune.instruments[w[1]] = in;
            tune.instrument_order.push_back(w[1]);
            instrument = &tune.instruments[w[1]];
            // A header line closes whatever block was open. The lines after it belong to this
            // instrument until the next header.
            pattern = nullptr;
        } else if (key == "pattern") {
            if (w.size() != 2) throw Failure{line, "`pattern NAME`"};
            if (tune.patterns.count(w[1])) throw Failure{line, "pattern `" + w[1] + "` is defined twice"};
            pattern = &tune.patterns[w[1]];
            pattern->line = line;
            instrument = nullptr;
        } else if (key == "song") {
            if (w.size() < 2) throw Failure{line, "`song` lists the patterns in playing order"};
            if (!tune.song.empty()) throw Failure{line, "there is more than one `song` line"};
            tune.song.assign(w.begin() + 1, w.end());
            tune.song_line = line;
            instrument = nullptr;
            pattern = nullptr;
        } else if (pattern) {
            if (!tune.instruments.count(key)) throw Failure{line, "no instrument is called `" + key + "`"};
            std::vector<std::string>& row = pattern->rows[key];
            for (size_t k = 1; k < w.size(); ++k) {
                if (w[k] == "|") continue;  // bar lines are for the reader
                double f;
                // Note tokens are checked here, which lets notes_of ignore note_frequency's
                // result.
                if (w[k] != "." && w[k] != "-" && w[k] != "x" && !note_frequency(w[k], f))
                    throw Failure{line, "\"" + w[k] + "\" is not a note (C4, F#3, Bb5), x, - or ."};
                row.push_back(w[k]);
            }
        } else if (instrument) {
            instrument_setting(*instrument, w, line);
        } else if (key == "tempo") {
            tune.tempo = numbers(w, line, 1, 20, 400)[0];
        } else if (key == "steps") {
            tune.steps_per_beat = static_cast<int>(numbers(w, line, 1, 1, 16)[0]);
        } else if (key == "rate") {
            tune.rate = static_cast<int>(numbers(w, line, 1, 8000, 48000)[0]);
        } else if (key == "peak") {
            tune.peak = numbers(w, line, 1, 0.01, 1.0)[0];
        } else {
            throw Failure{line, "unknown setting `" + key + "` (tempo, steps, rate, peak, instrument, pattern, song)"};
        }
    }
    if (tune.song.empty()) throw Failure{static_cast<int>(lines.size()), "the tune has no `song` line"};
    for (auto& [name, p] : tune.patterns) {
        for (auto& [who, row] : p.rows) {
            // The first row in name order sets the count and every other row must match. A pattern
            // with no rows keeps −1 and fails below, like one with empty rows.
            if (p.steps < 0) p.steps = static_cast<int>(row.size());
            if (static_cast<int>(row.size()) != p.steps)
                throw Failure{p.line, "pattern `" + name + "`: the row of `" + who + "` has " +
                                          std::to_string(row.size()) + " steps, the others " + std::to_string(p.steps)};
        }
        if (p.steps <= 0) throw Failure{p.line, "pattern `" + name + "` has no steps"};
    }
    // A pattern may appear in the song any number of times. One never named is parsed but not
    // played.
    for (const std::string& name : tune.song)
        if (!tune.patterns.count(name)) throw Failure{tune.song_line, "the song names no pattern `" + name + "`"};
    return tune;
}

// Worked: tempo 120 with 4 steps per beat gives 60 / 120 / 4 = 0.125 seconds a step.
double step_seconds(const Tune& tune) { return 60.0 / tune.tempo / tune.steps_per_beat; }

// The notes of one instrument over the whole song. A `-` holds the note
// before it, also across the join of two patterns.
std::vector<Note> notes_of(const Tune& tune, const std::string& who) {
    std::vector<Note> notes;
    // Song step where the current pattern begins.
    int base = 0;
    // holding is not reset between patterns. A `-` after a `.` or at the very start does nothing.
    bool holding = false;
    for (const std::string& name : tune.song) {
        const Pattern& p = tune.patterns.at(name);
        auto row = p.rows.find(who);
        for (int s = 0; s < p.steps; ++s) {
            // A pattern without a row for this instrument is all rests.
            const std::string token = row == p.rows.end() ? "." : row->second[s];
            if (token == "-") {
                // Worked: "C4 - - ." gives one note of length 3, and the `.` then ends it.
                if (holding) notes.back().length += 1;
            } else if (token == ".") {
                holding = false;
            } else {
                Note n;
                n.step = base + s;
                if (token == "x")
                    n.freq = tune.instruments.at(who).pitch;
                else
                    note_frequency(token, n.freq);
                notes.push_back(n);
                holding = true;
            }
        }
        base += p.steps;
    }
    return notes;
}

double envelope(const Instrument& in, double t, double gate) {
    double level;
    if (t < in.attack)
        level = t / in.attack;
    else if (t < in.attack + in.decay)
        level = 1.0 - (1.0 - in.sustain) * (t - in.attack) / in.decay;
    else
        level = in.sustain;
    if (t > gate) level = in.release > 0 ? level * std::max(0.0, 1.0 - (t - gate) / in.release) : 0.0;
    double end = gate + in.release;
    // The fade works at the start and just before gate + release.
    double edge = std::min({1.0, t / edge_fade_seconds, (end - t) / edge_fade_seconds});
    return level * std::max(0.0, edge);
}

void render_note(const Instrument& in, const Note& note, double step_time, int rate, Random& random,
                 std::vector<double>& mix) {
    // The note sounds for its held steps plus the release and starts at its song step. Worked:
    // step 4 at 0.125 s and 22050 Hz starts at sample 11025.
    const double gate = note.length * step_time;
    const size_t count = static_cast<size_t>(std::lround((gate + in.release) * rate));
    const size_t first = static_cast<size_t>(std::lround(note.step * step_time * rate));
    // One-pole coefficient 1 − e^(−2π·fc/rate), about 0.248 for 1000 Hz at 22050 Hz. With no
    // lowpass it is 1, and the filter passes the wave unchanged.
    const double low_a = in.lowpass > 0 ? 1.0 - std::exp(-2.0 * pi * in.lowpass / rate) : 1.0;
    // The highpass subtracts a lowpassed copy of the signal from the signal itself.
    const double high_a = in.highpass > 0 ? 1.0 - std::exp(-2.0 * pi * in.highpass / rate) : 0.0;
    // Phase and filter state start at 0 for every note.
    double phase = 0.0, low = 0.0, high = 0.0;
    for (size_t n = 0; n < count; ++n) {
        double t = static_cast<double>(n) / rate;
        double f = note.freq;
        // The pitch falls by `drop` semitones over drop_time and then stays there. Drop 12 over
        // 0.1 s gives 2^(−0.5) ≈ 0.707 times the frequency at 0.05 s, and half from 0.1 s on.
        if (in.drop > 0) f *= std::pow(2.0, -in.drop * std::min(1.0, t / in.drop_time) / 12.0);
        if (in.vibrato_depth > 0) f *= std::pow(2.0, in.vibrato_depth * std::sin(2 * pi * in.vibrato_rate * t) / 12.0);
        double s = 0.0;
        switch (in.wave) {
            case Wave::sine:
                s = std::sin(2.0 * pi * phase);
                break;
            case Wave::square:
                s = phase < in.duty ? 1.0 : -1.0;
                break;
            case Wave::saw:
                s = 2.0 * phase - 1.0;
                break;
            case Wave::triangle:
                s = 1.0 - 4.0 * std::fabs(phase - 0.5);
                break;
            case Wave::noise:
                // A new value every sample, so frequency, drop and vibrato do not change noise.
                s = random.next();
                break;
        }
        phase += f / rate;
        // Subtracting floor keeps phase in 0 to 1 even when f exceeds the rate.
        phase -= std::floor(phase);
        low += low_a * (s - low);
        s = low;
        if (in.highpass > 0) {
            high += high_a * (s - high);
            s -= high;
        }
        // Folded onto the start: the sample is one seamless loop.
        mix[(first + n) % mix.size()] += s * in.volume * envelope(in, t, gate);
    }
}

std::vector<int16_t> render(const Tune& tune, int line_count) {
    int total_steps = 0;
    for (const std::string& name : tune.song) total_steps += tune.patterns.at(name).steps;
    const double seconds = total_steps * step_seconds(tune);
    if (seconds > max_song_seconds) {
        char what[96];
        std::snprintf(what, sizeof what, "the song lasts %.1f seconds, more than %g", seconds, max_song_seconds);
        throw Failure{tune.song_line ? tune.song_line : line_count, what};
    }
    // Worked: 16 steps of 0.125 s last 2 s, or 44100 samples at 22050 Hz. The length is fixed
    // before any note, because notes wrap onto it.
    std::vector<double> mix(static_cast<size_t>(std::lround(seconds * tune.rate)), 0.0);
    // The wrap in render_note takes the index modulo mix.size(), so the mix must not be empty.
    if (mix.empty()) throw Failure{tune.song_line, "the song is empty"};
    // One fixed-seed generator serves all notes. Notes are rendered in instrument definition
    // order, then song order, so the noise comes out the same on every run.
    Random random(0x2545f491u);
    for (const std::string& who : tune.instrument_order)
        for (const Note& note : notes_of(tune, who))
            render_note(tune.instruments.at(who), note, step_seconds(tune), tune.rate, random, mix);
    return to_pcm16_at_peak(mix, tune.peak);
}

}  // namespace

int main(int argc, char** argv) {
    return run_sound_tool(argc, argv, "tune SOURCE.wav.tune OUTPUT.wav", [](const std::vector<std::string>& lines) {
        const Tune tune = parse(lines);
        // The source's line count lets render point at the end of the file when no song line is
        // known.
        return wav_bytes(render(tune, static_cast<int>(lines.size())), tune.rate);
    });
}
