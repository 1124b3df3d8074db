/*
 * Places, drags and deletes the objects of the map in view, working on the global `level` and
 * `current_map`. update_objects is the per-tick entry. It first steps the tool with keys and takes
 * clicks on the kinds row. Then it continues a drag, starts a drag of the topmost object under the
 * pointer, or places the tool's object in the cell under it, and the right button deletes. Every
 * change goes through EditorHistory calls between begin_step and end_step, so each placement,
 * deletion or whole drag is one undo step. draw_objects outlines what object_at can hit and draws
 * the kinds row.
 */
#include "map/editor_objects.h"

#include <algorithm>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "gameplay/enemy_types.h"
#include "map/editor_palette.h"
#include "map/tiles.h"
#include "shell/input.h"
#include "shell/platform.h"

const ObjectKindInfo OBJECT_KINDS[OBJECT_KIND_COUNT] = {
    {OBJECT_BEAR, "Bear", false},      {OBJECT_ITEM, "Item", false},        {OBJECT_DOOR, "Door", true},
    {OBJECT_ARRIVAL, "Arrive", true},  {OBJECT_LEVER, "Lever", true},       {OBJECT_SWITCH_BLOCK, "Block", true},
    {OBJECT_TRIGGER, "Trigger", true}, {OBJECT_SPAWN, "Spawn", false},      {OBJECT_GOAL, "Goal", false},
};

