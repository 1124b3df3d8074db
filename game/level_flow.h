#pragma once
// Loading and restarting levels, going back to the title, and the bottom
// message line.
#include <cstdint>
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

// Reloads the resource catalogue (which reloads the world and the title
// level) and goes back to the Title state.
void exit_to_title();

// Packs a colour as message_colour holds it: (r << 16) | (g << 8) | b.
constexpr int32_t pack_rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// The bottom message line: shows `text` in `colour` (packed with pack_rgb)
// for 300 ticks of message_timer.
void show_message(const std::string& text, int32_t colour);
