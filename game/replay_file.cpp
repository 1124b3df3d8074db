/*
 * Turns a Replay into its text file and back, and gives the actions a run held at a tick.
 * format_replay writes the header, then key lines with clock lines merged in by tick. parse_replay
 * requires the magic line first, the required header fields before any key line, and ticks rising
 * strictly within the end tick. Key words map through the latch bindings both ways, so bit i of a
 * change is binding i's default key.
 */
#include "game/replay_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <sstream>

#include "game/record_text.h"
#include "level/level_files.h"
#include "shell/input.h"
#include "shell/script.h"
#include "support/safe_path.h"
#include "support/utf8.h"

namespace {

constexpr const char* MAGIC = "pawbrawl replay";
// These are the standard 64-bit FNV-1a offset basis and prime; level_bytes_hash xors each byte in
// before multiplying.
constexpr uint64_t FNV_OFFSET = 14695981039346656037ull;
constexpr uint64_t FNV_PRIME = 1099511628211ull;

// The action bit of a default key, -1 for any other key.
int action_of_key(int code) {
    // The first binding with that key wins; parse_replay uses this to turn a key word back into
    // its bit.
    for (int i = 0; i < LATCH_COUNT; ++i)
        if (latch_bindings[i].key == code) return i;
    return -1;
}

// Used where the value is the rest of the line rather than one word, so a level name may hold
// blanks; only trailing blanks and tabs are dropped.
std::string text_after(const std::string& line, size_t prefix) {
    std::string rest = line.substr(prefix);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
    return rest;
}

}  // namespace

uint64_t level_bytes_hash(std::string_view bytes) {
    uint64_t h = FNV_OFFSET;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= FNV_PRIME;
    }
    return h;
}

std::string format_replay(const Replay& r) {
    std::ostringstream out;
    char hash[24];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(r.level_hash));
    const std::string assists = assists_words(r.assists);
    out << "# " << MAGIC << ' ' << r.format << '\n'
        << "# game " << r.game_version << '\n'
        << "# level " << r.level << '\n'
        << "# level hash " << hash << '\n'
        << "# seed " << r.seed << '\n'
        << "# assists " << (assists.empty() ? "none" : assists) << '\n'
        << "# start lives " << r.start_lives << " score " << r.start_score << " jewels " << r.start_jewels << '\n'
        << "# start inside tick " << (r.start_inside_tick ? 1 : 0) << '\n';
    // A negative finish tick is written as "# finish none", which the parser reads back as -1 for
    // both finish fields.
    if (r.finish_tick >= 0)
        out << "# finish tick " << r.finish_tick << " time " << r.finish_time << '\n';
    else
        out << "# finish none\n";
    out << "# end tick " << r.end_tick << '\n';
    // Key lines and clock lines merged by tick; a clock line follows the key
    // line of its tick.
    size_t c = 0;
    // Writes every clock line up to `tick` and leaves c after them; c only moves forward, so each
    // clock line is written once.
    auto clocks_until = [&](int32_t tick) {
        for (; c < r.clocks.size() && r.clocks[c].tick <= tick; ++c)
            out << "# clock " << r.clocks[c].tick << ' ' << r.clocks[c].clock << '\n';
    };
    for (const ReplayChange& change : r.changes) {
        // Clocks before this tick go first; a clock on the change's own tick waits for the next
        // call, landing after this key line. Example: changes 270 and 300 with a clock at 270
        // print "270 ...", then "# clock 270 V", then "300 ...".
        clocks_until(change.tick - 1);
        out << change.tick;
        for (int i = 0; i < LATCH_COUNT; ++i)
            if (change.actions & (1u << i)) out << ' ' << key_name_of(latch_bindings[i].key);
        out << '\n';
    }
    clocks_until(INT32_MAX);
    return out.str();
}

