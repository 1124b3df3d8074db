#pragma once
// The in-game map editor, over the map in play while the game runs. A bar of
// modes across the top: Boundaries paints boundary codes with the mouse and
// shows every cell's code (keypad plus and minus choose the code), Tiles
// paints the three picture layers from a palette, Objects places bears,
// items, doors, switches, triggers, the spawn and the goal, Ramps and Zones
// are dragged over the map. Every change can be undone
// (CONTROL+Z) and redone (CONTROL+Y); F4 or CONTROL+S saves, H shows the
// current mode's keys.
#include <allegro.h>

#include <string>
#include <vector>

#include "level/level_check.h"

#include "map/editor_drags.h"
#include "map/editor_history.h"
#include "map/editor_modes.h"
#include "map/editor_objects.h"
#include "map/editor_palette.h"

// Number shown in the editor panel for the layer being edited (boundaries).
constexpr int EDIT_TARGET_BOUNDARIES = 9996;

struct MapEditor {
    int selected_code = 0;
    bool plus_armed = true;  // keypad plus was released since it last stepped
    bool minus_armed = true;
    bool save_armed = true;  // F4 was released since it last saved
    bool control_save_armed = true;
    bool undo_armed = true;
    bool redo_armed = true;
    bool help_armed = true;
    bool help_shown = false;
    ModeSwitch modes;
    TilePalette palette;
    ObjectTool objects;
    DragTool ramps;
    DragTool zones;
    EditorHistory history;
    uint32_t history_generation = 0;  // the map the history's steps belong to
    // The status line: the last thing done, shown for a while, else the
    // mode's own line.
    std::string status;
    int status_ticks = 0;
    // The checker's findings on cells of the map in view, found again after
    // every change (checked_revision: the history's revision they are for).
    std::vector<LevelFinding> findings;
    // Everything else the checker finds: on other maps, on a whole map or
    // the whole level. Counted in the status line, told when the mouse is
    // over the count.
    std::vector<LevelFinding> other_findings;
    uint64_t checked_revision = UINT64_MAX;
    uint32_t checked_generation = 0;
    // Saving a level the checker finds problems in asks first: Y saves,
    // N or ESC keeps editing (a click on the answers too).
    bool save_question = false;
    bool yes_armed = true;
    bool no_armed = true;
    bool escape_armed = true;
};

// The question asked before saving a level with problems.
std::string save_question_text();
// The answers' buttons in the question's box (screen rectangles).
struct EditorButton {
    int x, y, w, h;
};
constexpr EditorButton SAVE_YES_BUTTON = {100, 128, 50, 14};
constexpr EditorButton SAVE_NO_BUTTON = {170, 128, 50, 14};
// The problem count at the right of the status line.
constexpr int PROBLEM_COUNT_W = 60;

// Runs the level checker over the level in play and keeps its findings on
// cells of the map in view.
void check_map_in_view();

// How long a message stays in the status line (ticks).
constexpr int EDITOR_STATUS_TICKS = 300;
// Puts a message in the status line.
void editor_say(const std::string& text);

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
