#pragma once
// The title menu (over the title level, with the attract-mode bear) and the
// pause menu (over the frozen game). Both share menu_selection and one set of
// re-arm flags in GameStatus, so a held key acts once.
#include <cstdint>
#include <string>

constexpr int TITLE_MENU_ENTRIES = 4;

// The pause menu's entries, top to bottom, each with what choosing it does.
enum class PauseAction { resume, controls, restart, exit_to_title, assists };
struct PauseEntry {
    const char* text;
    PauseAction action;
};
constexpr int PAUSE_MENU_ENTRIES = 5;
extern const PauseEntry PAUSE_MENU[PAUSE_MENU_ENTRIES];
// The entry number (from 1) of an action, 0 when the menu lacks it.
int pause_entry(PauseAction action);

// Title state, in this order each tick.
void title_menu_step();
void title_pulse_step();
void attract_step();

// The shared movement and choice of every menu: fresh presses of down and
// up move `menu_selection` (wrapping when `kind` is the menu in use); a fresh
// confirm or jump chooses, for the menu in use only.
void move_menu_selection(int32_t kind, int entries);
bool menu_chosen(int32_t kind);

// Paused state, each tick. "Controls" shows the controls card over the
// game (menu MENU_CONTROLS) until any key or button is pressed afresh.
void pause_menu_step();

// Drawing (on draw_buffer).
void draw_title_menu();
void draw_pause_menu();
void draw_version_text();

// "images/ops/loading.gif" straight onto the visible surface, then freed.
void show_loading_picture();

// The corner text of the title: "v" and the build's one version.
std::string version_text();
extern const char* const CREDIT_TEXT;
