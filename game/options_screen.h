#pragma once
// The options screen over the title: window or full screen, the scale, the
// effects and music volumes (a sample plays on every change), the key and
// joystick button of each of the eight actions (given by pressing them), the
// Assists page, whether a trial shows the best run's ghost, and "restore defaults" (which leaves the assists as they
// are: they have their own page). Every change applies at once and is saved
// atomically.
#include <string>

// Rows top to bottom.
enum OptionsRow : int {
    OPTIONS_DISPLAY = 1,
    OPTIONS_SCALE,
    OPTIONS_EFFECTS,
    OPTIONS_MUSIC,
    OPTIONS_FIRST_ACTION,  // the eight actions follow in on-screen order
    OPTIONS_ASSISTS = OPTIONS_FIRST_ACTION + 8,  // opens the Assists page
    OPTIONS_GHOSTS,                              // a trial races the best run's ghost, or not
    OPTIONS_DEFAULTS,
    OPTIONS_BACK,
};
constexpr int OPTIONS_ROWS = OPTIONS_BACK;

// Title entry 3.
void open_options_screen();
// Title state, instead of the title menu, while the screen is up.
void options_screen_step();
// On draw_buffer, over the title level.
void draw_options_screen();

// The action of a row (index into settings.keys / latch_bindings), -1 for
// other rows. On screen they read left, right, up, down, jump, run/fire,
// pause, confirm.
int options_row_action(int row);
const char* action_label(int action);

// The value a row shows ("x4", "SPACE  /  button 2"), empty for none.
std::string options_value_text(int row);

// Whether the options screen waits for a key or button for an action row.
bool options_capturing();

// Gives `action` the key `key` when nothing else uses it; otherwise leaves
// the settings alone and returns the reason for the player.
bool bind_action_key(int action, int key, std::string* refusal);
bool bind_action_button(int action, int button, std::string* refusal);

// The effects and music volumes move in steps of this much (0-255).
constexpr int VOLUME_STEP = 16;
