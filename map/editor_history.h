#pragma once
// The editor's undo and redo. Every change the editor makes goes through
// here and is kept as a difference: the cells it changed with their old and
// new values, and the records (bears, items, doors, ramps, zones, the spawn)
// it added, removed or replaced. A whole map is never copied per step.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "level/level.h"
#include "level/map.h"

// The steps kept; the oldest is forgotten when a new one would pass this.
constexpr size_t EDITOR_HISTORY_STEPS = 256;
// ...or when the steps together would hold more than this many bytes (a
// resize of a 400 x 300 map keeps the map before and after, about 3.8 MB).
constexpr size_t EDITOR_HISTORY_BYTES = size_t{64} << 20;

enum CellField : uint8_t { FIELD_LAYER1 = 0, FIELD_LAYER2, FIELD_LAYER3, FIELD_BOUNDARY };

// One changed cell field in 12 bytes: the column, row and field packed in
// one word (9 + 9 + 2 bits), then the old and new values.
struct CellChange {
    uint32_t place;
    int32_t before;
    int32_t after;
};
constexpr int CELL_PLACE_BITS = 9;  // 400 columns and 300 rows each fit in 9 bits
constexpr uint32_t CELL_PLACE_MASK = (1u << CELL_PLACE_BITS) - 1;
constexpr uint32_t pack_cell_place(int x, int y, CellField field) {
    return static_cast<uint32_t>(x) | static_cast<uint32_t>(y) << CELL_PLACE_BITS |
           static_cast<uint32_t>(field) << (2 * CELL_PLACE_BITS);
}
constexpr int change_x(const CellChange& c) { return static_cast<int>(c.place & CELL_PLACE_MASK); }
constexpr int change_y(const CellChange& c) { return static_cast<int>(c.place >> CELL_PLACE_BITS & CELL_PLACE_MASK); }
constexpr CellField change_field(const CellChange& c) { return static_cast<CellField>(c.place >> (2 * CELL_PLACE_BITS)); }
static_assert(MAP_MAX_WIDTH <= (1 << CELL_PLACE_BITS) && MAP_MAX_HEIGHT <= (1 << CELL_PLACE_BITS));

// The lists of records a step can change, and the spawn point of the map.
// bears, items, doors and switches are the level's; ramps and zones the map's.
enum RecordList : uint8_t { LIST_ENEMIES = 0, LIST_ITEMS, LIST_DOORS, LIST_SWITCHES, LIST_RAMPS, LIST_ZONES, LIST_SPAWN };
struct SpawnPlace {
    int32_t x = 0;
    int32_t y = 0;
};
using RecordValue = std::variant<std::monostate, Enemy, PowerUp, Door, Switch, Ramp, CameraZone, SpawnPlace>;

// One record added (before empty), removed (after empty) or replaced, at
// its position in its list.
struct RecordChange {
    RecordList list;
    int32_t index;
    RecordValue before;
    RecordValue after;
};

// A whole map as a resize changes it: the cells in use, its size, start,
// camera, zones and ramps, and the level's bears, items and doors (a resize
// moves those on the map with their cells).
struct MapShape {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<Cell> cells;  // column by column, width x height
    int32_t spawn_x = 0, spawn_y = 0;
    int32_t camera_start_x = 0, camera_start_y = 0;
    float camera_max_x = -1, camera_max_y = -1, camera_min_x = -1, camera_min_y = -1;
    float camera_lock_x = -1, camera_lock_y = -1;
    std::vector<CameraZone> zones;
    std::vector<Ramp> ramps;
    std::vector<Enemy> enemies;
    std::vector<PowerUp> items;
    std::vector<Door> doors;
};
// The map in play and the level's records as a shape, and back.
std::shared_ptr<const MapShape> take_map_shape();
void put_map_shape(const MapShape& shape);
size_t map_shape_bytes(const MapShape& shape);

struct EditStep {
    std::string what;  // "paint tiles", "place a bear": named when undone or redone
    int32_t map_number = 0;  // the map of the level the step was made on
    std::vector<CellChange> cells;
    std::vector<RecordChange> records;
    // A resize: the map before and after (undone and redone whole).
    std::shared_ptr<const MapShape> shape_before;
    std::shared_ptr<const MapShape> shape_after;
    // A map added to the level (its number; 0 for other steps), in the
    // look of map `added_like`, from map `added_from`.
    int32_t added_map = 0;
    int32_t added_like = 0;
    int32_t added_from = 0;
};

// A step made on another map of the level is undone or redone there: the
// editor goes to that map first (editor_go_to_map, map/editor_maps.h).

struct EditorHistory {
    std::deque<EditStep> done;  // oldest first; the last may be open
    std::vector<EditStep> undone;
    bool open = false;  // a stroke is being recorded into done.back()
    uint64_t revision = 0;  // counts every change, undo and redo
};

// The value of one field of a cell.
int32_t cell_field(const Cell& cell, CellField field);

// Opens a step (a stroke of the mouse, a placed object); the changes up to
// end_step are undone together. An open step of another name is closed first.
void begin_step(EditorHistory& history, const std::string& what);
void end_step(EditorHistory& history);

// Sets one field of a cell of the map in play, recorded in the open step
// (one is opened when none is). Cells outside the 400 x 300 grid and values
// that change nothing are left alone; false then.
bool edit_cell(EditorHistory& history, int x, int y, CellField field, int32_t value);

// Adds `value` at `index` of its list (the end when index is past it),
// removes the record at `index`, or replaces it; recorded in the open step.
void insert_record(EditorHistory& history, RecordList list, int32_t index, const RecordValue& value);
void remove_record(EditorHistory& history, RecordList list, int32_t index);
void replace_record(EditorHistory& history, RecordList list, int32_t index, const RecordValue& value);
// The record at `index` of its list (empty when there is none).
RecordValue record_at(RecordList list, int32_t index);
int32_t record_count(RecordList list);

// Undoes the last step / redoes the last undone one; false when there is
// none. `what` names the step.
bool undo_step(EditorHistory& history, std::string& what);
bool redo_step(EditorHistory& history, std::string& what);

// Forgets every step (another map was entered: its cells are not these).
void clear_history(EditorHistory& history);

// Records a finished resize of the map in play (the shapes before and after
// it) or a map added to the level, each as one step of its own.
void record_reshape(EditorHistory& history, const std::string& what, std::shared_ptr<const MapShape> before,
                    std::shared_ptr<const MapShape> after);
void record_added_map(EditorHistory& history, int number, int like_map, int from_map);

// The bytes the history holds (the steps, their changes and records).
size_t history_bytes(const EditorHistory& history);
