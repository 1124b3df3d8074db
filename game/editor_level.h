#pragma once
// A level opened to be made: `pawbrawl --edit NAME` and the title's "Make a
// level" open the player's level NAME in the editor, or make it new in a
// look the player chooses. While the editor is open on such a level the
// world waits (no bear or enemy moves) and the arrow keys, or the mouse at
// the screen's edge, move the view. The editor's going from map to map is
// done here too, where maps are entered.
#include <string>

#include "level/level_looks.h"

// The file name a level to be made is kept under: NAME with ".lv2" added
// when it has no such ending. Empty, with the reason for the player in
// `problem`, for a name that is not a bare file name (a folder in it, "..",
// control characters, too long).
std::string level_file_for_making(const std::string& name, std::string& problem);

// Opens level `file_name` (from level_file_for_making) in the editor when
// there is one; otherwise the look chooser opens for a new level of that
// name. False, with the reason, when the level is there but cannot be read.
bool open_level_for_making(const std::string& file_name, std::string& problem);

// Makes a new level `file_name` of `look` (one ground-floor map) in the
// player's level folder and opens it in the editor.
bool make_new_level(const std::string& file_name, LevelLook look, std::string& problem);

// Whether the world waits for the editor this tick (a level being made,
// the editor open, no test play running).
bool world_waits_for_editor();
// While the world waits: the view moves with the arrows (CONTROL with an
// arrow resizes the map instead) and with the mouse at an edge.
void move_editor_view();

// The editor's going to another map of the level (its hook).
bool go_to_map_for_editing(int number);

// Sets the editor's and the writer's hooks (called once at start-up).
void link_editor_to_game();

// How fast the view moves, in pixels a tick, and how near the screen's edge
// the mouse moves it.
constexpr int EDITOR_VIEW_SPEED = 4;
constexpr int EDITOR_VIEW_EDGE = 2;
