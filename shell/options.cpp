// Command-line options: --windowed, --fullscreen, --scale N, --help,
// --version, --headless, --seed N, --level NAME, --script FILE,
// --script-shift N, --ticks N,
// --shot N:FILE (repeatable), --every-frame, --dump FILE, --trace N, --record FILE,
// --replay FILE, --check-level FILE and --compile-level SOURCE OUTPUT. Each value
// may also be given as --option=value (for --compile-level the source; the output follows).
#include "shell/options.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "support/version.h"

// The usage text printed for --help and, on standard error, after a bad option. It is fixed text:
// changing an option in parse_options does not change these lines.
const char* const options_usage =
    "usage: pawbrawl [--windowed | --fullscreen] [--scale N] [--help] [--version]\n"
    "                [--headless] [--seed N] [--level NAME] [--script FILE]\n"
    "                [--script-shift N] [--ticks N] [--shot N:FILE]... [--dump FILE|-]\n"
    "                [--trace N] [--every-frame] [--record FILE] [--replay FILE]\n"
    "                [--edit NAME]\n"
    "       pawbrawl --check-level FILE\n"
    "       pawbrawl --compile-level SOURCE OUTPUT\n"
    "  --windowed      play in a window (ALT+ENTER or F11 switch while playing)\n"
    "  --fullscreen    play on the whole desktop, the picture scaled and centred\n"
    "  --scale N       window scale 1-8 (too big for the desktop: the largest that fits)\n"
    "  --help          show this text and end\n"
    "  --version       show the version and end\n"
    "  --headless      no display, sound or keyboard; one tick per pass, waits answer at once\n"
    "  --seed N        seed the random generator with N instead of the time\n"
    "  --level NAME    skip the title and play \"levels and maps/NAME\"\n"
    "  --edit NAME     open your level NAME (.lv2 added when missing) in the editor, the\n"
    "                  world waiting; a new one when there is none (you choose its look)\n"
    "  --script FILE   keys from FILE: lines \"T KEY...\" (from tick T on exactly these keys\n"
    "                  are down), optionally \"MOUSE x y\" MOUSE_LEFT MOUSE_RIGHT; # comments\n"
    "  --script-shift N  move each key change of the script by up to N ticks either way,\n"
    "                  drawn from the seed (a person's timing); the order of changes stays\n"
    "  --ticks N       end after tick N\n"
    "  --shot N:FILE   save the frame presented after tick N as a BMP, or as a PNG at the\n"
    "                  --scale (1 when not given) when FILE ends in .png (repeatable)\n"
    "  --dump FILE     write the game's state at the end (- for standard output)\n"
    "  --trace N       every N ticks print the tick, state, map, lives and the bear's place\n"
    "  --every-frame   headless: draw the frame of every tick (by default only those --shot\n"
    "                  keeps; the game plays the same either way)\n"
    "  --record FILE   write the run of this session, from the first level played on, to FILE\n"
    "  --replay FILE   play a recorded run (refused when its level file has changed since)\n"
    "  --check-level FILE  report what is wrong in a level file, one line a problem, and end\n"
    "                  (status 0 all well, 1 problems found, 2 the file cannot be read)\n"
    "  --compile-level SOURCE OUTPUT  make a level file from a level source (a character map\n"
    "                  with a legend), and end (status 0 written, 1 faults in the source,\n"
    "                  each as FILE:LINE: what, 2 a file cannot be read or written)\n"
    "keys:\n"
    "  arrows          move; UP at a door goes through it; DOWN ducks\n"
    "  SPACE           jump (also 2)\n"
    "  LEFT CONTROL    run, and fire once the bear has a gun (also 1)\n"
    "  X               pause (also 3)\n"
    "  A, ENTER        confirm in the menus (also 4)\n"
    "  ALT+ENTER, F11  switch between window and full screen\n"
    "  F12             save a numbered screenshot in ~/.local/share/pawbrawl/screenshots\n"
    "  Shift+ESC       quit from anywhere\n"
    "  for level authors: F1 debug overlay, F2 level editor (a click or B T G R Z picks the\n"
    "  mode: boundaries, tiles, objects, ramps, camera zones; H shows the mode's keys;\n"
    "  CONTROL+Z / CONTROL+Y undo and redo; F5 test play from the mouse), F4 or CONTROL+S\n"
    "  save the level, F6 background layers, F7/F8 previous/next map, F9 add a map,\n"
    "  CONTROL+arrows resize the map (with SHIFT at the left and top); M on the title\n"
    "  makes a level\n";

// Joins the program name and game_version from support/version.h with one space.
std::string version_line() { return std::string("pawbrawl ") + game_version; }