namespace {

constexpr int CELL = TILE_SIZE;
// Rounded down, so any leftover pixels at the right edge belong to no button; update_objects
// clamps clicks there to the last kind.
constexpr int KIND_BUTTON_W = SCREEN_WIDTH / OBJECT_KIND_COUNT;
constexpr int BEAR_KIND_COUNT = static_cast<int>(std::size(ENEMY_KINDS));
// Items are numbered 1 to this value, and step_tool wraps within that range.
constexpr int ITEM_KIND_LAST = static_cast<int>(std::size(POWERUP_NAMES));
constexpr int DOOR_TYPE_FIRST = DOOR_NORMAL, DOOR_TYPE_LAST = DOOR_EXIT_ONLY;
// The highest target map the M key reaches.
constexpr int TARGET_MAP_LAST = 99;
// The box a bear of an unknown kind is marked with.
constexpr int UNKNOWN_BEAR_W = 14, UNKNOWN_BEAR_H = 28;

struct MarkColours {
    int r, g, b;
};
// Chosen by a bear kind's position in ENEMY_KINDS, taken modulo the number of colours, so the
// fourth kind reuses the first colour.
constexpr MarkColours BEAR_MARKS[] = {{255, 220, 0}, {230, 70, 40}, {70, 130, 255}};
constexpr MarkColours ITEM_MARK = {255, 255, 255};
constexpr MarkColours SPAWN_MARK = {0, 255, 0};
constexpr MarkColours ARRIVAL_MARK = {0, 255, 255};
constexpr MarkColours ROW_CURRENT = {48, 64, 160};
constexpr MarkColours ROW_EDGE = {96, 96, 96};

int colour_of(MarkColours c) { return makecol(c.r, c.g, c.b); }

// The world pixel under the pointer: the view's scroll plus the screen position, truncated to
// whole pixels.
int world_x() { return static_cast<int>(view_x) + mouse_pos_x(); }
int world_y() { return static_cast<int>(view_y) + mouse_pos_y(); }

// Tests against the largest map size, not the width and height of the map in view.
bool inside_grid(int cx, int cy) { return cx >= 0 && cx < MAP_MAX_WIDTH && cy >= 0 && cy < MAP_MAX_HEIGHT; }

struct Box {
    int x, y, w, h;
    // Half-open on both axes: a box at x = 10, w = 14 holds 10 to 23.
    bool holds(int px, int py) const { return px >= x && px < x + w && py >= y && py < y + h; }
};

Box bear_box(const EnemySpawn& s) {
    const EnemyKindSettings* k = enemy_kind_settings(s.kind);
    // Size comes from the kind's settings; a kind without settings gets the 14 x 28 fallback.
    return {s.x, s.y, k ? k->width : UNKNOWN_BEAR_W, k ? k->height : UNKNOWN_BEAR_H};
}
Box item_box(const PowerUp& p) {
    // An item's x and y are its centre, so the box starts half its size up and to the left.
    return {static_cast<int>(p.x) - p.width / 2, static_cast<int>(p.y) - p.height / 2, p.width, p.height};
}
Box player_box(int32_t x, int32_t y) { return {x, y, PLAYER_WIDTH, PLAYER_HEIGHT}; }

// Where a bear or the player stands in a cell: centred, its feet on the
// cell's bottom row of pixels, as the level compiler places them (one lower
// and the body is in the floor under the cell, where it cannot move).
int standing_x(int cx, int w) { return cx * CELL + (CELL - w) / 2; }
// y + h equals the cell's last pixel row. With 16-pixel cells, a 28-pixel body in row 3 gets y =
// 63 - 28 = 35.
int standing_y(int cy, int h) { return (cy + 1) * CELL - 1 - h; }

// Does the map in use hold a cell of door `number`?
bool door_cell_here(int number) {
    const int32_t code = DOOR_BASE + number;
    const int w = std::clamp(static_cast<int>(current_map.width), 0, MAP_MAX_WIDTH);
    // Clamped so a bad stored size cannot index beyond the cells array. Every cell is scanned on
    // each call.
    const int h = std::clamp(static_cast<int>(current_map.height), 0, MAP_MAX_HEIGHT);
    for (int x = 0; x < w; ++x)
        for (int y = 0; y < h; ++y)
            if (current_map.cells[x][y].boundary == code) return true;
    return false;
}

// Is door d's arrival on the map in view?
bool arrival_here(const Door& d) {
    // A nonzero new_map names the map the door arrives on. Zero means the arrival is on the door's
    // own map, which is found by looking for one of its cells.
    if (d.new_map != 0) return d.new_map == level.current_map;
    return door_cell_here(d.number);
}

// Index in level.doors of the first door with this number, or -1 when there is none.
int find_door(int number) {
    for (size_t i = 0; i < level.doors.size(); ++i)
        if (level.doors[i].number == number) return static_cast<int>(i);
    return -1;
}

// What can be dragged at a world pixel: the topmost of the bears, items,
// arrivals and the spawn of the map in view.
struct Hit {
    RecordList list;
    int index;
    int x, y;  // the place grabbed (a top-left corner, an item's centre)
};
// Priority goes bears, items, the spawn, then arrivals. Each list is walked backwards, so the
// entry drawn last is hit first. Bears and items are filtered by map. The spawn comes from
// current_map and is always tested. arrival_here runs only after a box hit, which avoids its cell
// scan.
bool object_at(int px, int py, Hit& hit) {
    for (int i = static_cast<int>(level.enemies.size()) - 1; i >= 0; --i) {
        const EnemySpawn& s = level.enemies[static_cast<size_t>(i)].spawn;
        if (s.map == level.current_map && bear_box(s).holds(px, py)) {
            hit = {LIST_ENEMIES, i, s.x, s.y};
            return true;
        }
    }
    for (int i = static_cast<int>(level.power_ups.size()) - 1; i >= 0; --i) {
        const PowerUp& p = level.power_ups[static_cast<size_t>(i)];
        if (p.map == level.current_map && item_box(p).holds(px, py)) {
            hit = {LIST_ITEMS, i, static_cast<int>(p.x), static_cast<int>(p.y)};
            return true;
        }
    }
    if (player_box(current_map.spawn_x, current_map.spawn_y).holds(px, py)) {
        hit = {LIST_SPAWN, 0, current_map.spawn_x, current_map.spawn_y};
        return true;
    }
    for (int i = static_cast<int>(level.doors.size()) - 1; i >= 0; --i) {
        const Door& d = level.doors[static_cast<size_t>(i)];
        if (player_box(d.spawn_x, d.spawn_y).holds(px, py) && arrival_here(d)) {
            hit = {LIST_DOORS, i, d.spawn_x, d.spawn_y};
            return true;
        }
    }
    return false;
}

// Moves what `hit` names so its grabbed place is at (x, y).
void move_object(EditorHistory& history, RecordList list, int index, int x, int y) {
    // Works on a copy of the record and writes it back through replace_record, so the move is
    // recorded in history. An unchanged position returns early, so a still mouse adds nothing
    // during a drag.
    RecordValue value = record_at(list, index);
    if (Enemy* e = std::get_if<Enemy>(&value)) {
        if (e->spawn.x == x && e->spawn.y == y) return;
        e->spawn.x = x;
        e->spawn.y = y;
        e->body.x = static_cast<float>(x);
        // The spawn position and the body are kept equal, so the bear shows where it will start.
        e->body.y = static_cast<float>(y);
    } else if (PowerUp* p = std::get_if<PowerUp>(&value)) {
        if (static_cast<int>(p->x) == x && static_cast<int>(p->y) == y) return;
        p->x = static_cast<float>(x);
        p->y = static_cast<float>(y);
    } else if (SpawnPlace* s = std::get_if<SpawnPlace>(&value)) {
        if (s->x == x && s->y == y) return;
        *s = {x, y};
    } else if (Door* d = std::get_if<Door>(&value)) {
        if (d->spawn_x == x && d->spawn_y == y) return;
        d->spawn_x = x;
        d->spawn_y = y;
    } else {
        // Other record types are left alone.
        return;
    }
    replace_record(history, list, index, value);
}

// Adds an unset switch with this number unless one exists, so each lever or switch block number
// has exactly one switch record.
void ensure_switch(EditorHistory& history, int number) {
    for (const Switch& s : level.switches)
        if (s.number == number) return;
    insert_record(history, LIST_SWITCHES, record_count(LIST_SWITCHES), Switch{number, false});
}

// Places the tool's object in cell (cx, cy); false (with a message) when it cannot be.
bool place_object(const ObjectTool& tool, EditorHistory& history, int cx, int cy, void (*say)(const std::string&)) {
    switch (tool.kind) {
        case OBJECT_BEAR: {
            if (level.enemies.size() >= LEVEL_LIMITS.enemies) {
                say("A level holds at most " + std::to_string(LEVEL_LIMITS.enemies) + " bears");
                return false;
            }
            // tool.bear stays within ENEMY_KINDS because step_tool wraps it modulo
            // BEAR_KIND_COUNT.
            const EnemyKindSettings& k = ENEMY_KINDS[tool.bear];
            // The bear is built in a scratch Level by add_enemy and then inserted through history,
            // so the edited level changes only inside the recorded step.
            Level made;
            add_enemy(made, level.current_map, k.kind, standing_x(cx, k.width), standing_y(cy, k.height), false);
            insert_record(history, LIST_ENEMIES, record_count(LIST_ENEMIES), made.enemies.back());
            return true;
        }
        case OBJECT_ITEM: {
            if (level.power_ups.size() >= LEVEL_LIMITS.items) {
                say("A level holds at most " + std::to_string(LEVEL_LIMITS.items) + " items");
                return false;
            }
            PowerUp p;
            p.map = level.current_map;
            // Items are centred in the cell.
            p.x = static_cast<float>(cx * CELL + CELL / 2);
            p.y = static_cast<float>(cy * CELL + CELL / 2);
            p.kind = tool.item;
            insert_record(history, LIST_ITEMS, record_count(LIST_ITEMS), p);
            return true;
        }
        case OBJECT_DOOR: {
            // The cell is painted before the door limit is checked. When the limit is reached, the
            // painted cell stays and only the record is not added, yet true is still returned.
            edit_cell(history, cx, cy, FIELD_BOUNDARY, DOOR_BASE + tool.number);
            const int at = find_door(tool.number);
            // For an existing door only its type and target change and its arrival stays. A new
            // door's arrival defaults to standing in the door's own cell.
            Door d = at >= 0 ? level.doors[static_cast<size_t>(at)] : Door{};
            if (at < 0) {
                if (level.doors.size() >= LEVEL_LIMITS.doors) {
                    say("A level holds at most " + std::to_string(LEVEL_LIMITS.doors) + " doors");
                    return true;
                }
                d.number = tool.number;
                d.spawn_x = standing_x(cx, PLAYER_WIDTH);
                d.spawn_y = standing_y(cy, PLAYER_HEIGHT);
            }
            d.type = tool.door_type;
            d.new_map = tool.target_map;
            if (at < 0)
                insert_record(history, LIST_DOORS, record_count(LIST_DOORS), d);
            else
                replace_record(history, LIST_DOORS, at, d);
            // This is only a warning and the door is still placed. For example, target 5 in a
            // 3-map level triggers it.
            if (tool.target_map > level.map_count)
                say("Door " + std::to_string(tool.number) + " leads to map " + std::to_string(tool.target_map) +
                    ", which this level does not have");
            return true;
        }
        case OBJECT_ARRIVAL: {
            const int at = find_door(tool.number);
            if (at < 0) {
                say("There is no door " + std::to_string(tool.number) + " yet: place the door first");
                return false;
            }
            Door d = level.doors[static_cast<size_t>(at)];
            d.spawn_x = standing_x(cx, PLAYER_WIDTH);
            d.spawn_y = standing_y(cy, PLAYER_HEIGHT);
            // Arriving on the door's own map is a move within it (0).
            d.new_map = door_cell_here(tool.number) ? 0 : level.current_map;
            replace_record(history, LIST_DOORS, at, d);
            return true;
        }
        case OBJECT_LEVER:
            edit_cell(history, cx, cy, FIELD_BOUNDARY, LEVER_BASE + tool.number);
            // Levers and switch blocks share switch numbers. The first cell of a number creates
            // its switch.
            ensure_switch(history, tool.number);
            return true;
        case OBJECT_SWITCH_BLOCK:
            edit_cell(history, cx, cy, FIELD_BOUNDARY, SWITCH_BLOCK_BASE + tool.number);
            ensure_switch(history, tool.number);
            return true;
        case OBJECT_TRIGGER:
            edit_cell(history, cx, cy, FIELD_BOUNDARY, TRIGGER_BASE + tool.number);
            // Triggers get no record, only their cell code.
            return true;
        case OBJECT_SPAWN:
            // The spawn always exists as record 0, so placing it replaces that record.
            replace_record(history, LIST_SPAWN, 0,
                           SpawnPlace{standing_x(cx, PLAYER_WIDTH), standing_y(cy, PLAYER_HEIGHT)});
            return true;
        case OBJECT_GOAL:
            edit_cell(history, cx, cy, FIELD_BOUNDARY, CODE_GOAL);
            return true;
        case OBJECT_KIND_COUNT:
            // Not a real kind; it falls through to false.
            break;
    }
    return false;
}

bool object_code(int32_t code) {
    // These are the boundary codes delete_object may clear: the goal, doors, levers, switch
    // blocks, and the range from TRIGGER_BASE to TRIGGER_SOLID_LAST. Any other code under the
    // pointer is left alone.
    return code == CODE_GOAL || is_door(code) || is_lever(code) || (code >= SWITCH_BLOCK_BASE && code <= SWITCH_BLOCK_LAST) ||
           (code >= TRIGGER_BASE && code <= TRIGGER_SOLID_LAST);
}

// Deletes the topmost thing at the pointer: a bear or an item, else an
// object's cell (door, lever, switch block, trigger, goal).
void delete_object(EditorHistory& history, int cx, int cy, void (*say)(const std::string&)) {
    Hit hit{};
    if (object_at(world_x(), world_y(), hit)) {
        // A hit on a door's arrival is neither bear, item nor spawn, so it falls through to the
        // cell test below.
        if (hit.list == LIST_ENEMIES || hit.list == LIST_ITEMS) {
            begin_step(history, hit.list == LIST_ENEMIES ? "delete a bear" : "delete an item");
            remove_record(history, hit.list, hit.index);
            end_step(history);
            return;
        }
        if (hit.list == LIST_SPAWN) {
            say("The spawn cannot be deleted: drag it, or place it elsewhere");
            return;
        }
    }
    if (inside_grid(cx, cy) && object_code(current_map.cells[cx][cy].boundary)) {
        begin_step(history, "delete an object's cell");
        // Clearing a door's cell leaves its record in level.doors.
        edit_cell(history, cx, cy, FIELD_BOUNDARY, CODE_NONE);
        end_step(history);
    }
}

// Numpad + and - cycle the kinds. PGUP and PGDN change only the current kind's variant. N and M
// change the number and the target map, going down with SHIFT, and these clamp rather than wrap.
void step_tool(ObjectTool& tool) {
    if (fresh_key_press(KEY_PLUS_PAD, tool.plus_armed))
        tool.kind = static_cast<ObjectKind>((tool.kind + 1) % OBJECT_KIND_COUNT);
    if (fresh_key_press(KEY_MINUS_PAD, tool.minus_armed))
        tool.kind = static_cast<ObjectKind>((tool.kind + OBJECT_KIND_COUNT - 1) % OBJECT_KIND_COUNT);
    int variant = 0;
    if (fresh_key_press(KEY_PGUP, tool.variant_up_armed)) variant = 1;
    // If PGUP and PGDN are both fresh on the same tick, PGDN wins.
    if (fresh_key_press(KEY_PGDN, tool.variant_down_armed)) variant = -1;
    if (variant != 0) {
        if (tool.kind == OBJECT_BEAR) tool.bear = (tool.bear + variant + BEAR_KIND_COUNT) % BEAR_KIND_COUNT;
        // Shifted to count from 0 for the wrap, then back. For example, item 1 with PGDN gives (1
        // - 1 - 1 + L) % L + 1 = L, the last kind.
        if (tool.kind == OBJECT_ITEM) tool.item = (tool.item - 1 + variant + ITEM_KIND_LAST) % ITEM_KIND_LAST + 1;
        if (tool.kind == OBJECT_DOOR) {
            const int span = DOOR_TYPE_LAST - DOOR_TYPE_FIRST + 1;
            // Door types wrap the same way, counted from DOOR_TYPE_FIRST.
            tool.door_type = (tool.door_type - DOOR_TYPE_FIRST + variant + span) % span + DOOR_TYPE_FIRST;
        }
    }
    const int sign = shift_held() ? -1 : 1;
    if (fresh_key_press(KEY_N, tool.number_armed)) tool.number = std::clamp(tool.number + sign, 1, OBJECT_NUMBER_LAST);
    if (fresh_key_press(KEY_M, tool.target_armed))
        tool.target_map = std::clamp(tool.target_map + sign, 0, TARGET_MAP_LAST);
}

const char* door_type_word(int32_t type) {
    const char* text = door_type_text(type);  // "type: locked silver"
    if (!text) return "?";
    const char* colon = std::char_traits<char>::find(text, std::char_traits<char>::length(text), ':');
    // Skips the colon and the space after it, so "type: locked silver" gives "locked silver". Text
    // without a colon is returned whole, and no text gives "?".
    return colon ? colon + 2 : text;
}

}  // namespace

