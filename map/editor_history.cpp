/*
 * Keeps the editor's undo and redo as lists of differences against the map in play and the level's
 * record lists. Edits go through edit_cell and the record calls, which apply the change and append
 * it to the step that open_step keeps open at done.back(). begin_step and end_step bracket such a
 * stroke; end_step drops an empty step and trims the history. Resizes and added maps are pushed
 * whole through push_finished. undo_step and redo_step move steps between done and undone,
 * switching to the step's map first when they can.
 */
#include "map/editor_history.h"

#include <algorithm>
#include <utility>

#include "map/editor_maps.h"

namespace {

// Layers hold 16 bits, so a layer value is cut to its low 16 bits; the boundary keeps the full 32.
void set_field(Cell& cell, CellField field, int32_t value) {
    const auto tile = static_cast<uint16_t>(value);
    switch (field) {
        case FIELD_LAYER1:
            cell.layer1 = tile;
            break;
        case FIELD_LAYER2:
            cell.layer2 = tile;
            break;
        case FIELD_LAYER3:
            cell.layer3 = tile;
            break;
        case FIELD_BOUNDARY:
            cell.boundary = value;
            break;
    }
}

// Checks the fixed grid, not the map's size, so a cell outside the map but inside the grid is
// still edited and recorded.
bool inside_grid(int x, int y) { return x >= 0 && x < MAP_MAX_WIDTH && y >= 0 && y < MAP_MAX_HEIGHT; }

// With no step open, a step named "change" is opened on the current map. Every call, even one
// adding to an open step, clears the redo list and counts a revision.
EditStep& open_step(EditorHistory& history) {
    if (!history.open) {
        EditStep step;
        step.what = "change";
        step.map_number = level.current_map;
        history.done.push_back(std::move(step));
        history.open = true;
    }
    history.undone.clear();  // a new change ends every redo
    ++history.revision;
    return history.done.back();
}

// The empty alternative of before or after decides the action: before empty inserts, after empty
// erases, both full replaces. An insert past the end lands at the end. A replace or erase outside
// the list, or any negative index, changes nothing.
template <typename T>
void put_into(std::vector<T>& list, int32_t index, const RecordValue& before, const RecordValue& after) {
    const bool had = !std::holds_alternative<std::monostate>(before);
    const bool has = !std::holds_alternative<std::monostate>(after);
    if (index < 0) return;
    const auto at = static_cast<size_t>(index);
    if (had && has) {
        if (at < list.size()) list[at] = std::get<T>(after);
    } else if (has) {
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(std::min(at, list.size())), std::get<T>(after));
    } else if (had) {
        if (at < list.size()) list.erase(list.begin() + static_cast<std::ptrdiff_t>(at));
    }
}

// Moves one record from `before` to `after` in the level or map in play.
void apply_record(RecordList list, int32_t index, const RecordValue& before, const RecordValue& after) {
    switch (list) {
        case LIST_ENEMIES:
            put_into(level.enemies, index, before, after);
            break;
        case LIST_ITEMS:
            put_into(level.power_ups, index, before, after);
            break;
        case LIST_DOORS:
            put_into(level.doors, index, before, after);
            break;
        case LIST_SWITCHES:
            put_into(level.switches, index, before, after);
            break;
        case LIST_RAMPS:
            put_into(current_map.ramps, index, before, after);
            break;
        case LIST_ZONES:
            put_into(current_map.camera_zones, index, before, after);
            break;
        // The spawn place is only ever set. Undo passes the old place as `after`, which puts it
        // back.
        case LIST_SPAWN:
            if (const SpawnPlace* p = std::get_if<SpawnPlace>(&after)) {
                current_map.spawn_x = p->x;
                current_map.spawn_y = p->y;
            }
            break;
    }
}

template <typename T>
RecordValue value_in(const std::vector<T>& list, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= list.size()) return {};
    return list[static_cast<size_t>(index)];
}

