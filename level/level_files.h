#pragma once
// Where level files are read from and saved to. The player's own folder
// "$XDG_DATA_HOME/pawbrawl/levels and maps/" comes first, then the game's
// "levels and maps/"; an edited level is saved where it was found, or into
// the player's folder when the game is installed (never below its prefix)
// or its folder cannot be written. With no usable home folder there is no
// player's folder: levels come from the game alone. Every name goes through the one path rule first, so a name from a
// world, a save or the command line never leads outside these folders. The
// returned paths go to the readers and the writer as they are (absolute, or
// relative to the game's data folder).
#include <string>

#include "support/safe_path.h"

// The game's own level folder, relative to its data folder.
constexpr const char* LEVEL_FOLDER = "levels and maps/";

// The game runs from an installed prefix (its data found in
// PREFIX/share/pawbrawl, away from the executable), not from its build
// folder. An installed game never writes below its prefix, whatever the
// permissions say.
bool running_installed();

// Ends with '/'; empty when the player has no usable folder.
std::string player_level_folder();
// The file to read level `name` from, or the reason the name is refused.
SafePath level_read_path(const std::string& name);
// The title of level `name` as its file gives it, read quietly (no box):
// empty when the file cannot be read. Lists of levels show it.
std::string level_file_title(const std::string& name);

// The file to save level `name` to (the player's folder is made when
// needed), or the reason the name is refused.
SafePath level_save_path(const std::string& name);
