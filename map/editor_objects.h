#pragma once
// The Objects mode: places, moves and deletes what a level puts on a map:
// bears of each kind, items of each kind, doors (with their type and the map
// they lead to), the arrival point of a door, switch levers and switch
// blocks, triggers (each with its number), the player's spawn and the goal.
// A row of the kinds stands where the Tiles mode has its palette.
#include <allegro.h>

#include <cstdint>
#include <string>

#include "map/editor_history.h"

enum ObjectKind : int {
    OBJECT_BEAR = 0,
    OBJECT_ITEM,
    OBJECT_DOOR,
    OBJECT_ARRIVAL,
    OBJECT_LEVER,
    OBJECT_SWITCH_BLOCK,
    OBJECT_TRIGGER,
    OBJECT_SPAWN,
    OBJECT_GOAL,
    OBJECT_KIND_COUNT
};

struct ObjectKindInfo {
    ObjectKind kind;
    const char* label;  // in the kinds row
    bool numbered;      // N chooses its number
};
extern const ObjectKindInfo OBJECT_KINDS[OBJECT_KIND_COUNT];

// The most a door, lever, switch block or trigger number can be.
constexpr int OBJECT_NUMBER_LAST = 9998;

struct ObjectTool {
    ObjectKind kind = OBJECT_BEAR;
    int bear = 0;                 // position in the bear kinds table
    int item = 1;                 // item kind, 1 to 11
    int32_t door_type = DOOR_NORMAL;
    int number = 1;               // of a door, arrival, lever, switch block or trigger
    int target_map = 0;           // where a placed door leads (0: this map)
    // A drag of an object: what is moved and where it was grabbed.
    bool dragging = false;
    RecordList drag_list = LIST_ENEMIES;
    int drag_index = -1;
    int grab_dx = 0;
    int grab_dy = 0;
    bool press_armed = true;  // the left button was let go since it last placed
    bool erase_armed = true;
    bool plus_armed = true;
    bool minus_armed = true;
    bool variant_up_armed = true;
    bool variant_down_armed = true;
    bool number_armed = true;
    bool target_armed = true;
    bool click_armed = true;
};

// The keys and the mouse of the Objects mode, one tick. `over_map` is false
// while the mouse is on one of the editor's bars. Messages go to `say`.
void update_objects(ObjectTool& tool, EditorHistory& history, int buttons, bool over_map, void (*say)(const std::string&));

// Where the kinds row stands and a click on it.
bool on_object_row(int x, int y);

// The objects of the map in view, marked over the map, and the kinds row.
void draw_objects(BITMAP* bmp, const ObjectTool& tool);

// One line on the tool: "Door 3, locked, to map 2".
std::string object_tool_text(const ObjectTool& tool);
