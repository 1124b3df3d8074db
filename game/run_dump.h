#pragma once
// A plain-text snapshot of the game's state, one "name value" line each
// (floats with three decimals), then one line per door, switch, trigger, item
// and enemy in list order. Written by --dump for scripted runs and tests.
#include <cstdint>
#include <cstdio>

// `tick` is the count of ticks the main loop has run.
void write_run_dump(FILE* out, int64_t tick);

// One line of a level author's trace: tick, state, map, lives, the bear's
// place, speed and footing, the level time, the score, and whether the bear
// is inside a solid cell ("in_wall 1", which tools/soak.sh watches for).
void write_trace_line(FILE* out, int64_t tick);
