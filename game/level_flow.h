#pragma once
// Loading and restarting levels, going back to the title, and the bottom
// message line.
#include <cstdint>
#include <string>

// Loads "levels and maps/" + name and prepares it for play; returns 0 when
// done, non-zero when the level file cannot be read. The state is Intro
// afterwards either way.
int load_level(const std::string& name);

// load_level of the level being played.
int restart_level();

// Reloads the resource catalogue (which reloads the world and the title
// level) and goes back to the Title state.
void exit_to_title();

// Packs a colour as message_colour holds it: (r << 16) | (g << 8) | b.
constexpr int32_t pack_rgb(int r, int g, int b) { return (r << 16) | (g << 8) | b; }

// The bottom message line: shows `text` in `colour` (packed with pack_rgb)
// for 300 ticks of message_timer.
void show_message(const std::string& text, int32_t colour);
