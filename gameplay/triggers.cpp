/*
 * Keeps the triggers of the map in play and decides when locked secret doors open. build_triggers
 * fills trigger_set from the map's boundary codes, activate_trigger lights triggers and appends
 * each to history, and triggers_in_order judges that history. Each tick check_solutions asks
 * solution_met about every door's number; a failed check also runs enforce_trigger_order. A met
 * solution unlocks the door and starts a reveal that pans from the view's centre to it.
 */
#include "gameplay/triggers.h"

#include <algorithm>

#include "actors/camera.h"
#include "actors/physics.h"
#include "gameplay/doors.h"
#include "gameplay/enemies.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/platform.h"

TriggerSet trigger_set;

namespace {

// Each counted solution covers base + 1 to base + 999, and the excess is the size wanted:
// SOLUTION_FER_BASE + 3 holds once any recorded multi-kill reached 3 or more.
constexpr int FER_LAST = SOLUTION_FER_BASE + 999;
constexpr int CHAIN_LAST = SOLUTION_CHAIN_BASE + 999;
constexpr int TRIGGER_RAISE = 10;  // a trigger is drawn this far above its cell
// The reveal ends on the door: one cell right and a cell and a half down
// from the marker's corner.
constexpr int REVEAL_DOOR_DX = 16;
constexpr int REVEAL_DOOR_DY = 24;

bool all_triggers_on() {
    return std::all_of(trigger_set.triggers.begin(), trigger_set.triggers.end(), [](const Trigger& t) { return t.on; });
}

bool no_bear_left() { return std::none_of(level.enemies.begin(), level.enemies.end(), enemy_in_play); }

bool any_at_least(const std::vector<int>& list, int size) {
    return std::any_of(list.begin(), list.end(), [size](int v) { return v >= size; });
}

bool solution_holds(int solution) {
    if (solution == SOLUTION_KILL_BEARS) return no_bear_left();
    if (solution == SOLUTION_COLLECT_JEWELS) return !items_left_on_current_map();
    if (solution == SOLUTION_TRIGGER_ALL) return all_triggers_on();
    if (solution == SOLUTION_TRIGGER_ORDERED) return triggers_in_order() && all_triggers_on();
    if (solution > SOLUTION_FER_BASE && solution <= FER_LAST)
        return any_at_least(kill_record.multi_kills, solution - SOLUTION_FER_BASE);
    if (solution > SOLUTION_CHAIN_BASE && solution <= CHAIN_LAST)
        return any_at_least(kill_record.chains, solution - SOLUTION_CHAIN_BASE);
    // A base itself (a count of 0) and any value outside the named solutions and both ranges never
    // hold.
    return false;
}

// Where the reveal ends for door `number`: its marker on the map in play, or
// (15, 23) when it has none there (each missing coordinate counts as -1).
void reveal_target(int number, float& x, float& y) {
    int px = -1, py = -1;
    for (const DoorMarker& marker : door_markers) {
        // The first placed marker with this number on the current map is used; its cell
        // coordinates become pixels.
        if (marker.number != number || marker.map != level.current_map || !marker.placed) continue;
        px = TILE_SIZE * marker.x;
        py = TILE_SIZE * marker.y;
        break;
    }
    x = static_cast<float>(px + REVEAL_DOOR_DX);
    y = static_cast<float>(py + REVEAL_DOOR_DY);
}

}  // namespace

void clear_triggers() { trigger_set = TriggerSet{}; }

void build_triggers() {
    trigger_set.triggers.clear();
    trigger_set.history.clear();
    // Clamping keeps the scan inside the cells array whatever size the map claims; a negative size
    // scans nothing.
    const int w = std::clamp(current_map.width, 0, MAP_MAX_WIDTH);
    const int h = std::clamp(current_map.height, 0, MAP_MAX_HEIGHT);
    // Rows run top to bottom, each left to right, so of two cells with one number the first met
    // gives the trigger's position.
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t code = current_map.cells[x][y].boundary;
            if (!is_trigger(code)) continue;
            const int number = code - TRIGGER_BASE;
            const bool known =
                std::any_of(trigger_set.triggers.begin(), trigger_set.triggers.end(),
                            [&](const Trigger& t) { return t.number == number && t.map == level.current_map; });
            if (!known) trigger_set.triggers.push_back({number, level.current_map, x, y, false});
        }
    }
    std::stable_sort(trigger_set.triggers.begin(), trigger_set.triggers.end(),
                     [](const Trigger& a, const Trigger& b) { return a.number < b.number; });
}

void activate_trigger(int n) {
    for (Trigger& t : trigger_set.triggers) {
        // An already lit trigger is skipped, so landing on it again adds nothing to history.
        if (t.number != n || t.on) continue;
        t.on = true;
        trigger_set.history.push_back(n);
    }
}

bool triggers_in_order() {
    const std::vector<int>& history = trigger_set.history;
    if (history.empty()) return true;
    // With triggers 1 to 3: history [1, 2] passes (3 is dark but above the highest lit), [1, 3]
    // fails because dark trigger 2 lies below 3, and [2, 1] fails the sort.
    const int highest = *std::max_element(history.begin(), history.end());
    for (const Trigger& t : trigger_set.triggers)
        if (!t.on && t.number < highest) return false;
    if (history.size() == 1) return true;
    return std::is_sorted(history.begin(), history.end());
}

void enforce_trigger_order() {
    if (triggers_in_order()) return;
    for (Trigger& t : trigger_set.triggers) t.on = false;
    trigger_set.history.clear();
}

bool solution_met(int door_number) {
    for (const Door& door : level.doors)
        if (door.number == door_number && door.type == DOOR_LOCKED_SECRET && solution_holds(door.solution)) return true;
    // Reached only when no matching door's solution holds, so each failed check also resets
    // out-of-order triggers.
    enforce_trigger_order();
    return false;
}

void check_solutions() {
    bool opened = false;
    for (size_t i = 0; i < level.doors.size(); ++i) {
        if (!solution_met(level.doors[i].number)) continue;
        Door& door = level.doors[i];
        door.type = DOOR_UNLOCKED_SECRET;
        float to_x, to_y;
        reveal_target(door.number, to_x, to_y);
        // The reveal starts at the centre of the current view, in world pixels.
        start_door_reveal(static_cast<float>(to_px(view_x) + SCREEN_WIDTH / 2),
                          static_cast<float>(to_px(view_y) + SCREEN_HEIGHT / 2), to_x, to_y);
        opened = true;
    }
    // One sound, however many doors opened this tick.
    if (opened) reveal_sound();
}

void draw_triggers() {
    if (!draw_buffer) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    for (const Trigger& t : trigger_set.triggers) {
        // Only triggers of the map in play are drawn, at their cell's corner less the camera and
        // raised TRIGGER_RAISE pixels; a missing image skips the trigger.
        if (t.map != level.current_map) continue;
        BITMAP* image = t.on ? trigger_on_image : trigger_off_image;
        if (image) draw_tile(image, draw_buffer, TILE_SIZE * t.x - ox, TILE_SIZE * t.y - oy - TRIGGER_RAISE);
    }
}
