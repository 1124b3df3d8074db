#pragma once
// Making and reshaping levels in the editor: a new level in one of the
// looks, a new map added to a level, a map made larger or smaller with its
// contents kept, and a whole level held in memory with every map, read from
// a level file and saved to the player's level folder.
//
// A new map is a ground floor: a floor of the look's ground along the
// bottom, a wall at each side, the bear's start at the left and the goal
// flag at the right, so it plays and passes --check-level as it is.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "level/level.h"
#include "level/level_looks.h"
#include "level/map.h"

// A new map's size: a screen high, two screens wide.
constexpr int NEW_MAP_WIDTH = 40;
constexpr int NEW_MAP_HEIGHT = 15;
// As many maps as the level checker reads.
constexpr int LEVEL_MAX_MAPS = 99;

// A whole level in memory: the level-wide record and every map
// (maps[n - 1] is map n). The maps' background pictures are not loaded.
struct WholeLevel {
    Level record;
    std::vector<std::unique_ptr<Map>> maps;

    WholeLevel() = default;
    WholeLevel(const WholeLevel&) = delete;
    WholeLevel& operator=(const WholeLevel&) = delete;
    ~WholeLevel();
    std::vector<const Map*> map_list() const;
};

// Fills `m` as a ground-floor map of `look`, `width` x `height` cells (kept
// within 8..400 x 5..300): the look's whole tile index (the palette), its
// backgrounds (pictures not loaded), colour and breakable block.
void make_ground_floor_map(Map& m, LevelLook look, const std::string& title, int width = NEW_MAP_WIDTH,
                           int height = NEW_MAP_HEIGHT);

// A new level of `look`, titled `title`, with one ground-floor map: the
// level-wide record in `lv` (its lists emptied, the look's music, one map)
// and the map in `map1`.
void new_level(Level& lv, Map& map1, LevelLook look, const std::string& title);
void new_level(WholeLevel& whole, LevelLook look, const std::string& title);

// The look a map is most like (the most tile pictures in common; meadow
// when none is).
LevelLook look_of_map(const Map& m);

// Adds a ground-floor map at the end of the level, in the look of map
// `like_map` (meadow when it is not there). Returns its number, or 0 when
// the level has LEVEL_MAX_MAPS maps already.
int add_map(WholeLevel& whole, int like_map);

// Resizing a map. The contents move by (shift_x, shift_y) cells (a shift of
// 3, 0 adds three columns at the left; -3, 0 takes three away there) and the
// new size is cut off at the right and the bottom. Everything placed on the
// map moves with its cells: the start, the camera's start and limits, the
// zones, the ramps, the bears, items and door arrivals of the level that are
// on this map. What no longer fits is reported, each as a line for the
// player: cells gone, ramps, bears and items removed, starts and arrivals
// moved inside the map.
struct ResizeResult {
    bool done = false;
    std::string refused;            // why nothing was changed (a size out of range)
    std::vector<std::string> lost;  // what fell outside
};
ResizeResult resize_map(Level& lv, Map& m, int map_number, int width, int height, int shift_x = 0, int shift_y = 0);
ResizeResult resize_map(WholeLevel& whole, int map_number, int width, int height, int shift_x = 0, int shift_y = 0);

// Reads a whole level file's text: false when the level has no maps, more
// than LEVEL_MAX_MAPS, or a map block the reader cannot use (`problem` says
// which, for the player).
bool read_whole_level(WholeLevel& whole, std::string_view text, const std::string& name, std::string& problem);

// The file of a whole level as the level writer writes it.
std::string whole_level_text(const WholeLevel& whole);

// Saves a level the player made as `name` (a bare file name such as
// "my_level.lv2") into the player's level folder, which is made when
// needed; never into the game's own folder, installed or not. Atomic: an
// old file is replaced only once the new one is complete. False with the
// reason for the player when it cannot be saved; `saved_to` is the path.
bool save_player_level(const WholeLevel& whole, const std::string& name, std::string& saved_to, std::string& problem);
