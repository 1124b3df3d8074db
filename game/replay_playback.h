#pragma once
// Starting a recorded run in the real game: its level loaded as the run
// loaded it, with the run's seed, assists and start values.

// Loads the level of the replay being played back as the run did (and, for
// a run started from a menu, the rest of that menu's tick); the start values
// of lives, score and jewels, the seed and the assists are the run's.
// 0 started.
int start_replay_level();

// After every tick of the main loop: starts a watch the level list asked
// for, and ends a watch at the run's finish (once the finish countdown has
// run) or on a fresh press of any key, back on the level list.
void watch_step();
