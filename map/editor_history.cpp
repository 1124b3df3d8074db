#include "map/editor_history.h"

#include <algorithm>
#include <utility>

namespace {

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

bool inside_grid(int x, int y) { return x >= 0 && x < MAP_MAX_WIDTH && y >= 0 && y < MAP_MAX_HEIGHT; }

EditStep& open_step(EditorHistory& history) {
    if (!history.open) {
        history.done.push_back(EditStep{"change", map_generation, {}, {}});
        history.open = true;
    }
    history.undone.clear();  // a new change ends every redo
    ++history.revision;
    return history.done.back();
}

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

}  // namespace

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
    while (history.done.size() > EDITOR_HISTORY_STEPS) history.done.pop_front();
}

bool edit_cell(EditorHistory& history, int x, int y, CellField field, int32_t value) {
    if (!inside_grid(x, y)) return false;
    Cell& cell = current_map.cells[x][y];
    const int32_t before = cell_field(cell, field);
    set_field(cell, field, value);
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
    index = std::clamp(index, 0, record_count(list));
    apply_record(list, index, {}, value);
    open_step(history).records.push_back(RecordChange{list, index, {}, value});
}

void remove_record(EditorHistory& history, RecordList list, int32_t index) {
    RecordValue before = record_at(list, index);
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
    end_step(history);
    if (history.done.empty()) return false;
    EditStep step = std::move(history.done.back());
    history.done.pop_back();
    if (step.map_generation == map_generation) {
        for (auto c = step.cells.rbegin(); c != step.cells.rend(); ++c)
            set_field(current_map.cells[change_x(*c)][change_y(*c)], change_field(*c), c->before);
        for (auto r = step.records.rbegin(); r != step.records.rend(); ++r) apply_record(r->list, r->index, r->after, r->before);
    }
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
    if (step.map_generation == map_generation) {
        for (const CellChange& c : step.cells) set_field(current_map.cells[change_x(c)][change_y(c)], change_field(c), c.after);
        for (const RecordChange& r : step.records) apply_record(r.list, r.index, r.before, r.after);
    }
    what = step.what;
    ++history.revision;
    history.done.push_back(std::move(step));
    return true;
}

void clear_history(EditorHistory& history) {
    history.done.clear();
    history.undone.clear();
    history.open = false;
}

size_t history_bytes(const EditorHistory& history) {
    auto step_bytes = [](const EditStep& s) {
        return sizeof(EditStep) + s.what.capacity() + s.cells.capacity() * sizeof(CellChange) +
               s.records.capacity() * sizeof(RecordChange);
    };
    size_t bytes = sizeof(EditorHistory);
    for (const EditStep& s : history.done) bytes += step_bytes(s);
    for (const EditStep& s : history.undone) bytes += step_bytes(s);
    return bytes;
}
