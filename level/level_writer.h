#pragma once
// Saves the level in play with all its maps back to a level file: the map in
// play from memory with its edits, every other map read from the level file.
#include <string>
#include <string_view>
#include <vector>

struct Level;
struct Map;

// Maps of the level in play that are kept in memory rather than in its
// file (changed or added in the editor, not saved yet): the writer writes
// them in place of the file's blocks, and adds those the file lacks. Set by
// the game (the editor keeps them); null: none.
extern const Map* (*map_kept_in_memory)(int number);

// The output path is relative to the program's folder. 0 written, 1 when it
// cannot be written (error box "unable to save map: " and the system's
// reason, with the path; the old file is kept).
int write_level(const std::string& path);

// The whole file as text: the level-wide part and every map. False when the
// text could not be built (the level file is there but cannot be read).
bool format_level(std::string& out);

// The file of a level held wholly in memory: the level-wide part of `lv`
// and every map of `maps` (maps[n - 1] is map n, none missing), "number of
// maps" being their count. Written in the same form as a save.
std::string level_file_text(const Level& lv, const std::vector<const Map*>& maps);

// Where each map block of a save comes from: the map in play from memory;
// every other block the file holds, read and written anew, or kept as its
// text when the reader cannot use it. Only blocks the file really has are
// written (a "number of maps" larger than that adds nothing), plus the map
// in play, so no map of the file is ever lost by saving.
enum class MapBlockSource { in_play, reread, file_text, kept };
struct MapBlockPlan {
    int number;
    MapBlockSource source;
    std::string_view text;  // the block in the file, from its "[map N]" line (empty for a new one)
};
// The blocks to write, in the order of their numbers, for the level file
// text `file_text` with map `in_play` in play (`path` names the file in messages).
std::vector<MapBlockPlan> plan_map_blocks(std::string_view file_text, int in_play, const std::string& path);
