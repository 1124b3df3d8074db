#pragma once
// The player's physical step: friction, gravity and the held direction, then
// a sweep of the box against the boundary layer, horizontally and then
// vertically, ramps, and keeping the bear inside the map. Also the collision
// toolkit every mover shares (the player, the bears, the ramps, the particles):
// pixel and cell conversions and the snaps that put a body against a cell.
#include <cstdint>

#include "map/tiles.h"

// Positions are floats; cells are looked up at whole pixels truncated toward
// zero. Values beyond the int range (a bear placed at an absurd position by a
// hand-written level) are held at a billion pixels, far outside any map,
// instead of overflowing.
inline int to_px(float v) {
    constexpr float limit = 1.0e9f;
    if (!(v > -limit)) return v != v ? 0 : -1000000000;  // NaN reads as 0
    if (v > limit) return 1000000000;
    return static_cast<int>(v);
}

// Boundary code of the cell holding the pixel (x, y), both truncated.
inline int32_t code_at(float x, float y) { return boundary_at(to_px(x), to_px(y)); }

// Cell of a pixel (plain division, as every mover has always done it) and a
// cell's first pixel.
inline int px_to_cell(int px) { return px / TILE_SIZE; }
inline int cell_to_px(int cell) { return cell * TILE_SIZE; }

// A snap looks this far back along the axis for the cell edge it settles on,
// so a body that sank a few pixels into a cell is put back in front of it.
constexpr int SNAP_REACH = 8;

// Moving forward along an axis (down, or right), a body `extent` pixels long
// ends with its far edge on the last pixel before the cell boundary it reached.
inline int snap_before_cell(float pos, int extent) {
    return TILE_SIZE * ((to_px(pos + SNAP_REACH) + extent + 1) / TILE_SIZE) - extent - 1;
}
// Moving backward (up, or left), a body starts on the first pixel after the
// cell boundary it reached.
inline int snap_after_cell(float pos) { return TILE_SIZE * ((to_px(pos - SNAP_REACH) - 1) / TILE_SIZE + 1); }

// Feet on the top of the cell below: returns the body's new top.
inline int snap_onto_cell_top(float y, int height) { return snap_before_cell(y, height); }
// Head under the cell above: returns the body's new top.
inline int snap_under_cell(float y) { return snap_after_cell(y); }
// Beside a wall cell: moving right the body's new left edge, with its right
// edge against the wall; moving left its new left edge against the wall.
inline int snap_beside_cell_on_left(float x, int width) { return snap_before_cell(x, width); }
inline int snap_beside_cell_on_right(float x) { return snap_after_cell(x); }

// Results of the horizontal sweep.
constexpr int HIT_NONE = 0;
constexpr int HIT_WALL_RIGHT = 1;
constexpr int HIT_WALL_LEFT = 2;
// Results of the vertical sweep.
constexpr int HIT_LANDED = 1;
constexpr int HIT_CEILING = 2;
constexpr int HIT_LADDER_TOP = 3;

constexpr float GRAVITY = 0.15f;
constexpr float FALL_SPEED_LIMIT = 6.0f;

// One tick of the player's motion.
void update_player();

// Landing on a trigger cell lights that trigger (its number: the code less
// TRIGGER_BASE), in the middle of the landing, before the feet settle. Set by
// link_game_to_platform (game/platform_links.h); null lights nothing.
extern void (*trigger_landed_on)(int number);

// Sweeps against walls where the box would be after this tick's x move.
int collide_x();
// Sweeps against floors and ceilings where the box would be after this tick's y move.
int collide_y();
// A landing surface lies right under the feet.
bool ground_below();
// The bear never leaves the map sideways.
void keep_inside_map();
