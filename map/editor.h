#pragma once
// The in-game map editor: paints boundary codes into the map in play with
// the mouse while the game runs, shows every cell's code, saves with F4.
#include <allegro.h>

// Number shown in the editor panel for the layer being edited (boundaries).
constexpr int EDIT_TARGET_BOUNDARIES = 9996;

struct MapEditor {
    int selected_code = 0;
    bool plus_armed = true;  // keypad plus was released since it last stepped
    bool minus_armed = true;
    bool save_armed = true;  // F4 was released since it last saved
};

extern MapEditor editor;

// One tick of the editor (the tick calls it while edit_mode is on).
void update_editor();

// The editor's drawing over the frame (not on the title screen).
void draw_editor();

// The picture of boundary `code` in the 16 x 16 cell whose top-left is (a, b).
void draw_code_glyph(BITMAP* bmp, int a, int b, int code, int colour);

// Shared by the editor and the debug overlay: the mouse read-out and cross,
// the code overlay over every cell in use, then the ramp overlay.
void draw_mouse_readout();
void draw_code_overlay();
// The ramps of the current map: red line, white point boxes and numbers.
void draw_ramp_overlay();

// The cell under the mouse, through the camera.
int mouse_cell_x();
int mouse_cell_y();
