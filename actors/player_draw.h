#pragma once
// The bear's pictures: which one the motion state shows, and drawing it
// (mirrored when facing left, blinking while protected after a hit).
#include <allegro.h>

enum class BearPicture {
    walk_a,  // also the standing picture
    walk_b,
    walk_c,  // the same file as walk_a, a separate step of the cycle
    walk_d,
    duck,
    in_air,
    climb_1,
    climb_2,
};

// The picture shown now.
extern BearPicture player_image;

// The catalogue bitmap of a picture (may be null when its file is missing).
BITMAP* bear_bitmap(BearPicture picture);

// Once per tick, after the physical step.
void animate_player();
// Once per frame, onto draw_buffer.
void draw_player();
// Debug mode: box, facing arrow and marker pixels.
void draw_player_debug();

// How strongly a ghost bear is drawn over the world (0-256: about half).
constexpr int GHOST_STRENGTH = 128;
// A bear picture drawn half see-through onto draw_buffer, its box's corner
// at (x, y) of the world, mirrored when facing left: the ghost of a best run.
void draw_see_through_bear(BearPicture picture, int x, int y, bool facing_right);
// Frees the mirrored pictures the see-through drawing keeps (safe to call twice).
void free_see_through_pictures();
