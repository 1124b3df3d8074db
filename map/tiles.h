#pragma once
// What the numbers in a map cell mean, and the images loaded for the map in
// play: the tile pictures named by the map's tile index, the destructible
// block with its three shards, and the switch pictures of switches 1 to 9.
#include <allegro.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A map cell is 16 x 16 pixels; the cell grid holds at most 400 x 300 cells.
constexpr int TILE_SIZE = 16;
constexpr int GRID_COLUMNS = 400;
constexpr int GRID_ROWS = 300;

// Boundary codes with a meaning of their own (1 to 16 are the edge codes).
constexpr int32_t CODE_NONE = 0;
constexpr int32_t CODE_NO_EDGE = 12;
constexpr int32_t CODE_LADDER = 17;
constexpr int32_t CODE_DEADLY = 18;
constexpr int32_t CODE_DESTRUCTIBLE = 19;
constexpr int32_t CODE_GOAL = 100;
constexpr int32_t CODE_CAMERA_RESET = 99999;

// Code ranges, both ends inclusive.
constexpr int32_t CAMERA_ZONE_BASE = 100000;
constexpr int32_t CAMERA_ZONE_LAST = 199999;
constexpr int32_t LEVER_BASE = 200000;
constexpr int32_t LEVER_LAST = 209998;
constexpr int32_t SWITCH_BLOCK_BASE = 300000;
constexpr int32_t SWITCH_BLOCK_LAST = 399998;        // solid while the switch is on
constexpr int32_t SWITCH_BLOCK_DRAWN_LAST = 309998;  // drawn with switch pictures
constexpr int32_t TRIGGER_BASE = 400000;
constexpr int32_t TRIGGER_SOLID_LAST = 499998;  // the whole solid range
constexpr int32_t TRIGGER_LAST = 409998;        // cells that make trigger objects
constexpr int32_t DOOR_BASE = 800000;
constexpr int32_t DOOR_LAST = 899999;

// Switches 1 to 9 have pictures; higher numbers work but are not drawn.
constexpr int SWITCH_GRAPHICS_COUNT = 9;
// A lever picture stands this many pixels above its cell.
constexpr int LEVER_RAISE = 24;

// Boundary code of the cell holding pixel (x, y) of the map in play; 0 outside
// the 400 x 300 grid (the space around a map is open on every side).
int32_t boundary_at(int x, int y);

// Is that edge of a cell with this code solid?
bool solid_top(int32_t code);
bool solid_bottom(int32_t code);
bool solid_left(int32_t code);
bool solid_right(int32_t code);

// Range tests.
bool is_lever(int32_t code);         // 200000 .. 209998
bool is_switch_block(int32_t code);  // 300000 .. 309998 (the drawn range)
bool is_trigger(int32_t code);       // 400000 .. 409998
bool is_door(int32_t code);          // 800000 .. 899999
bool is_camera_zone(int32_t code);   // 100000 .. 199999

// The on flag of the level's first switch with this number; off when none.
bool switch_state(int number);
// Flips the level's switch with this number; nothing when there is none.
void toggle_switch(int number);

// The four pictures of one switch number.
struct SwitchGraphics {
    BITMAP* lever_on = nullptr;
    BITMAP* lever_off = nullptr;
    BITMAP* block_solid = nullptr;
    BITMAP* block_ghost = nullptr;
};

struct TileImage {
    BITMAP* image = nullptr;  // may be the shared missing-tile picture
    int number = 0;
    bool owned = false;  // false for the missing-tile picture
};

struct TileSet {
    std::vector<TileImage> tiles;  // in tile index order
    BITMAP* destructible = nullptr;
    std::array<BITMAP*, 3> shards{};
    std::array<SwitchGraphics, SWITCH_GRAPHICS_COUNT> switches{};
    // For every tile number up to the largest the index carries, the position
    // in `tiles` of the first index entry carrying it, or -1 when no entry
    // does; the missing-tile picture is drawn for -1 and for any number past
    // the end. Built with the list; saves the map drawing a search of the
    // index per cell.
    std::vector<int> picture_slot;  // by tile number, up to the largest; -1 = none
};

extern TileSet tile_set;

// Rebuilds the tile set from the tile index and image paths of the map in
// play; called at the end of every map read.
void rebuild_tile_set();
// Releases every image of the tile set (shutdown).
void free_tile_set();

// The picture drawn for a non-zero layer code: the indexed tile image, or the
// missing-tile picture when the index does not name the number (may be null).
BITMAP* tile_picture(uint16_t code);

// The framed "unable to load graphic" box on the screen, then a key press.
void show_tile_error(const std::string& file);

// Builds the four pictures of switch `number` from the switch picture and the
// lever pictures (the picture arguments are only read).
SwitchGraphics make_switch_graphics(BITMAP* switch_picture, BITMAP* on_sign, BITMAP* off_sign, BITMAP* lever_on,
                                    BITMAP* lever_off, int number);
void free_switch_graphics(SwitchGraphics& graphics);

// The switch levers under the player's feet, once per tick of play, given
// the pixel at the centre of his box: a fresh contact toggles the lever's
// switch once.
void update_player_levers(int centre_x, int centre_y);
// Set while the player stands on a lever; cleared when he steps off.
extern bool player_lever_latch;
