#pragma once
// Test play from the editor: F5 plays the level as edited from the cell
// under the mouse; ESC or F5 returns to the editor with the map, the level's
// records, the camera and the undo history exactly as they were.

// Whether a test play is running.
bool test_play_active();

// F5 and ESC, read once per tick (the tick's debug keys call it). Starts a
// test play from the editor, or ends one.
void test_play_keys();

// Ends a running test play at once (a new level, shutdown); nothing otherwise.
void end_test_play();