// Estimates a step's memory from its vectors' capacities plus the shapes of a resize. Both shared
// shapes are counted in full, even when other steps point to the same one.
size_t step_bytes(const EditStep& s) {
    size_t bytes = sizeof(EditStep) + s.what.capacity() + s.cells.capacity() * sizeof(CellChange) +
                   s.records.capacity() * sizeof(RecordChange);
    if (s.shape_before) bytes += map_shape_bytes(*s.shape_before);
    if (s.shape_after) bytes += map_shape_bytes(*s.shape_after);
    return bytes;
}

// Forgets the oldest steps past the count or the bytes kept.
void trim(EditorHistory& history) {
    while (history.done.size() > EDITOR_HISTORY_STEPS) history.done.pop_front();
    size_t bytes = 0;
    for (const EditStep& s : history.done) bytes += step_bytes(s);
    for (const EditStep& s : history.undone) bytes += step_bytes(s);
    // The bytes of undone steps count toward the limit, but only done steps are dropped, and the
    // newest done step always stays.
    while (bytes > EDITOR_HISTORY_BYTES && history.done.size() > 1) {
        bytes -= step_bytes(history.done.front());
        history.done.pop_front();
    }
}

// The step's own map is put in view first; false when it cannot be.
bool on_step_map(const EditStep& step) {
    if (step.map_number == level.current_map) return true;
    return editor_go_to_map && editor_go_to_map(step.map_number) && step.map_number == level.current_map;
}

// Any open stroke is closed first, so the finished step follows it instead of merging into it.
void push_finished(EditorHistory& history, EditStep step) {
    end_step(history);
    history.undone.clear();
    ++history.revision;
    history.done.push_back(std::move(step));
    trim(history);
}

}  // namespace

// Cells are copied column by column, inside the size clamped to the grid. The width and height are
// stored as they are.
std::shared_ptr<const MapShape> take_map_shape() {
    auto s = std::make_shared<MapShape>();
    const Map& m = current_map;
    s->width = m.width;
    s->height = m.height;
    const int w = std::clamp(m.width, 0, MAP_MAX_WIDTH), h = std::clamp(m.height, 0, MAP_MAX_HEIGHT);
    s->cells.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y) s->cells.push_back(m.cells[x][y]);
    s->spawn_x = m.spawn_x;
    s->spawn_y = m.spawn_y;
    s->camera_start_x = m.camera_start_x;
    s->camera_start_y = m.camera_start_y;
    s->camera_max_x = m.camera_max_x;
    s->camera_max_y = m.camera_max_y;
    s->camera_min_x = m.camera_min_x;
    s->camera_min_y = m.camera_min_y;
    s->camera_lock_x = m.camera_lock_x;
    s->camera_lock_y = m.camera_lock_y;
    s->zones = m.camera_zones;
    s->ramps = m.ramps;
    s->enemies = level.enemies;
    s->items = level.power_ups;
    s->doors = level.doors;
    return s;
}

// The whole grid is reset to Cell{} first, so cells outside the restored size do not keep values
// from the larger shape. Filling stops early when the shape holds fewer cells than its size.
void put_map_shape(const MapShape& s) {
    Map& m = current_map;
    for (int x = 0; x < MAP_MAX_WIDTH; ++x)
        for (int y = 0; y < MAP_MAX_HEIGHT; ++y) m.cells[x][y] = Cell{};
    m.width = s.width;
    m.height = s.height;
    const int w = std::clamp(s.width, 0, MAP_MAX_WIDTH), h = std::clamp(s.height, 0, MAP_MAX_HEIGHT);
    size_t at = 0;
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h && at < s.cells.size(); ++y) m.cells[x][y] = s.cells[at++];
    m.spawn_x = s.spawn_x;
    m.spawn_y = s.spawn_y;
    m.camera_start_x = s.camera_start_x;
    m.camera_start_y = s.camera_start_y;
    m.camera_max_x = s.camera_max_x;
    m.camera_max_y = s.camera_max_y;
    m.camera_min_x = s.camera_min_x;
    m.camera_min_y = s.camera_min_y;
    m.camera_lock_x = s.camera_lock_x;
    m.camera_lock_y = s.camera_lock_y;
    m.camera_zones = s.zones;
    m.ramps = s.ramps;
    level.enemies = s.enemies;
    level.power_ups = s.items;
    level.doors = s.doors;
}

