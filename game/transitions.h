#pragma once
// Entering a map of the level and moving the player through a door.
#include <string>

// Reads map `number` from the level file into the map in play, puts the player
// at its spawn point and gives the camera the map's settings. 1 when the file
// cannot be opened, otherwise 0.
int enter_map(int number, const std::string& level_path);

// Moves the player through the door whose cell carries `code` (800000 + door
// number). 0 on success; 1 on any failure, with the player and map unchanged.
int go_through_door(int code);
