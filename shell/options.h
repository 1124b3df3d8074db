#pragma once
// Command-line options of the game: the display, --help and --version, and
// those of unattended and scripted runs.
#include <cstdint>
#include <string>
#include <vector>

struct FrameShot {
    int32_t tick = 0;
    std::string file;
};

struct RunOptions {
    bool headless = false;
    bool seed_given = false;
    unsigned seed = 0;
    std::string level;        // below "levels and maps/"; empty = title screen
    std::string edit_level;   // --edit NAME: the player's level to open in the editor
    std::string script_file;  // empty = no script
    int32_t ticks = -1;       // end after this tick; -1 = no limit
    int script_shift = 0;     // --script-shift N: the script's key changes moved by up to +-N ticks
    std::vector<FrameShot> shots;
    std::string dump_file;    // "-" = standard output; empty = no dump
    int32_t trace_every = 0;  // --trace N: a line of the bear's state every N ticks; 0 = none
    bool every_frame = false; // --every-frame: headless, draw every frame and not only those kept
    bool help = false;        // --help: print the usage and end
    bool version = false;     // --version: print the version and end
    bool windowed = false;    // --windowed: a window this time
    bool fullscreen = false;  // --fullscreen: full screen this time
    int scale = 0;            // --scale N: window scale 1-8; 0 = as the settings say
    std::string check_level;  // --check-level FILE: report the level's problems and end
    std::string compile_source;  // --compile-level SOURCE OUTPUT: make a level file and end
    std::string compile_output;
    std::string record_file;  // --record FILE: write this session's run there at the end
    std::string replay_file;  // --replay FILE: play a recorded run
};

// What --version prints: "pawbrawl 0.34", the build's one version.
std::string version_line();

// Parses argv[1..]. On a bad option returns false with the reason in `error`.
bool parse_options(int argc, char** argv, RunOptions& out, std::string& error);

// One line per option and every key (--help, and on standard error after a
// bad option).
extern const char* const options_usage;
