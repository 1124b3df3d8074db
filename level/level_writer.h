#pragma once
// Saves the level in play with all its maps back to a level file: the map in
// play from memory with its edits, every other map read from the level file.
#include <string>

// The output path is relative to the program's folder. 0 written, 1 when it
// cannot be written (error box "unable to save map: " and the system's
// reason, with the path; the old file is kept).
int write_level(const std::string& path);

// The whole file as text: the level-wide part and every map. False when the
// text could not be built.
bool format_level(std::string& out);
