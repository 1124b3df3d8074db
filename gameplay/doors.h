#pragma once
// Doors in play: entering them with up, gold and silver keys, exit-only and
// secret doors, and the markers that say where each door stands and which
// picture it shows.
#include <vector>

// Where a door stands (its first cell found) and the picture it shows.
struct DoorMarker {
    int x = -1;
    int y = -1;
    int type = 0;
    int map = -1;
    int number = 0;
    bool placed = false;
};
extern std::vector<DoorMarker> door_markers;

// A new run: no markers.
void clear_door_markers();
// Level start: one unplaced marker per door of the level, in list order.
void build_door_markers();
// Level start and every map change: the first cell of each door number on
// the map in play places that door's marker (already placed ones stay).
void place_door_markers();
// Copies every door's type into the markers with its number.
void refresh_door_markers();
// Once per tick in play, with the boundary code under the player's centre.
void try_door(int code);
// How an open door is passed: the game's map change, given the door's cell
// code (800000 + door number). Set by link_game_to_platform
// (game/platform_links.h); null passes nowhere.
extern int (*door_passage)(int code);
// The doors of the map in play.
void draw_doors();
