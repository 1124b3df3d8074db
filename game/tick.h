#pragma once
// One logic tick: decides from the game state which parts of the world
// advance and in which order. The order matters: effects that freeze the
// world run first, then keys, doors, items, the player's controls, bullets
// and stomps, banners, the player's physics, the enemies, and the camera last
// (drawing reads the camera the tick left behind).

// Runs one logic tick. Called by the main loop and once at the end of every
// level load.
void run_tick();

// The intro step: counts the intro and the go banner down and starts play
// (clock back to 0) when the intro runs out. Runs in every state but Paused.
void intro_step();

// The boundary code of the cell under the player's centre point.
int player_centre_code();

// True when the exit code (100) lies under any corner of the player's box or
// under its centre.
bool player_touches_exit();

// Number of enemies of the level (entries of its enemy list).
int level_enemy_count();
