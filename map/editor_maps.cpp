/*
 * Keeps the level's maps other than the one in play as copies tied to the level's name, and adds
 * or removes maps at the end of the level. It also reads the editor's map keys each tick. CONTROL
 * and an arrow resize the map in view, repeating while held, and the whole hold is recorded as one
 * reshape step once the keys are let go. F7 and F8 step to the previous or next map, and F9 adds
 * one and enters it. Switching maps goes through editor_go_to_map, which every caller checks for
 * null first.
 */
#include "map/editor_maps.h"

#include <memory>
#include <vector>

#include "level/level.h"
#include "level/level_making.h"
#include "map/editor.h"
#include "records/game_status.h"
#include "shell/input.h"

// Null until set; each call site here and in the history checks it first.
bool (*editor_go_to_map)(int number) = nullptr;

namespace {

// Entry n - 1 holds map n. An entry may be null when no copy is held.
struct HeldMaps {
    std::string level_name;  // the level they belong to
    std::vector<std::unique_ptr<Map>> maps;  // maps[n - 1] is map n; null: the file's
};
HeldMaps held;

// The kept maps belong to one level: another level in play forgets them.
void check_level_name() {
    if (held.level_name == game.current_level_name) return;
    forget_held_maps();
    held.level_name = game.current_level_name;
}

// A resize held down, undone as one step when the keys are let go.
struct ResizeHold {
    bool active = false;
    std::shared_ptr<const MapShape> before;
    int key = 0;      // the arrow held
    int ticks = 0;    // since it went down
    int columns = 0;  // the change so far, for the status line
    int rows = 0;
};
ResizeHold hold;

struct MapKeys {
    bool previous_armed = true;
    bool next_armed = true;
    bool add_armed = true;
};
MapKeys keys;

constexpr int RESIZE_ARROWS[] = {KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN};

bool control_held() { return key_down(KEY_LCONTROL) || key_down(KEY_RCONTROL); }

// The hold is recorded as one step when the size differs or the summed changes are not zero. A
// hold that grew and then shrank back by as much records nothing.
void finish_resize() {
    if (!hold.active) return;
    hold.active = false;
    if (current_map.width != hold.before->width || current_map.height != hold.before->height ||
        hold.columns || hold.rows)
        record_reshape(editor.history, "resize map " + std::to_string(level.current_map), hold.before,
                       take_map_shape());
    hold.before.reset();
}

// One step of the arrow held with CONTROL: right/down grow at the right or
// bottom, left/up shrink there; with SHIFT the same arrows work the left
// and top edges (left/up grow there).
void resize_by_arrow(int arrow, bool at_start) {
    // Without SHIFT, right and down grow the right or bottom edge and left and up shrink it. With
    // SHIFT they act on the left or top edge the other way round: left grows it by one and right
    // shrinks it.
    int left = 0, right = 0, top = 0, bottom = 0;
    switch (arrow) {
        case KEY_RIGHT:
            (at_start ? left : right) = at_start ? -1 : 1;
            break;
        case KEY_LEFT:
            (at_start ? left : right) = at_start ? 1 : -1;
            break;
        case KEY_DOWN:
            (at_start ? top : bottom) = at_start ? -1 : 1;
            break;
        case KEY_UP:
            (at_start ? top : bottom) = at_start ? 1 : -1;
            break;
        default:
            return;
    }
    // The first step of a hold closes any open stroke and takes the shape before. Later steps
    // reuse that shape, so undo goes back to before the whole hold.
    if (!hold.active) {
        end_step(editor.history);
        hold.active = true;
        hold.before = take_map_shape();
        hold.columns = hold.rows = 0;
    }
    // Only resizes that took effect are added to the running totals.
    if (resize_map_in_view(left, right, top, bottom)) {
        hold.columns += left + right;
        hold.rows += top + bottom;
    }
}

}  // namespace

const Map* held_map(int number) {
    check_level_name();
    // Numbers start at 1; a number past the held list gives null.
    if (number < 1 || static_cast<size_t>(number) > held.maps.size()) return nullptr;
    return held.maps[static_cast<size_t>(number - 1)].get();
}

void hold_map(int number, const Map& m) {
    check_level_name();
    if (number < 1 || number > LEVEL_MAX_MAPS) return;
    if (held.maps.size() < static_cast<size_t>(number)) held.maps.resize(static_cast<size_t>(number));
    auto copy = std::make_unique<Map>();
    // The copy's backgrounds keep their names but no image pointer or solid rows, so the held copy
    // does not point at the pictures of the map in play.
    clear_map(*copy);
    *copy = m;
    // The pictures stay with the map in play: the copy keeps their names.
    for (Background& b : copy->backgrounds) {
        b.image = nullptr;
        b.solid_rows.clear();
    }
    held.maps[static_cast<size_t>(number - 1)] = std::move(copy);
}