// The kinds row occupies the Tiles palette's area, so it uses the same hit test.
bool on_object_row(int x, int y) { return on_palette(x, y); }

std::string object_tool_text(const ObjectTool& tool) {
    const std::string n = std::to_string(tool.number);
    switch (tool.kind) {
        case OBJECT_BEAR:
            return std::string("Bear: ") + ENEMY_KINDS[tool.bear].name + "  (PGUP/PGDN kind)";
        case OBJECT_ITEM:
            return std::string("Item: ") + (powerup_kind_name(tool.item) ? powerup_kind_name(tool.item) : "?") +
                   "  (PGUP/PGDN kind)";
        case OBJECT_DOOR:
            return "Door " + n + ", " + door_type_word(tool.door_type) + ", to " +
                   (tool.target_map == 0 ? std::string("this map") : "map " + std::to_string(tool.target_map));
        case OBJECT_ARRIVAL:
            return "Arrival of door " + n;
        case OBJECT_LEVER:
            return "Lever of switch " + n;
        case OBJECT_SWITCH_BLOCK:
            return "Block of switch " + n;
        case OBJECT_TRIGGER:
            return "Trigger " + n;
        case OBJECT_SPAWN:
            return "The player's spawn";
        case OBJECT_GOAL:
            return "Goal";
        case OBJECT_KIND_COUNT:
            break;
    }
    return "";
}

