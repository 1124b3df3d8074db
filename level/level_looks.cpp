/*
 * Holds one table row per look and the lists it points into: background layers, then tile
 * pictures, joined in LEVEL_LOOKS with each look's name, music, background colour, breakable block
 * and ground pieces. The counts come from std::size of the same arrays, so a list and its count
 * cannot drift apart. look_settings finds a row by the enum and look_by_name by its name. Snow
 * borrows the castle's music track.
 */
#include "level/level_looks.h"

#include <iterator>

namespace {

// Each row follows LookBackground's field order: picture, loop_x, loop_y, x_offset, y_offset,
// x_speed, rate. The clouds alone drift, by x_speed -0.2.
constexpr LookBackground MEADOW_BACKGROUNDS[] = {
    {"mountains.bmp", true, false, 0, 20, 0.0f, 0.25f},
    {"clouds.bmp", true, false, 0, 8, -0.2f, 0.1f},
    {"hill_3.bmp", true, false, 0, 40, 0.0f, 0.5f},
};
// The cave's one layer loops in both directions, so it fills the view however far the camera goes.
constexpr LookBackground CAVE_BACKGROUNDS[] = {
    {"cave.bmp", true, true, 0, 0, 0.0f, 0.5f},
};
constexpr LookBackground CASTLE_BACKGROUNDS[] = {
    {"mountains.bmp", true, false, 0, 20, 0.0f, 0.25f},
    {"forest.bmp", true, false, 0, 60, 0.0f, 0.5f},
};
constexpr LookBackground SNOW_BACKGROUNDS[] = {
    {"snow_peaks.bmp", true, false, 0, 30, 0.0f, 0.25f},
    {"snow_hills.bmp", true, false, 0, 20, 0.0f, 0.6f},
};

// A picture's place here becomes its tile number in a new map (index + 1). For example,
// grass_top.bmp is tile 1 and dirt.bmp is tile 4.
constexpr const char* MEADOW_TILES[] = {
    "grass_top.bmp",   "grass_left.bmp", "grass_right.bmp", "dirt.bmp",        "dirt_left.bmp",      "dirt_right.bmp",
    "dirt_bottom.bmp", "slope_up.bmp",   "slope_down.bmp",  "crate.bmp",       "bush.bmp",           "tuft.bmp",
    "flowers.bmp",     "sign.bmp",       "rock.bmp",        "spikes.bmp",      "spikes_ceiling.bmp", "ladder.bmp",
    "ladder_top.bmp",  "plank_left.bmp", "plank_mid.bmp",   "plank_right.bmp", "goal_flag.bmp",      "goal_pole.bmp",
};
constexpr const char* CAVE_TILES[] = {
    "rock_top.bmp",        "rock_left.bmp",       "rock_right.bmp",  "rock_fill.bmp",
    "rock_side_left.bmp",  "rock_side_right.bmp", "rock_bottom.bmp", "rock_slope_up.bmp",
    "rock_slope_down.bmp", "crate.bmp",           "rock.bmp",        "sign.bmp",
    "spikes.bmp",          "spikes_ceiling.bmp",  "ladder.bmp",      "ladder_top.bmp",
    "plank_left.bmp",      "plank_mid.bmp",       "plank_right.bmp", "goal_flag.bmp",
    "goal_pole.bmp",
};
constexpr const char* CASTLE_TILES[] = {
    "stone_top.bmp",   "stone_wall.bmp", "stone_slope_up.bmp", "stone_slope_down.bmp",
    "stone_block.bmp", "tuft.bmp",       "flowers.bmp",        "sign.bmp",
    "rock.bmp",        "spikes.bmp",     "spikes_ceiling.bmp", "ladder.bmp",
    "ladder_top.bmp",  "plank_left.bmp", "plank_mid.bmp",      "plank_right.bmp",
    "goal_flag.bmp",   "goal_pole.bmp",
};
// The snow's ice shelves take the place of the planks.
constexpr const char* SNOW_TILES[] = {
    "snow_top.bmp",        "snow_left.bmp",   "snow_right.bmp",    "snow_fill.bmp",       "snow_side_left.bmp",
    "snow_side_right.bmp", "snow_bottom.bmp", "snow_slope_up.bmp", "snow_slope_down.bmp", "snow_single.bmp",
    "ice_left.bmp",        "ice_mid.bmp",     "ice_right.bmp",     "snow_bush.bmp",       "snow_pine.bmp",
    "icicles.bmp",         "sign.bmp",        "rock.bmp",          "spikes.bmp",          "spikes_ceiling.bmp",
    "ladder.bmp",          "ladder_top.bmp",  "goal_flag.bmp",     "goal_pole.bmp",
};

}  // namespace

// Every ground_top, ground_fill, goal_flag and goal_pole named here is also in its look's tile
// list; one that was not would give tile number 0 in make_ground_floor_map. Cave and castle pass
// nullptr for the block and shards, so their maps keep the game's stone ones.
const LookSettings LEVEL_LOOKS[4] = {
    {LevelLook::meadow,
     "meadow",
     "meadow",
     150,
     200,
     250,
     MEADOW_BACKGROUNDS,
     std::size(MEADOW_BACKGROUNDS),
     "crate.bmp",
     {"crate_shard_1.bmp", "crate_shard_2.bmp", "crate_shard_3.bmp"},
     MEADOW_TILES,
     std::size(MEADOW_TILES),
     "grass_top.bmp",
     "dirt.bmp",
     "goal_flag.bmp",
     "goal_pole.bmp"},
    {LevelLook::cave,
     "cave",
     "cave",
     40,
     32,
     48,
     CAVE_BACKGROUNDS,
     std::size(CAVE_BACKGROUNDS),
     nullptr,
     {nullptr, nullptr, nullptr},
     CAVE_TILES,
     std::size(CAVE_TILES),
     "rock_top.bmp",
     "rock_fill.bmp",
     "goal_flag.bmp",
     "goal_pole.bmp"},
    {LevelLook::castle,
     "castle",
     "castle",
     110,
     120,
     170,
     CASTLE_BACKGROUNDS,
     std::size(CASTLE_BACKGROUNDS),
     nullptr,
     {nullptr, nullptr, nullptr},
     CASTLE_TILES,
     std::size(CASTLE_TILES),
     "stone_top.bmp",
     "stone_wall.bmp",
     "goal_flag.bmp",
     "goal_pole.bmp"},
    {LevelLook::snow,
     "snow",
     "castle",
     120,
     160,
     210,
     SNOW_BACKGROUNDS,
     std::size(SNOW_BACKGROUNDS),
     "ice_block.bmp",
     {"ice_shard_1.bmp", "ice_shard_2.bmp", "ice_shard_3.bmp"},
     SNOW_TILES,
     std::size(SNOW_TILES),
     "snow_top.bmp",
     "snow_fill.bmp",
     "goal_flag.bmp",
     "goal_pole.bmp"},
};

// A value with no row falls back to the meadow row, so callers always get settings.
const LookSettings& look_settings(LevelLook look) {
    for (const LookSettings& s : LEVEL_LOOKS)
        if (s.look == look) return s;
    return LEVEL_LOOKS[0];
}

// The comparison is exact and case-sensitive: "Meadow" gives nullptr.
const LookSettings* look_by_name(std::string_view name) {
    for (const LookSettings& s : LEVEL_LOOKS)
        if (name == s.name) return &s;
    return nullptr;
}