size_t map_shape_bytes(const MapShape& s) {
    return sizeof(MapShape) + s.cells.capacity() * sizeof(Cell) + s.zones.capacity() * sizeof(CameraZone) +
           s.ramps.capacity() * sizeof(Ramp) + s.enemies.capacity() * sizeof(Enemy) +
           s.items.capacity() * sizeof(PowerUp) + s.doors.capacity() * sizeof(Door);
}

// The step holds no cell or record changes; undo and redo put back the stored shape whole.
void record_reshape(EditorHistory& history, const std::string& what, std::shared_ptr<const MapShape> before,
                    std::shared_ptr<const MapShape> after) {
    EditStep step;
    step.what = what;
    step.map_number = level.current_map;
    step.shape_before = std::move(before);
    step.shape_after = std::move(after);
    push_finished(history, std::move(step));
}

// The step's map is the new map itself. Undo and redo look at added_map and added_from rather than
// at cells.
void record_added_map(EditorHistory& history, int number, int like_map, int from_map) {
    EditStep step;
    step.what = "add map " + std::to_string(number);
    step.map_number = number;
    step.added_map = number;
    step.added_like = like_map;
    step.added_from = from_map;
    push_finished(history, std::move(step));
}

int32_t cell_field(const Cell& cell, CellField field) {
    switch (field) {
        case FIELD_LAYER1:
            return cell.layer1;
        case FIELD_LAYER2:
            return cell.layer2;
        case FIELD_LAYER3:
            return cell.layer3;
        case FIELD_BOUNDARY:
            return cell.boundary;
    }
    return 0;
}

// Every begin closes the open step, so two begins in a row never share a step, even under the same
// name.
void begin_step(EditorHistory& history, const std::string& what) {
    end_step(history);
    open_step(history).what = what;
}

void end_step(EditorHistory& history) {
    if (!history.open) return;
    history.open = false;
    // A stroke that changed nothing is no step.
    EditStep& last = history.done.back();
    if (last.cells.empty() && last.records.empty()) {
        history.done.pop_back();
    } else {
        // A long stroke's list grew by doubling; keep only what it holds.
        last.cells.shrink_to_fit();
        last.records.shrink_to_fit();
    }
    trim(history);
}

bool edit_cell(EditorHistory& history, int x, int y, CellField field, int32_t value) {
    if (!inside_grid(x, y)) return false;
    Cell& cell = current_map.cells[x][y];
    const int32_t before = cell_field(cell, field);
    set_field(cell, field, value);
    // The field is read back after setting, so a layer value whose low 16 bits match is not
    // recorded. For example, a layer holding 5 set to 65541 stays 5, and the call returns false.
    const int32_t after = cell_field(cell, field);  // a layer keeps 16 bits
    if (after == before) return false;
    open_step(history).cells.push_back(
        CellChange{pack_cell_place(x, y, field), before, after});
    return true;
}

RecordValue record_at(RecordList list, int32_t index) {
    switch (list) {
        case LIST_ENEMIES:
            return value_in(level.enemies, index);
        case LIST_ITEMS:
            return value_in(level.power_ups, index);
        case LIST_DOORS:
            return value_in(level.doors, index);
        case LIST_SWITCHES:
            return value_in(level.switches, index);
        case LIST_RAMPS:
            return value_in(current_map.ramps, index);
        case LIST_ZONES:
            return value_in(current_map.camera_zones, index);
        case LIST_SPAWN:
            return SpawnPlace{current_map.spawn_x, current_map.spawn_y};
    }
    return {};
}

int32_t record_count(RecordList list) {
    switch (list) {
        case LIST_ENEMIES:
            return static_cast<int32_t>(level.enemies.size());
        case LIST_ITEMS:
            return static_cast<int32_t>(level.power_ups.size());
        case LIST_DOORS:
            return static_cast<int32_t>(level.doors.size());
        case LIST_SWITCHES:
            return static_cast<int32_t>(level.switches.size());
        case LIST_RAMPS:
            return static_cast<int32_t>(current_map.ramps.size());
        case LIST_ZONES:
            return static_cast<int32_t>(current_map.camera_zones.size());
        case LIST_SPAWN:
            return 1;
    }
    return 0;
}