namespace {

// Far more than a person's timing ever wanders; a script moved further is noise.
constexpr long long MAX_SCRIPT_SHIFT = 1000;

// Succeeds only when the whole text is one base-10 whole number within [low, high]. On failure
// `value` is left as it was. Examples: "8" with 1..8 gives 8, "9" fails the high bound, "08" gives
// 8, and "0x10" stops at 'x' and fails.
bool parse_count(const std::string& text, long long low, long long high, long long& value) {
    // Empty text would leave `end` at the start, where `*end` is '\0', and so would pass as 0. A
    // leading '+' or space is one strtoll would accept, so all three are refused before
    // converting.
    if (text.empty() || text[0] == '+' || text[0] == ' ') return false;
    // strtoll sets errno only on overflow (ERANGE). Clearing it first keeps a value left by an
    // earlier call from refusing a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(text.c_str(), &end, 10);
    // `*end != '\0'` refuses trailing characters such as "5x" or "5 ". A number too large for long
    // long trips errno before the range check does.
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    value = v;
    return true;
}

}  // namespace

// Walks argv once and stops at the first error, with `error` filled in. Each option either takes a
// value (take_value), refuses one (no_value), or checks it inline. Conflicts between options are
// checked only after the loop.
bool parse_options(int argc, char** argv, RunOptions& out, std::string& error) {
    // Resetting first means nothing from an earlier call survives. Within one call a repeated
    // option keeps its last value, except --shot, which appends each time.
    out = RunOptions{};
    for (int i = 1; i < argc; ++i) {
        // A null entry becomes an empty argument. An empty argument matches no option and ends as
        // "unknown option".
        std::string arg = argv[i] ? argv[i] : "";
        std::string name = arg;
        std::string value;
        bool inline_value = false;
        size_t equals = arg.find('=');
        // Only arguments starting with "--" are split, and only at the first '='. "--level=a=b"
        // gives the value "a=b", while "-h=x" stays whole and is unknown.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            inline_value = true;
        }
        // With an inline value this succeeds at once, even when the value is empty ("--dump="
        // gives ""), so each option checks emptiness itself. Otherwise it consumes the next
        // argument and advances `i`, so the loop skips it.
        auto take_value = [&]() -> bool {
            if (inline_value) return true;
            if (i + 1 >= argc || !argv[i + 1]) {
                error = name + " needs a value";
                return false;
            }
            // "--level --ticks 5": the value was forgotten, and the next
            // option is no value (a value that starts so is given with =).
            const std::string next = argv[i + 1];
            // For example, "--level --ticks 5" gives "--level needs a value before --ticks".
            if (next.rfind("--", 0) == 0) {
                error = name + " needs a value before " + next;
                return false;
            }
            value = next;
            ++i;
            return true;
        };

        // Refuses an inline value for flags, as in "--version=1".
        auto no_value = [&]() -> bool {
            if (!inline_value) return true;
            error = name + " takes no value";
            return false;
        };

        if (name == "--help" || name == "-h") {
            out.help = true;
        } else if (name == "--version") {
            if (!no_value()) return false;
            out.version = true;
        } else if (name == "--windowed" || name == "--fullscreen") {
            if (!no_value()) return false;
            bool full = name == "--fullscreen";
            // Repeating the same flag is allowed. Only the other flag already being set is an
            // error, so "--fullscreen --windowed" fails in either order.
            if ((full && out.windowed) || (!full && out.fullscreen)) {
                error = "--windowed and --fullscreen exclude each other";
                return false;
            }
            (full ? out.fullscreen : out.windowed) = true;
        } else if (name == "--scale") {
            if (!take_value()) return false;
            long long scale = 0;
            // 0 is outside the accepted range, though RunOptions uses it to mean "as the settings
            // say". That default is reached only by leaving --scale out.
            if (!parse_count(value, 1, 8, scale)) {
                error = "--scale needs a whole number from 1 to 8, not \"" + value + "\"";
                return false;
            }
            out.scale = static_cast<int>(scale);
        } else if (name == "--headless") {
            // The same check no_value makes, written out.
            if (inline_value) {
                error = "--headless takes no value";
                return false;
            }
            out.headless = true;
        } else if (name == "--seed") {
            if (!take_value()) return false;
            long long seed = 0;
            // UINT_MAX fits in long long, so every unsigned value parses. seed_given tells "--seed
            // 0" apart from no seed at all, since the default seed is also 0.
            if (!parse_count(value, 0, UINT_MAX, seed)) {
                error = "--seed needs a whole number from 0 to " + std::to_string(UINT_MAX) + ", not \"" + value + "\"";
                return false;
            }
            out.seed_given = true;
            out.seed = static_cast<unsigned>(seed);
        } else if (name == "--level") {
            if (!take_value()) return false;
            // Any ".." anywhere is refused, so "a..b" fails as well as "../x". A leading '/' is
            // refused too, which keeps the name relative to "levels and maps/".
            if (value.empty() || value.find("..") != std::string::npos || value[0] == '/') {
                error = "--level needs a level file name below \"levels and maps/\", not \"" + value + "\"";
                return false;
            }
            out.level = value;
        } else if (name == "--edit") {
            if (!take_value()) return false;
            if (value.empty()) {
                error = "--edit needs the name of a level of yours";
                return false;
            }
            out.edit_level = value;
        } else if (name == "--script") {
            if (!take_value()) return false;
            if (value.empty()) {
                error = "--script needs a file name";
                return false;
            }
            out.script_file = value;
        } else if (name == "--script-shift") {
            if (!take_value()) return false;
            long long shift = 0;
            // The bound is MAX_SCRIPT_SHIFT, 1000, so "--script-shift 1001" fails and 0 is
            // accepted.
            if (!parse_count(value, 0, MAX_SCRIPT_SHIFT, shift)) {
                error = "--script-shift needs a whole number of ticks from 0 to " + std::to_string(MAX_SCRIPT_SHIFT) +
                        ", not \"" + value + "\"";
                return false;
            }
            out.script_shift = static_cast<int>(shift);
        } else if (name == "--ticks") {
            if (!take_value()) return false;
            long long ticks = 0;
            // 0 is accepted. The default of -1, meaning no limit, cannot be written on the command
            // line.
            if (!parse_count(value, 0, INT32_MAX, ticks)) {
                error = "--ticks needs a whole number of ticks, not \"" + value + "\"";
                return false;
            }
            out.ticks = static_cast<int32_t>(ticks);
        } else if (name == "--shot") {
            if (!take_value()) return false;
            // Splits at the first colon, so the file name may hold colons: "120:out:a.png" gives
            // tick 120 and file "out:a.png". "120:" is refused for lacking a file, and ":a.bmp" is
            // refused because the empty tick fails parse_count.
            size_t colon = value.find(':');
            long long tick = 0;
            if (colon == std::string::npos || colon + 1 >= value.size() ||
                !parse_count(value.substr(0, colon), 0, INT32_MAX, tick)) {
                error = "--shot needs TICK:FILE, not \"" + value + "\"";
                return false;
            }
            // Shots are kept in the order given. The same tick may appear more than once.
            out.shots.push_back({static_cast<int32_t>(tick), value.substr(colon + 1)});
        } else if (name == "--every-frame") {
            if (!no_value()) return false;
            out.every_frame = true;
        } else if (name == "--check-level") {
            if (!take_value()) return false;
            // Unlike the other file options, an empty inline name ("--check-level=") is stored
            // without complaint.
            out.check_level = value;
        } else if (name == "--compile-level") {
            // Two values: the source, then the level file to write.
            if (!take_value()) return false;
            if (value.empty()) {
                error = "--compile-level needs a source file name";
                return false;
            }
            out.compile_source = value;
            // The output is always the next argument, also when the source came inline:
            // "--compile-level=a.src b.lvl". An empty next argument counts as missing.
            if (i + 1 >= argc || !argv[i + 1] || std::string(argv[i + 1]).empty()) {
                error = "--compile-level needs the level file to write after the source";
                return false;
            }
            // "--compile-level a.lvl --ticks 5": the output was forgotten;
            // a level file is never named like an option.
            const std::string target = argv[i + 1];
            if (target.rfind("--", 0) == 0) {
                error = "--compile-level needs the level file to write before " + target;
                return false;
            }
            out.compile_output = target;
            // Skips the output argument so the loop does not read it as an option.
            ++i;
        } else if (name == "--trace") {
            if (!take_value()) return false;
            long long every = 0;
            // The lower bound is 1 because 0 is the default, meaning no trace. "--trace 0" is
            // refused.
            if (!parse_count(value, 1, INT32_MAX, every)) {
                error = "--trace needs a whole number of ticks, not \"" + value + "\"";
                return false;
            }
            out.trace_every = static_cast<int32_t>(every);
        } else if (name == "--record" || name == "--replay") {
            if (!take_value()) return false;
            if (value.empty()) {
                error = name + " needs a file name";
                return false;
            }
            (name == "--record" ? out.record_file : out.replay_file) = value;
        } else if (name == "--dump") {
            if (!take_value()) return false;
            if (value.empty()) {
                error = "--dump needs a file name or -";
                return false;
            }
            out.dump_file = value;
        } else {
            error = "unknown option \"" + arg + "\"";
            return false;
        }
    }
    // Checked after the loop, so the order on the command line does not matter: "--level x
    // --replay r" fails the same as the reverse.
    if (!out.replay_file.empty() && (!out.level.empty() || !out.script_file.empty())) {
        error = "--replay plays its own level with its own keys: it takes no --level or --script";
        return false;
    }
    // --edit with --script, and --check-level or --compile-level with any play option, are not
    // refused here.
    if (!out.edit_level.empty() && (!out.level.empty() || !out.replay_file.empty())) {
        error = "--edit opens its own level: it takes no --level or --replay";
        return false;
    }
    // Success leaves `error` untouched, so callers should judge by the return value only.
    return true;
}
