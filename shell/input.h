#pragma once
// Input latches and the one place the game reads keys and the mouse.
// Always read keys with key_down() and the mouse with mouse_*(): scripted
// runs and tests stand in for the real devices there.
#include <cstdint>

struct InputLatches {
    uint8_t pause = 0;
    uint8_t run = 0;
    uint8_t confirm = 0;
    uint8_t jump = 0;
    uint8_t up = 0;
    uint8_t down = 0;
    uint8_t left = 0;
    uint8_t right = 0;
};

extern InputLatches latches;

// Sets latches from the keyboard, joystick and script; never clears them.
void poll_input();
// Clears all eight latches at once (after each tick).
void clear_latches();

// Is the Allegro key (KEY_*) down right now (real keyboard or script)?
bool key_down(int allegro_key);
// Either shift key held.
bool shift_held();

int mouse_pos_x();
int mouse_pos_y();
// Allegro mouse_b bits: 1 left, 2 right.
int mouse_buttons();
