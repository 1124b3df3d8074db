#pragma once
// A level opened to be made: `pawbrawl --edit NAME` and the title's "Make a
// level" open the player's level NAME in the editor, or make it new in a
// look the player chooses. The editor's going from map to map is done here
// too, where maps are entered.
#include <string>

#include "level/level_looks.h"

// Opens level `file_name` (from level_file_for_making, game/level_maker.h)
// in the editor when there is one; otherwise the look chooser opens for a
// new level of that name. False, with the reason, when the level is there
// but cannot be read.
bool open_level_for_making(const std::string& file_name, std::string& problem);

// Makes a new level `file_name` of `look` (one ground-floor map) in the
// player's level folder and opens it in the editor.
bool make_new_level(const std::string& file_name, LevelLook look, std::string& problem);

// The editor's going to another map of the level (its hook).
bool go_to_map_for_editing(int number);

// Sets the editor's, the writer's and the "Make a level" screen's hooks
// (called once at start-up).
void link_editor_to_game();
