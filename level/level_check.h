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

struct Level;
struct Map;

// One thing the checker found. Most stand on a cell of a map (the editor
// marks it there); a few concern a whole map (a tile picture that is not
// there) or the whole level (no goal, a bear on a map that does not exist).
struct LevelFinding {
    int32_t map = 0;        // 1, 2, ...; 0 for the whole level
    bool has_cell = false;  // false: cell_x and cell_y are -1
    // The cell, counted from the map's top-left; a bear or item placed
    // outside the map gives a cell outside it (even below 0).
    int64_t cell_x = -1;
    int64_t cell_y = -1;
    std::string message;  // "door 2 leads to map 5, which does not exist"
};

// Checks a level held in memory: `maps[n - 1]` is map n (nullptr for one that
// could not be read; the count is the level's number of maps). The findings
// come in the order --check-level prints them. Only the tile pictures are
// looked for on disk (in the game's data folder).
std::vector<LevelFinding> check_level(const Level& lv, const std::vector<const Map*>& maps);

// A finding as --check-level prints it, `name` first: "NAME: map 2 (14, 9):
// what", "NAME: level: map 2: what" or "NAME: level: what".
std::string finding_text(const LevelFinding& f, const std::string& name);

// Checks the level held in `text`; `name` is the file name the problems
// start with. Returns the problems found, in map order; none for a sound level.
std::vector<std::string> check_level_text(std::string_view text, const std::string& name);

// Checks the level file at `path` (a path as given on the command line),
// prints every problem on the standard output and returns the process exit
// status: 0 when the level is sound, 1 when problems were found, 2 when the
// file cannot be read.
int check_level_file(const std::string& path);
