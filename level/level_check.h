#pragma once
// The level checker: reads a level file and reports what its author got
// wrong (doors that lead nowhere, keys missing for locked doors, bears and
// items inside walls, switch and trigger numbers without a record, spikes
// that cannot hurt, no goal), each problem as "FILE: map N (x, y): what".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The level reader calls this for each bear or item line whose name the
// game does not know ("yelow bear"): play leaves it out, and a check that is
// running reports it. Outside a check nothing is kept.
void note_unknown_name(int32_t map, int32_t x, int32_t y, std::string_view name, bool enemy);

// Checks the level held in `text`; `name` is the file name the problems
// start with. Returns the problems found, in map order; none for a sound level.
std::vector<std::string> check_level_text(std::string_view text, const std::string& name);

// Checks the level file at `path` (a path as given on the command line),
// prints every problem on the standard output and returns the process exit
// status: 0 when the level is sound, 1 when problems were found, 2 when the
// file cannot be read.
int check_level_file(const std::string& path);
