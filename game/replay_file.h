#pragma once
// The replay file: one run of a level as a small text header and the
// changes of the player's actions, written in the --script format with each
// action's default key, so a run never depends on the keys a player chose
// and any run can also be played with --script.
//
//   # pawbrawl replay 1
//   # game pawbrawl 1.0
//   # level level_1.lv2
//   # level hash 5c3e0a9d27f14b61      FNV-1a of the level file's bytes
//   # seed 1734307200
//   # assists none                     the saved game's words otherwise
//   # start lives 3 score 0 jewels 0
//   # start inside tick 0              1: the level was loaded from a menu,
//                                      inside a tick whose rest then ran on it
//   # finish tick 812 time 552         or "# finish none"
//   # end tick 900
//   0
//   260 RIGHT
//   270 RIGHT SPACE
//   # clock 412 430
//
// "T KEY..." lines: from tick T on exactly these actions are held (ticks
// counted from the level's load, which is tick 0). "# clock T V" lines: at
// the start of tick T the level clock read V and not one more than the tick
// before left it (a real-time run whose ticks came late); --script skips them
// as comments, so a run played that way keeps its keys but not its times.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "shell/assists.h"

constexpr int32_t REPLAY_FORMAT = 1;
// Longer runs than a day of play are damage, not play.
constexpr int32_t REPLAY_MAX_TICKS = 24 * 60 * 60 * 100;
// A replay file is small (a few kilobytes for a level); anything past this is refused unread.
constexpr size_t REPLAY_MAX_BYTES = 4u << 20;

// The eight actions as bits, in the order of the latch bindings (confirm,
// jump, pause, run, up, down, left, right).
struct ReplayChange {
    int32_t tick = 0;
    uint8_t actions = 0;
};

struct ReplayClock {
    int32_t tick = 0;
    int32_t clock = 0;
};

struct Replay {
    int32_t format = REPLAY_FORMAT;
    std::string game_version;
    std::string level;  // below "levels and maps/"
    uint64_t level_hash = 0;
    uint32_t seed = 0;
    Assists assists;
    int32_t start_lives = 3;
    int32_t start_score = 0;
    int32_t start_jewels = 0;
    bool start_inside_tick = false;
    int32_t finish_tick = -1;  // -1: the run never reached the exit
    int32_t finish_time = -1;
    int32_t end_tick = 0;                // the last tick of the run
    std::vector<ReplayChange> changes;   // ticks strictly increasing
    std::vector<ReplayClock> clocks;     // ticks strictly increasing
};

// FNV-1a, 64 bits, of a level file's bytes.
uint64_t level_bytes_hash(std::string_view bytes);

std::string format_replay(const Replay& r);
// Reads replay text. Every fault (a missing or damaged header line, a
// truncated file, ticks out of order or past the end, an unknown key, a
// level name outside the level folders) returns false with `problem` saying
// what and on which line.
bool parse_replay(std::string_view text, Replay& out, std::string& problem);

// The actions held at `tick` (the last change at or before it).
uint8_t replay_actions_at(const Replay& r, int32_t tick);