void insert_record(EditorHistory& history, RecordList list, int32_t index, const RecordValue& value) {
    // An index past the end becomes the end: with 3 records, index 10 inserts at 3. The clamped
    // index is recorded, so undo removes the right place.
    index = std::clamp(index, 0, record_count(list));
    apply_record(list, index, {}, value);
    open_step(history).records.push_back(RecordChange{list, index, {}, value});
}

void remove_record(EditorHistory& history, RecordList list, int32_t index) {
    RecordValue before = record_at(list, index);
    // The spawn place cannot be removed, and an index with no record records nothing.
    if (std::holds_alternative<std::monostate>(before) || list == LIST_SPAWN) return;
    apply_record(list, index, before, {});
    open_step(history).records.push_back(RecordChange{list, index, std::move(before), {}});
}

void replace_record(EditorHistory& history, RecordList list, int32_t index, const RecordValue& value) {
    RecordValue before = record_at(list, index);
    if (std::holds_alternative<std::monostate>(before)) return;
    apply_record(list, index, before, value);
    open_step(history).records.push_back(RecordChange{list, index, std::move(before), value});
}

bool undo_step(EditorHistory& history, std::string& what) {
    // An open stroke is closed first so it becomes the step undone.
    end_step(history);
    if (history.done.empty()) return false;
    EditStep step = std::move(history.done.back());
    history.done.pop_back();
    if (on_step_map(step)) {
        // Cells and records are undone in reverse order. A field changed twice in one stroke thus
        // ends at its first old value, and indices shift back in the order they moved.
        for (auto c = step.cells.rbegin(); c != step.cells.rend(); ++c)
            set_field(current_map.cells[change_x(*c)][change_y(*c)], change_field(*c), c->before);
        for (auto r = step.records.rbegin(); r != step.records.rend(); ++r) apply_record(r->list, r->index, r->after, r->before);
        if (step.shape_before) put_map_shape(*step.shape_before);
        // An added map goes again, and the author is back where it was added from.
        if (step.added_map && step.added_map == level.map_count && editor_go_to_map &&
            editor_go_to_map(step.added_from))
            remove_last_held_map();
    }
    // When the step's map cannot be reached, nothing is reverted, but the step still moves to the
    // undone list.
    what = step.what;
    ++history.revision;
    history.undone.push_back(std::move(step));
    return true;
}

bool redo_step(EditorHistory& history, std::string& what) {
    end_step(history);
    if (history.undone.empty()) return false;
    EditStep step = std::move(history.undone.back());
    history.undone.pop_back();
    if (step.added_map) {
        // The map is made again as it was added, and the author goes to it.
        if (step.added_map == level.map_count + 1 && editor_go_to_map && editor_go_to_map(step.added_from) &&
            add_held_map(step.added_like) == step.added_map)
            editor_go_to_map(step.added_map);
    } else if (on_step_map(step)) {
        // Redo replays in recorded order, the mirror of undo.
        for (const CellChange& c : step.cells) set_field(current_map.cells[change_x(c)][change_y(c)], change_field(c), c.after);
        for (const RecordChange& r : step.records) apply_record(r.list, r.index, r.before, r.after);
        if (step.shape_after) put_map_shape(*step.shape_after);
    }
    what = step.what;
    ++history.revision;
    history.done.push_back(std::move(step));
    return true;
}

// The revision counter is kept, so it still rises over a clear.
void clear_history(EditorHistory& history) {
    history.done.clear();
    history.undone.clear();
    history.open = false;
}

// Counts the history object itself plus each step's estimate, the same measure that trim uses.
size_t history_bytes(const EditorHistory& history) {
    size_t bytes = sizeof(EditorHistory);
    for (const EditStep& s : history.done) bytes += step_bytes(s);
    for (const EditStep& s : history.undone) bytes += step_bytes(s);
    return bytes;
}
