#pragma once
// F12: the picture the player sees, at the scale it is shown, saved as a new
// numbered PNG in "$XDG_DATA_HOME/pawbrawl/screenshots/" (never over an
// earlier one); the message line names the file.
#include <cstdint>
#include <string>

std::string screenshot_folder();

// Saves the visible picture as the next free "pawbrawl-NNNN.png"; returns
// its path, or empty (with a message) when it could not be written.
std::string save_screenshot();

// Polled with the key's state every pass: one picture per press.
void screenshot_key(bool down);
extern bool screenshot_key_held;

// How a screenshot tells the player where it went (or why not), in a packed
// colour: the game's message line. Set by link_game_to_platform
// (game/platform_links.h); null says nothing.
extern void (*screenshot_notice)(const std::string& text, int32_t colour);