bool parse_replay(std::string_view text, Replay& out, std::string& problem) {
    out = Replay{};
    if (text.size() > REPLAY_MAX_BYTES) {
        problem = "the file is larger than any replay (" + std::to_string(text.size()) + " bytes)";
        return false;
    }
    int line_number = 0;
    // Every failure goes through here, naming the current line and clearing out; the lambda
    // returns false so callers write return fail(...).
    auto fail = [&](const std::string& why) {
        problem = "line " + std::to_string(line_number) + ": " + why;
        out = Replay{};
        return false;
    };
    bool have_magic = false, have_level = false, have_hash = false, have_seed = false, have_finish = false,
         have_end = false, in_body = false;
    size_t at = 0;
    std::string line;
    while (next_record_line(text, at, line)) {
        ++line_number;
        if (line.find('\0') != std::string::npos) return fail("a NUL byte; this is not a replay");
        const std::vector<std::string> w = words_of(line);
        // The first line must be the magic line, compared word by word, so extra blanks still
        // match.
        if (!have_magic) {
            if (w.size() != 4 || w[0] != "#" || w[1] + ' ' + w[2] != MAGIC)
                return fail("not a replay (it must start with \"# pawbrawl replay 1\")");
            long long format = 0;
            if (!whole_number(w[3], 1, INT32_MAX, format)) return fail("the format \"" + printable_utf8(w[3]) + "\" is not a number");
            if (format != REPLAY_FORMAT)
                return fail("replay format " + w[3] + " is not the format " + std::to_string(REPLAY_FORMAT) +
                            " this game reads");
            have_magic = true;
            continue;
        }
        if (w.empty()) continue;
        if (w[0] == "#") {
            long long a = 0, b = 0;
            if (w.size() >= 2 && w[1] == "clock") {
                // Clock ticks are bounded by the end tick, so the end tick line must come before
                // any clock line.
                if (!have_end) return fail("a clock line before the header ends");
                if (w.size() != 4 || !whole_number(w[2], 1, out.end_tick, a) ||
                    !whole_number(w[3], INT32_MIN, INT32_MAX, b))
                    return fail("a clock line needs a tick from 1 to the end tick and a clock value");
                if (!out.clocks.empty() && a <= out.clocks.back().tick)
                    return fail("clock tick " + w[2] + " does not come after tick " +
                                std::to_string(out.clocks.back().tick));
                out.clocks.push_back({static_cast<int32_t>(a), static_cast<int32_t>(b)});
                continue;
            }
            // After the first key line, header lines are skipped as comments; clock lines above
            // still count.
            if (in_body) continue;  // a comment among the keys
            // This match and the "# level " one below work on the raw line, so they need exactly
            // one blank after "#" and after the keyword.
            if (line.rfind("# game ", 0) == 0) {
                out.game_version = printable_utf8(text_after(line, 7));
            } else if (w.size() >= 3 && w[1] == "level" && w[2] == "hash") {
                if (w.size() != 4 || w[3].size() != 16 || w[3].find_first_not_of("0123456789abcdef") != std::string::npos)
                    return fail("the level hash must be 16 hexadecimal digits");
                out.level_hash = std::strtoull(w[3].c_str(), nullptr, 16);
                have_hash = true;
            } else if (line.rfind("# level ", 0) == 0) {
                const std::string name = text_after(line, 8);
                // The name is checked by safe_path against LEVEL_FOLDER and refused with its
                // reason unless it passes.
                const SafePath checked = safe_path(LEVEL_FOLDER, name);
                if (!checked.ok)
                    return fail("the level name \"" + printable_utf8(name) + "\" is refused: " + checked.reason);
                out.level = name;
                have_level = true;
            } else if (w.size() >= 2 && w[1] == "seed") {
                if (w.size() != 3 || !whole_number(w[2], 0, UINT32_MAX, a)) return fail("the seed must be a whole number");
                out.seed = static_cast<uint32_t>(a);
                have_seed = true;
            } else if (w.size() >= 2 && w[1] == "assists") {
                // The words are rejoined with single blanks, so spacing in the file does not
                // matter; "none" keeps the default Assists.
                std::string words;
                for (size_t i = 2; i < w.size(); ++i) words += (words.empty() ? "" : " ") + w[i];
                if (words != "none" && !parse_assists_words(words, &out.assists))
                    return fail("unknown assists \"" + printable_utf8(words) + "\"");
            } else if (w.size() >= 3 && w[1] == "start" && w[2] == "lives") {
                long long lives = 0, score = 0, jewels = 0;
                // Exactly eight words in fixed places: for "# start lives 3 score 0 jewels 0",
                // w[3], w[5] and w[7] hold the numbers.
                if (w.size() != 8 || w[4] != "score" || w[6] != "jewels" || !whole_number(w[3], 0, INT32_MAX, lives) ||
                    !whole_number(w[5], 0, INT32_MAX, score) || !whole_number(w[7], 0, INT32_MAX, jewels))
                    return fail("the start line must read \"# start lives L score S jewels J\"");
                out.start_lives = static_cast<int32_t>(lives);
                out.start_score = static_cast<int32_t>(score);
                out.start_jewels = static_cast<int32_t>(jewels);
            } else if (w.size() >= 3 && w[1] == "start" && w[2] == "inside") {
                if (w.size() != 5 || w[3] != "tick" || (w[4] != "0" && w[4] != "1"))
                    return fail("the line must read \"# start inside tick 0\" or \"... 1\"");
                out.start_inside_tick = w[4] == "1";
            } else if (w.size() >= 2 && w[1] == "finish") {
                if (w.size() == 3 && w[2] == "none") {
                    out.finish_tick = out.finish_time = -1;
                } else if (w.size() == 6 && w[2] == "tick" && w[4] == "time" &&
                           whole_number(w[3], 0, REPLAY_MAX_TICKS, a) && whole_number(w[5], 0, INT32_MAX, b)) {
                    out.finish_tick = static_cast<int32_t>(a);
                    out.finish_time = static_cast<int32_t>(b);
                } else {
                    return fail("the finish line must read \"# finish tick T time H\" (T at most " +
                                std::to_string(REPLAY_MAX_TICKS) + ") or \"# finish none\"");
                }
                have_finish = true;
            } else if (w.size() >= 3 && w[1] == "end" && w[2] == "tick") {
                if (w.size() != 4 || !whole_number(w[3], 0, REPLAY_MAX_TICKS, a))
                    return fail("the end tick must be a whole number from 0 to " + std::to_string(REPLAY_MAX_TICKS));
                out.end_tick = static_cast<int32_t>(a);
                have_end = true;
            }
            // Header lines with an unknown keyword fall through to here and are ignored.
            continue;
        }
        // A key line: the header must be complete by now.
        if (!(have_level && have_hash && have_seed && have_finish && have_end))
            return fail("keys before the header is complete (level, level hash, seed, finish and end tick)");
        if (out.finish_tick > out.end_tick) return fail("the finish tick comes after the end tick");
        in_body = true;
        long long tick = 0;
        if (!whole_number(w[0], 0, REPLAY_MAX_TICKS, tick))
            return fail("\"" + printable_utf8(w[0]) + "\" is not a tick from 0 to " + std::to_string(REPLAY_MAX_TICKS));
        if (tick > out.end_tick) return fail("tick " + w[0] + " comes after the end tick " + std::to_string(out.end_tick));
        if (!out.changes.empty() && tick <= out.changes.back().tick)
            return fail("tick " + w[0] + " does not come after tick " + std::to_string(out.changes.back().tick));
        ReplayChange change;
        change.tick = static_cast<int32_t>(tick);
        for (size_t i = 1; i < w.size(); ++i) {
            // Any word whose key code matches no binding's default key is refused; repeating a key
            // on one line only sets its bit again.
            const int action = action_of_key(key_code_from_name(w[i]));
            if (action < 0) return fail("unknown key \"" + printable_utf8(w[i]) + "\" (a replay holds only the default keys of the eight actions)");
            change.actions = static_cast<uint8_t>(change.actions | (1u << action));
        }
        out.changes.push_back(change);
    }
    if (!have_magic) {
        // Only empty text gets here, since a first line is either accepted or refused; the count
        // is set to 1 for the message.
        line_number = 1;
        return fail("the file is empty; this is not a replay");
    }
    if (!(have_level && have_hash && have_seed && have_finish && have_end))
        return fail("the file ends before its header is complete (truncated)");
    // A file with no key lines never reached the body check, so the finish and end ticks are
    // compared again here.
    if (out.finish_tick > out.end_tick) return fail("the finish tick comes after the end tick");
    return true;
}

// Stops at the first change past tick. Example: changes at 0, 260 and 270 give tick 265 the bits
// of the 260 change; no change at or before tick gives 0.
uint8_t replay_actions_at(const Replay& r, int32_t tick) {
    uint8_t held = 0;
    for (const ReplayChange& c : r.changes) {
        if (c.tick > tick) break;
        held = c.actions;
    }
    return held;
}
