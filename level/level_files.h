#pragma once
// Where level files are read from and saved to. The player's own folder
// "$XDG_DATA_HOME/pawbrawl/levels and maps/" comes first, then the game's
// "levels and maps/"; an edited level is saved where it was found, or into
// the player's folder when the game's folder cannot be written (an installed
// game). The returned paths go to the readers and the writer as they are
// (absolute, or relative to the game's data folder).
#include <string>

std::string player_level_folder();
// The file to read level `name` from.
std::string level_read_path(const std::string& name);
// The file to save level `name` to (the player's folder is made when needed).
std::string level_save_path(const std::string& name);
