#pragma once
// The player's physical step: friction, gravity and the held direction, then
// a sweep of the box against the boundary layer, horizontally and then
// vertically, ramps, and keeping the bear inside the map.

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

// Sweeps against walls where the box would be after this tick's x move.
int collide_x();
// Sweeps against floors and ceilings where the box would be after this tick's y move.
int collide_y();
// A landing surface lies right under the feet.
bool ground_below();
// The bear never leaves the map sideways.
void keep_inside_map();
