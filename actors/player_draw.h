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
