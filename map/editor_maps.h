#pragma once
// The maps of the level being edited. The editor works on the map in view;
// the level's other maps it has changed (or added) are kept here, whole, so
// that going from map to map keeps every edit until the level is saved, and
// the saving, the checker, test play and the doors all see them.
//
// Keys, in every mode: F7 and F8 go to the previous and next map, F9 adds a
// map (in the look of the map in view) and goes to it, CONTROL with an arrow
// makes the map one column or row larger or smaller at the right or the
// bottom, and with SHIFT too at the left or the top. Held, the arrow repeats;
// the whole resize is then one step to undo.
#include <cstdint>
#include <string>

#include "level/map.h"

// The map kept for map `number` of the level in play, or nullptr when the
// level's file has it as it is (or there is none).
const Map* held_map(int number);
// Keeps a copy of `m` (without its background pictures) as map `number`.
void hold_map(int number, const Map& m);
// Forgets every kept map (another level is edited).
void forget_held_maps();

// Adds a ground-floor map at the end of the level in play, in the look of
// map `like_map`: kept here, the level's map count raised. Returns its
// number, or 0 when the level has as many maps as it may.
int add_held_map(int like_map);
// Takes the last map away again (its number must not be the map in view).
void remove_last_held_map();

// Goes to map `number` of the level (the map in view is kept first). Set by
// the game above, which enters maps; false when it cannot.
extern bool (*editor_go_to_map)(int number);

// Resizes the map in view by whole columns and rows: `left`, `right`, `top`
// and `bottom` cells added (negative: taken away) at each side. Recorded as
// one step when `record` is set; what falls off is said in the status line.
// False (and the status says why) when the new size is out of range.
bool resize_map_in_view(int left, int right, int top, int bottom);

// The map keys, read once per editor tick.
void update_map_keys();

// "Map 2 of 3, 40 x 15": for the status line.
std::string map_in_view_text();

// Repeats of a held resize key: the first after this many ticks, then one
// every MAP_KEY_REPEAT_TICKS.
constexpr int MAP_KEY_REPEAT_DELAY = 24;
constexpr int MAP_KEY_REPEAT_TICKS = 3;
