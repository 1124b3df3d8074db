#pragma once
// One logic tick: decides from the game state which parts of the world
// advance and in which order. The order matters: effects that freeze the
// world run first, then keys, doors, items, the player's controls, bullets
// and stomps, banners, the player's physics, the enemies, and the camera last
// (drawing reads the camera the tick left behind).

// Runs one logic tick. Called by the main loop and once at the end of every
// level load.
void run_tick();

// The steps of a tick after the title's menus (the pause key on). A level
// started from a menu is loaded inside a tick whose remaining steps then run
// on the new level; a replay of such a run runs them once after its load.
void run_tick_after_menus();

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
