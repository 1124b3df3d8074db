#pragma once
// A map block of a level file and the Map record: a grid of cells with three
// drawing layers, the boundary and environment layers, the tile index, the
// start and camera settings, camera zones, ramps and parallax backgrounds.
#include <allegro.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "support/blend.h"

constexpr int MAP_MAX_WIDTH = 400;   // columns
constexpr int MAP_MAX_HEIGHT = 300;  // rows
constexpr int MAP_DEFAULT_WIDTH = 20;
constexpr int MAP_DEFAULT_HEIGHT = 15;

struct Cell {
    uint16_t layer1 = 0;
    uint16_t layer2 = 0;
    uint16_t layer3 = 0;
    int32_t boundary = 0;
    uint16_t environment = 0;
};

struct TileIndexEntry {
    int32_t number = 0;
    std::string file;  // bare name below "images/tiles/"
};

struct CameraZone {
    int32_t number = 0;
    float x = 0.0f;
    float y = 0.0f;
    float lock_x = -1.0f;
    float lock_y = -1.0f;
    float min_x = -1.0f;
    float max_x = -1.0f;
    float min_y = -1.0f;
    float max_y = -1.0f;
};

struct Ramp {
    int32_t number = 0;
    int32_t bottom_x = -1;  // cells
    int32_t bottom_y = -1;
    int32_t top_x = -1;
    int32_t top_y = -1;
};

constexpr const char* BACKGROUND_DEFAULT_NAME = "hill_3.bmp";
constexpr const char* BACKGROUND_FOLDER = "images/backgrounds/";
constexpr const char* TILE_FOLDER = "images/tiles/";

// The most one map block may hold; records beyond a limit are left out with
// one message per kind (each tile and background is a picture to load).
struct MapLimits {
    size_t tiles;
    size_t backgrounds;
    size_t camera_zones;
    size_t ramps;
};
constexpr MapLimits MAP_LIMITS = {4096, 32, 1000, 1000};

struct Background {
    std::string name = BACKGROUND_DEFAULT_NAME;
    BITMAP* image = nullptr;  // owned by the record; released by clear_map
    // One flag a row of the picture: 1 where the row has no see-through
    // pixel, so a looping copy hides everything under it (empty: none known).
    std::vector<uint8_t> solid_rows;
    // Its opaque runs, row by row, so a frame copies them whole.
    OpaqueRuns opaque_runs;
    int32_t number = 0;
    bool loop_x = true;
    bool loop_y = false;
    int32_t x_offset = 0;
    int32_t y_offset = 0;
    float x_speed = 0.0f;
    float y_speed = 0.0f;
    float scroll_x = 0.0f;
    float scroll_y = 0.0f;
    float rate = 0.75f;
};

// One column of a map's cells: column[y].
struct CellColumn {
    Cell* top;
    Cell& operator[](int y) const;
};
struct ConstCellColumn {
    const Cell* top;
    const Cell& operator[](int y) const;
};

// A map's cells: cells[x][y] for x below MAP_MAX_WIDTH and y below
// MAP_MAX_HEIGHT, stored row after row, so a wide, low map (the usual kind)
// lies in the first few rows. They live in one zeroed block of the largest
// map's size (1.9 MB) mapped straight from the system: a page of it takes
// memory only once a cell on it is written, so a map costs its own rows and
// no more, and clearing swaps in a fresh block instead of writing zeros over
// all of it. A copy copies every cell.
struct CellGrid {
    static constexpr size_t COUNT = static_cast<size_t>(MAP_MAX_WIDTH) * MAP_MAX_HEIGHT;
    static constexpr size_t BYTES = COUNT * sizeof(Cell);

    CellGrid();
    CellGrid(const CellGrid& other);
    CellGrid& operator=(const CellGrid& other);
    ~CellGrid();

    CellColumn operator[](int x) { return CellColumn{cells + x}; }
    ConstCellColumn operator[](int x) const { return ConstCellColumn{cells + x}; }
    // Every cell back to Cell{}.
    void clear();

    Cell* cells;  // COUNT cells, row after row
};

