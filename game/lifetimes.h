#pragma once
// The two lifetimes of the game's records and the one reset of each. A run
// lasts from start-up to shutdown, a level from one load_level to the next.
// Start-up, load_level and the tests' fixtures all reset through these, so a
// record that joins a lifetime is reset in one place.

// Every record of the game at its first value, as at start-up: the status,
// the campaign totals, the slot in play and its last finish, the player and
// its picture, the camera and the view, the level and the map in play, the
// world, every effect list, the door markers, the triggers, the level clock
// and what the sounds remember. The player's settings, the input and the
// loaded files belong to the program, not to a run.
void reset_run();

// A level begins (load_level, once its file has been read): the level's
// counters, countdowns and clock from 0 and the state Intro, the blood and
// splat marks gone, the camera without limits. What the new level brings
// is built after this: its first map is entered (which empties the map's
// own effects), the doors, triggers and the player are set from it.
void reset_level();
