#pragma once
// The keys of a level file, the level-wide part's and a map block's, each
// table in the order the writer puts its lines down. The readers look every
// line up in these tables and the writer walks them, so a key is added here
// once. No key of a table is the start of another, so the order a reader
// tries them in never changes what a line means.
#include <cstdint>
#include <string_view>

#include "level/level.h"
#include "level/map.h"

// Ends the level-wide part and comes twice before every map block.
constexpr std::string_view SECTION_TERMINATOR = "[////////////////]";

// A whole number of the record. Times are written as unsigned 32-bit
// numbers (and read back modulo 2^32).
template <typename Record>
struct NumberKey {
    std::string_view key;
    int32_t Record::*field;
    bool as_unsigned = false;
};
// A whole number in the file, kept as a float.
template <typename Record>
struct WholeFloatKey {
    std::string_view key;
    float Record::*field;
};
// A number with decimals.
template <typename Record>
struct DecimalKey {
    std::string_view key;
    float Record::*field;
};

// ---- the level-wide part: [params] ----
constexpr std::string_view LEVEL_TITLE_KEY = "title: ";
constexpr NumberKey<Level> LEVEL_TIME_KEYS[] = {
    {"time limit: ", &Level::time_limit, true},
    {"gold time: ", &Level::gold_time, true},
    {"silver time: ", &Level::silver_time, true},
    {"bronze time: ", &Level::bronze_time, true},
};
constexpr std::string_view MAP_COUNT_KEY = "number of maps: ";
constexpr std::string_view LEVELSHOT_KEY = "levelshot: ";
// The music of the level's look ("music: castle"); written only when set.
constexpr std::string_view MUSIC_KEY = "music: ";

// ---- [door N] ----
constexpr NumberKey<Door> DOOR_NUMBER_KEYS[] = {
    {"new map: ", &Door::new_map},
    {"spawn x: ", &Door::spawn_x},
    {"spawn y: ", &Door::spawn_y},
};
constexpr WholeFloatKey<Door> DOOR_CAMERA_KEYS[] = {
    {"camera start x: ", &Door::camera_start_x}, {"camera start y: ", &Door::camera_start_y},
    {"camera lock x: ", &Door::camera_lock_x},   {"camera lock y: ", &Door::camera_lock_y},
    {"camera max x: ", &Door::camera_max_x},     {"camera max y: ", &Door::camera_max_y},
    {"camera min x: ", &Door::camera_min_x},     {"camera min y: ", &Door::camera_min_y},
};
// The door's type line is one of DOOR_TYPE_KEYS (level/level.h).
struct SolutionKey {
    std::string_view key;
    int32_t value;
};
constexpr SolutionKey SOLUTION_KEYS[] = {
    {"solution: kill bears", SOLUTION_KILL_BEARS},
    {"solution: collect jewels", SOLUTION_COLLECT_JEWELS},
    {"solution: trigger all", SOLUTION_TRIGGER_ALL},
    {"solution: trigger ordered", SOLUTION_TRIGGER_ORDERED},
};
// "solution: chain of 3" is the chain base + 3. From the largest base down:
// the writer spells a value with the first key whose base it reaches, and
// any smaller value with the last key (a negative count).
struct CountedSolutionKey {
    std::string_view key;
    int32_t base;
};
constexpr CountedSolutionKey COUNTED_SOLUTION_KEYS[] = {
    {"solution: chain of ", SOLUTION_CHAIN_BASE},
    {"solution: fer of ", SOLUTION_FER_BASE},
};

// ---- [switch N]: one line, whether it starts on ----
constexpr std::string_view SWITCH_ON_TEXT = "on";
constexpr std::string_view SWITCH_OFF_TEXT = "off";

// ---- a map block's [params] ----
constexpr std::string_view MAP_TITLE_KEY = "title: ";
constexpr NumberKey<Map> MAP_NUMBER_KEYS[] = {
    {"height: ", &Map::height},
    {"width: ", &Map::width},
    {"time limit: ", &Map::time_limit, true},
    {"spawn x: ", &Map::spawn_x},
    {"spawn y: ", &Map::spawn_y},
    {"camera start x: ", &Map::camera_start_x},
    {"camera start y: ", &Map::camera_start_y},
};
constexpr DecimalKey<Map> MAP_DECIMAL_KEYS[] = {
    {"camera lock x: ", &Map::camera_lock_x}, {"camera lock y: ", &Map::camera_lock_y},
    {"camera max x: ", &Map::camera_max_x},   {"camera max y: ", &Map::camera_max_y},
    {"camera min x: ", &Map::camera_min_x},   {"camera min y: ", &Map::camera_min_y},
};
// "bg color: 10,20,30"
constexpr std::string_view BG_COLOR_KEY = "bg color: ";

