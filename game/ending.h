#pragma once
// The ending screen, shown once after the results of the last level of the
// world: the campaign's totals and the credit, until a button is pressed;
// then the game goes back to the title.
#include <string>
#include <vector>

#include "game/results.h"

// The lines of totals the ending shows, top to bottom.
std::vector<ResultLine> ending_lines();

// The credit under the totals.
extern const char* const ENDING_CREDIT;
// The prompt the ending waits on (also what headless runs print).
extern const char* const ENDING_PROMPT;

// Draws the ending on draw_buffer.
void draw_ending();

// Draws and presents the ending, waits for a button, then goes back to the title.
void show_ending();

// True when the level in play is the last of the world's list.
bool on_last_level();
