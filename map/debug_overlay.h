#pragma once
// The debug overlay (F1): camera and player positions, the level's title,
// time limit and doors, the bear count, ground and ramp state, the camera's
// limits, the mouse read-out and the code overlay.

// Drawn each frame while debug_mode is on, except on the title screen.
void draw_debug_overlay();