// ---- [tile_index]: numbered tiles, then the special pictures ----
// The file names the picture below the tile folder; the map keeps the path.
struct ImageKey {
    std::string_view key;
    std::string Map::*field;  // nullptr for a shard
    int shard;                // -1: not a shard
};
constexpr ImageKey TILE_IMAGE_KEYS[] = {
    {"destructable: ", &Map::destructible_image, -1},
    {"destructable shard 1: ", nullptr, 0},
    {"destructable shard 2: ", nullptr, 1},
    {"destructable shard 3: ", nullptr, 2},
    {"switch: ", &Map::switch_image, -1},
};
inline std::string& image_of(Map& m, const ImageKey& k) { return k.shard >= 0 ? m.shard_images[k.shard] : m.*k.field; }
inline const std::string& image_of(const Map& m, const ImageKey& k) {
    return k.shard >= 0 ? m.shard_images[k.shard] : m.*k.field;
}

// ---- [ramp N] (cells) ----
constexpr NumberKey<Ramp> RAMP_KEYS[] = {
    {"bottom x: ", &Ramp::bottom_x},
    {"bottom y: ", &Ramp::bottom_y},
    {"top x: ", &Ramp::top_x},
    {"top y: ", &Ramp::top_y},
};

// ---- [camera N] ----
constexpr WholeFloatKey<CameraZone> ZONE_KEYS[] = {
    {"x: ", &CameraZone::x},           {"y: ", &CameraZone::y},         {"lock x: ", &CameraZone::lock_x},
    {"lock y: ", &CameraZone::lock_y}, {"max x: ", &CameraZone::max_x}, {"max y: ", &CameraZone::max_y},
    {"min x: ", &CameraZone::min_x},   {"min y: ", &CameraZone::min_y},
};

// ---- [background N] ----
constexpr std::string_view BACKGROUND_IMAGE_KEY = "img: ";
// A line that is exactly `on` sets the flag; one starting with `off` clears it.
struct FlagKey {
    std::string_view on;
    std::string_view off;
    bool Background::*field;
};
constexpr FlagKey BACKGROUND_LOOP_KEYS[] = {
    {"loop x", "don't loop x", &Background::loop_x},
    {"loop y", "don't loop y", &Background::loop_y},
};
constexpr NumberKey<Background> BACKGROUND_NUMBER_KEYS[] = {
    {"x offset: ", &Background::x_offset},
    {"y offset: ", &Background::y_offset},
};
constexpr DecimalKey<Background> BACKGROUND_DECIMAL_KEYS[] = {
    {"x speed: ", &Background::x_speed},
    {"y speed: ", &Background::y_speed},
    {"rate: ", &Background::rate},
};

// ---- the grids, after the records of a map block ----
enum class Grid { layer1, layer2, layer3, boundary, environment };
struct GridHeader {
    std::string_view header;
    size_t compare;  // characters compared, the terminating NUL included where the header must stand alone
    Grid grid;
};
constexpr GridHeader GRID_HEADERS[] = {
    {"[layer1]", 8, Grid::layer1},
    {"[layer2]", 8, Grid::layer2},
    {"[layer3]", 8, Grid::layer3},
    {"[boundrys]", 11, Grid::boundary},
    {"[environment]", 13, Grid::environment},
};
// A cell's value in a grid as the file spells it (boundary codes unsigned).
inline uint32_t grid_value(const Cell& c, Grid grid) {
    switch (grid) {
        case Grid::layer1:
            return c.layer1;
        case Grid::layer2:
            return c.layer2;
        case Grid::layer3:
            return c.layer3;
        case Grid::boundary:
            return static_cast<uint32_t>(c.boundary);
        case Grid::environment:
            return c.environment;
    }
    return 0;
}