void forget_held_maps() {
    for (auto& m : held.maps)
        if (m) {
            // Image pointers are cleared before clear_map, as in hold_map.
            for (Background& b : m->backgrounds) b.image = nullptr;
            clear_map(*m);
        }
    held.maps.clear();
    // An open resize hold is recorded, then reset, before another level's maps can be held.
    finish_resize();
    hold = ResizeHold{};
}

int add_held_map(int like_map) {
    check_level_name();
    // A new map always gets the next number; past LEVEL_MAX_MAPS the result is 0 and nothing
    // changes.
    const int number = level.map_count + 1;
    if (number > LEVEL_MAX_MAPS) return 0;
    // The look comes from the map in view, when that is the one named.
    const Map* like = like_map == level.current_map ? &current_map : held_map(like_map);
    const LevelLook look = like ? look_of_map(*like) : LevelLook::meadow;
    auto m = std::make_unique<Map>();
    make_ground_floor_map(*m, look, level.title + " " + std::to_string(number));
    if (held.maps.size() < static_cast<size_t>(number)) held.maps.resize(static_cast<size_t>(number));
    held.maps[static_cast<size_t>(number - 1)] = std::move(m);
    level.map_count = number;
    return number;
}

void remove_last_held_map() {
    check_level_name();
    const int number = level.map_count;
    // Map 1 and the map in view are never removed.
    if (number <= 1 || number == level.current_map) return;
    if (static_cast<size_t>(number) <= held.maps.size()) {
        if (auto& m = held.maps[static_cast<size_t>(number - 1)]) clear_map(*m);
        held.maps.resize(static_cast<size_t>(number - 1));
    }
    level.map_count = number - 1;
}

bool resize_map_in_view(int left, int right, int top, int bottom) {
    // left and top are also passed to resize_map as the shift of the old content, so growing at
    // the left by 1 moves every cell one column right.
    const int width = current_map.width + left + right, height = current_map.height + top + bottom;
    ResizeResult r = resize_map(level, current_map, level.current_map, width, height, left, top);
    if (!r.done) {
        editor_say("Not resized: " + r.refused);
        return false;
    }
    std::string said = "Map " + std::to_string(level.current_map) + " is now " + std::to_string(width) + " x " +
                       std::to_string(height);
    for (const std::string& lost : r.lost) said += "; " + lost;
    editor_say(said);
    return true;
}

void update_map_keys() {
    const bool control = control_held();
    // A resize: CONTROL and an arrow, repeating while held.
    int arrow = 0;
    // The first arrow down, in RESIZE_ARROWS order, is used; without CONTROL none is.
    if (control)
        for (int k : RESIZE_ARROWS)
            if (key_down(k)) {
                arrow = k;
                break;
            }
    if (!arrow) {
        finish_resize();
        hold.key = 0;
    } else if (arrow != hold.key) {
        hold.key = arrow;
        hold.ticks = 0;
        resize_by_arrow(arrow, shift_held());
    } else {
        ++hold.ticks;
        if (hold.ticks >= MAP_KEY_REPEAT_DELAY && (hold.ticks - MAP_KEY_REPEAT_DELAY) % MAP_KEY_REPEAT_TICKS == 0)
            resize_by_arrow(arrow, shift_held());
    }

    const bool previous = fresh_key_press(KEY_F7, keys.previous_armed);
    const bool next = fresh_key_press(KEY_F8, keys.next_armed);
    const bool add = fresh_key_press(KEY_F9, keys.add_armed);
    // A pending resize and stroke are closed before leaving the map, so each is recorded on the
    // map it was made on. When F7 and F8 come in the same tick, F8 wins.
    if (previous || next) {
        finish_resize();
        end_step(editor.history);
        const int to = level.current_map + (next ? 1 : -1);
        if (to < 1 || to > level.map_count)
            editor_say(std::string("There is no ") + (next ? "next" : "previous") + " map (F9 adds one)");
        else if (editor_go_to_map && editor_go_to_map(to))
            editor_say(map_in_view_text());
        else
            editor_say("Map " + std::to_string(to) + " cannot be entered");
    }
    if (add) {
        finish_resize();
        end_step(editor.history);
        const int from = level.current_map;
        const int number = add_held_map(from);
        if (number == 0) {
            editor_say("A level has at most " + std::to_string(LEVEL_MAX_MAPS) + " maps");
        } else if (editor_go_to_map && editor_go_to_map(number)) {
            // The step is recorded only after the new map was entered. If it cannot be entered,
            // the map is removed again and no step remains.
            record_added_map(editor.history, number, from, from);
            editor_say("Added map " + std::to_string(number) + " (F7 goes back to map " + std::to_string(number - 1) +
                       ")");
        } else {
            remove_last_held_map();
            editor_say("The new map cannot be entered");
        }
    }
}

// The map number, the count of maps in the level, and the size of the map in view, for the status
// line.
std::string map_in_view_text() {
    return "Map " + std::to_string(level.current_map) + " of " + std::to_string(level.map_count) + ", " +
           std::to_string(current_map.width) + " x " + std::to_string(current_map.height);
}
