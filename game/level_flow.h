#pragma once
// Loading and restarting levels, playing the world's levels in turn and
// going back to the title.
#include <string>

// Loads "levels and maps/" + name and prepares it for play (state Intro);
// returns 0 when done. The loaded file becomes current_level_name and the
// world's current_level_index follows it (-1 for a level the world does not
// list, so finishing it goes on to the first world level). Non-zero when the
// level file cannot be read: an error box names it and nothing in play changes.
int load_level(const std::string& name);

// load_level of the level being played; when its file cannot be read any
// more, back to the title (returns non-zero).
int restart_level();

// After the bear died: restart_level, unless the level killed the bear
// DEATHS_BEFORE_GIVING_UP times in a row in its intro, before the player's
// input could reach it. Such a level cannot be played: a message says so and
// the game goes back to the title, or ends (exit status 2) when the level was
// named on the command line. Non-zero when the level was not restarted.
constexpr int32_t DEATHS_BEFORE_GIVING_UP = 3;
int restart_after_death();

// Back to the title, and the game's start: every picture, sound and the font
// loaded anew (the map's sparkles, which point at the old pictures, go
// first), the HUD slides in again, the music, the world and the title level
// are loaded and the state is Title.
void exit_to_title();

// Everything exit_to_title loaded and the tile set of the map in play
// released (shutdown). Safe to call twice.
void free_loaded_files();

// Plays the first level of the world.
int start_world();
// Plays the next level of the world; after the last one the last is played
// again, and after a level the world does not list (index -1) the first one.
int next_level();
// Starts the level at the world's current_level_index: 0 started, 1 index out
// of range, 2 the list is empty, 3 the level file cannot be read or its name
// leads outside the level folder (message; current_level_index and the level
// in play are then left as they were).
int load_current_level();