void update_objects(ObjectTool& tool, EditorHistory& history, int buttons, bool over_map,
                    void (*say)(const std::string&)) {
    // A click on the kinds row returns at once, so that tick neither drags, places nor deletes.
    step_tool(tool);
    const int mx = mouse_pos_x(), my = mouse_pos_y();
    const bool left = (buttons & 1) != 0;
    // A click on the kinds row chooses the kind.
    if (fresh_press(left && on_object_row(mx, my), tool.click_armed)) {
        // The min catches clicks in the strip past the last button. For example, index 9 becomes
        // 8.
        tool.kind = static_cast<ObjectKind>(std::min(mx / KIND_BUTTON_W, OBJECT_KIND_COUNT - 1));
        return;
    }
    const int wx = world_x(), wy = world_y();
    const int cx = wx / CELL, cy = wy / CELL;

    // A drag lasts while the left button is held, and each tick moves the object so the grabbed
    // offset stays under the pointer. Releasing ends the step begun at the grab, so the whole drag
    // undoes as one step.
    if (tool.dragging) {
        if (!left) {
            tool.dragging = false;
            end_step(history);
        } else {
            move_object(history, tool.drag_list, tool.drag_index, wx - tool.grab_dx, wy - tool.grab_dy);
        }
    }
    // A new press is ignored during a drag. It grabs an object when one is hit; otherwise it
    // places the tool's object, but only inside the grid.
    if (fresh_press(left && over_map, tool.press_armed) && !tool.dragging) {
        Hit hit{};
        if (object_at(wx, wy, hit)) {
            tool.dragging = true;
            tool.drag_list = hit.list;
            tool.drag_index = hit.index;
            // The offset from the grabbed place, such as an item's centre, to the pointer. Without
            // it the object would jump to the pointer.
            tool.grab_dx = wx - hit.x;
            tool.grab_dy = wy - hit.y;
            begin_step(history, "move an object");
        } else if (inside_grid(cx, cy)) {
            begin_step(history, std::string("place ") + OBJECT_KINDS[tool.kind].label);
            place_object(tool, history, cx, cy, say);
            end_step(history);
        }
    }
    // The right button deletes once per press and does nothing during a drag.
    if (fresh_press((buttons & 2) != 0 && over_map && !tool.dragging, tool.erase_armed)) delete_object(history, cx, cy, say);
}

