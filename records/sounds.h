#pragma once
// The sound effects. Each plays its catalogue sample once (no loop) with its
// own volume, pan and frequency, and does nothing when the sample is absent.
// Every volume is scaled by the player's effects volume (settings.sfx_volume).
#include <allegro.h>

void pop_sound();     // menu move, shot, switch lever
void reveal_sound();  // a door opens by its solution
void pause_sound();
void unpause_sound();
void heart_sound();       // a heart is picked up
void silver_key_sound();  // a silver key is picked up
void gun_sound();         // the gun is picked up
void turbo_jump_sound();  // the turbo jump is picked up
void shoes_sound();       // the running shoes are picked up
void one_up_sound();
void key_sound();      // gold key collected or used
void use_key_sound();  // a key orbit or door reveal ends
void coin_sound();     // a jewel is counted
void door_locked_sound();
void door_open_sound();
void jump_sound();       // the player leaves the ground (or a ladder) with a jump
void hurt_sound();       // a bear hurts the player (once per hit, not per tick of contact)
void death_sound();      // the player's health ran out
void finish_sound();     // the goal is reached
void menu_move_sound();  // a menu selection moves
// A bullet bounces at screen x: pan 0 at the left edge, 255 at the right.
void bounce_sound(float x);
// A block shard bounces: one of the ten rock samples, never one of the last two.
void rock_sound(int volume, int pan, int frequency);
// A bear dies: one of the splat samples, never one of the last two played
// (with two splats they alternate; with one, that one; with none, silence).
void splat_sound();

// Memory of the last random choices.
extern int rock_pick_newer;   // 1 at start
extern int rock_pick_older;   // 0 at start
extern int splat_pick_newer;  // 0 at start
extern int splat_pick_older;  // 0 at start
extern int splat_last_pick;   // the splat played by the previous call (0 at start)

// The choices alone (they update the memory), for the operations and tests.
int choose_rock();   // 1..10
int choose_splat();  // index into splat_samples, -1 when the list is empty

// Resets the choice memory to its start values.
void reset_sound_memory();

// The last sample any operation asked to play (for tests and run logs).
struct PlayedSample {
    SAMPLE* sample = nullptr;
    const char* name = "";  // the operation that played it: "jump", "splat", ...
    int volume = 0;
    int pan = 0;
    int frequency = 0;
    int count = 0;  // plays so far
};
extern PlayedSample last_played;
