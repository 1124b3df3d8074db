#pragma once
// The editor's undo and redo. Every change the editor makes goes through
// here and is kept as a difference: the cells it changed with their old and
// new values, and the records (bears, items, doors, ramps, zones, the spawn)
// it added, removed or replaced. A whole map is never copied per step.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <variant>
#include <vector>

#include "level/level.h"
#include "level/map.h"

// The steps kept; the oldest is forgotten when a new one would pass this.
constexpr size_t EDITOR_HISTORY_STEPS = 256;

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

struct EditStep {
    std::string what;  // "paint tiles", "place a bear": named when undone or redone
    uint32_t map_generation = 0;
    std::vector<CellChange> cells;
    std::vector<RecordChange> records;
};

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

// The bytes the history holds (the steps, their changes and records).
size_t history_bytes(const EditorHistory& history);
