#pragma once
// The controls card: what every key does, with the keys and joystick
// buttons as they are set in Options, one line on the joystick, and "press
// any key". The start-up screen is this card, and the pause menu's
// "Controls" entry shows it over the game.
#include <allegro.h>

#include <string>
#include <vector>

struct ControlsLine {
    std::string what;  // what the action does, for a new player
    std::string keys;  // its keys on the keyboard
    std::string pad;   // its joystick button or stick, "-" for none
};

// The card's lines, top to bottom, from the settings in force.
std::vector<ControlsLine> controls_lines();
// The one line on the joystick: found (with its buttons) or not, said
// plainly, as no joystick is no fault.
std::string joystick_state_text();

extern const char* const CONTROLS_HEADING;
extern const char* const CONTROLS_PROMPT;

// Draws the whole card on `target` (320 x 240), over what is there.
void draw_controls_card(BITMAP* target);
