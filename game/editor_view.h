#pragma once
// The editor over a level being made (--edit, or the title's "Make a
// level"): while it is open the world waits (no bear or enemy moves) and
// the arrow keys, or the mouse at the screen's edge, move the view.

// Whether the world waits for the editor this tick (a level being made,
// the editor open, no test play running).
bool world_waits_for_editor();
// While the world waits: the view moves with the arrows (CONTROL with an
// arrow resizes the map instead) and with the mouse at an edge.
void move_editor_view();

// How fast the view moves, in pixels a tick, and how near the screen's edge
// the mouse moves it.
constexpr int EDITOR_VIEW_SPEED = 4;
constexpr int EDITOR_VIEW_EDGE = 2;
