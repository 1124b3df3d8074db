#pragma once
// The four looks a level is made in (meadow, cave, castle, snow): the music,
// colour, backgrounds, block pictures and tile pictures the campaign's
// levels of each look use, so a level started in the editor looks like one
// of ours from its first cell. The build's look files
// (data/parts/looks/*.look) say the same; a test holds the two together.
#include <cstddef>
#include <string_view>

enum class LevelLook { meadow, cave, castle, snow };

struct LookBackground {
    const char* picture;  // below images/backgrounds/
    bool loop_x;
    bool loop_y;
    int x_offset;
    int y_offset;
    float x_speed;
    float rate;
};

struct LookSettings {
    LevelLook look;
    const char* name;   // "meadow", as players and the look files call it
    const char* music;  // the level's track
    int bg_r, bg_g, bg_b;
    const LookBackground* backgrounds;  // back to front
    size_t background_count;
    // The breakable block and its shards (below images/tiles/); nullptr
    // keeps the game's stone ones.
    const char* destructible;
    const char* shards[3];
    // Every tile picture of the look (below images/tiles/), the ground
    // pieces first: the editor's palette and a new map's tile index.
    const char* const* tiles;
    size_t tile_count;
    // The pieces a new map is built of (each one of `tiles`).
    const char* ground_top;
    const char* ground_fill;
    const char* goal_flag;
    const char* goal_pole;
};

extern const LookSettings LEVEL_LOOKS[4];

const LookSettings& look_settings(LevelLook look);
// The look called `name` ("meadow", "cave", "castle", "snow"); nullptr for
// any other name.
const LookSettings* look_by_name(std::string_view name);