inline Cell& CellColumn::operator[](int y) const { return top[static_cast<size_t>(y) * MAP_MAX_WIDTH]; }
inline const Cell& ConstCellColumn::operator[](int y) const { return top[static_cast<size_t>(y) * MAP_MAX_WIDTH]; }

struct Map {
    std::string title = "Empty Map";
    int32_t width = MAP_DEFAULT_WIDTH;
    int32_t height = MAP_DEFAULT_HEIGHT;
    int32_t time_limit = 99999;
    // cells[x][y]. Only the top-left width x height part is in use.
    CellGrid cells;
    std::vector<TileIndexEntry> tile_index;
    std::string destructible_image = "images/tiles/stone_broken.bmp";
    std::string shard_images[3] = {"images/tiles/stone_shard_1.bmp", "images/tiles/stone_shard_2.bmp",
                                   "images/tiles/stone_shard_3.bmp"};
    std::string switch_image = "images/tiles/stone12.bmp";
    int32_t spawn_x = 48;
    int32_t spawn_y = 48;
    int32_t camera_start_x = 0;
    int32_t camera_start_y = 0;
    float camera_max_x = -1.0f;
    float camera_max_y = -1.0f;
    float camera_min_x = -1.0f;
    float camera_min_y = -1.0f;
    float camera_lock_x = -1.0f;
    float camera_lock_y = -1.0f;
    std::vector<CameraZone> camera_zones;
    std::vector<Ramp> ramps;
    int32_t bg_color = 0;  // screen colour (makecol)
    // The red, green and blue the colour was made from, so saving writes back
    // exactly what was read (a 16-bit screen colour drops the low bits).
    int32_t bg_rgb = 0;  // (r << 16) | (g << 8) | b
    std::vector<Background> backgrounds;
};

// The map in play.
extern Map current_map;

// Sets the background colour from red, green and blue (0..255).
void set_bg_color(Map& map, int r, int g, int b);
// The red, green and blue of bg_color as saved in the file.
void bg_color_parts(const Map& map, int& r, int& g, int& b);

// Counts the times the map in play was cleared (a map entered, a level
// started): the editor's undo steps belong to the map of one count.
extern uint32_t map_generation;

// Resets a Map to its defaults: every cell of the full grid zeroed, the lists
// emptied (background images released), the image paths set back.
void clear_map(Map& map);

// A bear standing on the map's top row of cells has its head above the map:
// a place may lie this many pixels above the top.
constexpr int32_t PLACE_ROOM_ABOVE_MAP = 48;
// Pixel places in a level file beyond this (either way) are far outside any
// map there can be: the readers refuse them, so no sum of pixels made from a
// place can overflow.
constexpr int32_t PLACE_FAR_LIMIT = 1 << 20;
inline bool place_far_outside(int32_t x, int32_t y) {
    return x < -PLACE_FAR_LIMIT || x > PLACE_FAR_LIMIT || y < -PLACE_FAR_LIMIT || y > PLACE_FAR_LIMIT;
}

// Moves the pixel place (x, y) of a bear's top-left corner into `map` (x from
// 0 to the last column's left edge, y from PLACE_ROOM_ABOVE_MAP above the top
// to the last row's top edge); true when it had to move.
// Starts and door arrivals go through it, so a place far outside the map can
// neither leave the bear hanging there nor overflow a sum of pixels.
bool keep_place_inside_map(const Map& map, int32_t& x, int32_t& y);

// Reads block [map N] of a level file (path relative to the program's
// folder) into `map`. The tile set is not touched: entering a map
// (enter_map, game/transitions.h) rebuilds it after the read. 1 when the file cannot be opened (error box, map unchanged), else 0; a
// missing or unusable block leaves the map cleared, with a message.
int read_map(Map& map, const std::string& path, int number);

// Loads the pictures of the map's backgrounds by their names (a map copied
// without them); `level_path` names the level in messages.
void load_background_pictures(Map& map, const std::string& level_path);

// The block reader over text in memory. `path` only
// names the file in messages. Returns true when the block was found and kept.
bool read_map_text(Map& map, std::string_view text, int number, const std::string& path);