// Draws in world coordinates minus the view. Bears, items and arrivals are filtered to the map in
// view, as in object_at. The spawn is drawn last, on top.
void draw_objects(BITMAP* bmp, const ObjectTool& tool) {
    if (!bmp) return;
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    FONT* f = small_font;
    auto mark = [&](const Box& b, int colour, const std::string& label) {
        rect(bmp, b.x - vx, b.y - vy, b.x + b.w - 1 - vx, b.y + b.h - 1 - vy, colour);
        if (f) textout_ex(bmp, f, label.c_str(), b.x - vx + 2, b.y - vy + 2, colour, -1);
    };
    for (const Enemy& e : level.enemies) {
        if (e.spawn.map != level.current_map) continue;
        int look = 0;
        for (int i = 0; i < BEAR_KIND_COUNT; ++i)
            if (ENEMY_KINDS[i].kind == e.spawn.kind) look = i;
        mark(bear_box(e.spawn), colour_of(BEAR_MARKS[look % std::size(BEAR_MARKS)]), "");
    }
    for (const PowerUp& p : level.power_ups)
        if (p.map == level.current_map) mark(item_box(p), colour_of(ITEM_MARK), std::to_string(p.kind));
    for (const Door& d : level.doors)
        if (arrival_here(d)) mark(player_box(d.spawn_x, d.spawn_y), colour_of(ARRIVAL_MARK), "A" + std::to_string(d.number));
    mark(player_box(current_map.spawn_x, current_map.spawn_y), colour_of(SPAWN_MARK), "S");

    // The kinds row.
    const int y0 = PALETTE_Y, y1 = PALETTE_Y + EDITOR_ROWS.palette_h - 1;
    // The whole row is cleared first, including any leftover pixels past the last button.
    rectfill(bmp, 0, y0, SCREEN_WIDTH - 1, y1, makecol(0, 0, 0));
    for (int i = 0; i < OBJECT_KIND_COUNT; ++i) {
        const int x0 = i * KIND_BUTTON_W, x1 = x0 + KIND_BUTTON_W - 1;
        if (OBJECT_KINDS[i].kind == tool.kind) rectfill(bmp, x0, y0, x1, y1, colour_of(ROW_CURRENT));
        rect(bmp, x0, y0, x1, y1, colour_of(ROW_EDGE));
        if (f) {
            const int tw = text_length(f, OBJECT_KINDS[i].label);
            textout_ex(bmp, f, OBJECT_KINDS[i].label, x0 + (KIND_BUTTON_W - tw) / 2, y0 + 5, makecol(255, 255, 255), -1);
        }
    }
}
