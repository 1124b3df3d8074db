#pragma once
// The editor's modes and the bar across the top of the screen that shows and
// switches them: each mode has a button in the bar and a key of its own, and
// TAB steps to the next mode.
#include <allegro.h>

enum EditorMode : int {
    EDITOR_MODE_BOUNDARIES = 0,  // boundary codes, painted as the first editor did
    EDITOR_MODE_TILES,           // the three picture layers
    EDITOR_MODE_OBJECTS,         // bears, items, doors, levers, triggers, spawn, goal
    EDITOR_MODE_RAMPS,           // drag from a ramp's bottom cell to its top cell
    EDITOR_MODE_ZONES,           // drag a camera zone's rectangle
    EDITOR_MODE_COUNT
};

struct EditorModeInfo {
    EditorMode mode;
    const char* label;  // the button's text in the bar
    int key;            // the key that switches straight to the mode
};
extern const EditorModeInfo EDITOR_MODES[EDITOR_MODE_COUNT];

// The bar's buttons, left to right from the screen's top-left corner; the
// mouse read-out keeps the top-right corner.
struct ModesBarLayout {
    int x;
    int y;
    int button_w;
    int h;
};
constexpr ModesBarLayout MODES_BAR = {0, 0, 42, 11};

struct ModeSwitch {
    EditorMode mode = EDITOR_MODE_BOUNDARIES;
    bool key_armed[EDITOR_MODE_COUNT] = {true, true, true, true, true};
    bool tab_armed = true;
    bool click_armed = true;  // the left button was let go since it last clicked a button
};

// The mode whose button holds screen point (x, y), or -1 when none does.
int mode_button_at(int x, int y);
// Is screen point (x, y) on the bar (so no click there reaches the map)?
bool on_modes_bar(int x, int y);

// Reads the mode keys, TAB and a click on the bar; true when the mode changed.
bool update_mode_switch(ModeSwitch& modes);

void draw_modes_bar(BITMAP* bmp, EditorMode current);
