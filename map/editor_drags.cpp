/*
 * Handles the two drag tools of the map editor, ramps and camera zones, and draws what they show.
 * Each tick, update_ramp_drag or update_zone_drag passes the mouse buttons to follow_drag, which
 * tracks the left-button drag in cell coordinates inside the caller's DragTool. On release it
 * hands the two end cells to add_ramp or add_zone. A fresh right press deletes instead. Every
 * change goes through the history calls, so one added or deleted ramp or zone, with its cells,
 * undoes as one step.
 */
#include "map/editor_drags.h"

#include <algorithm>
#include <cstdlib>

#include "actors/camera.h"
#include "map/tiles.h"
#include "shell/input.h"
#include "shell/platform.h"

namespace {

// Pixel size of one map cell; cell coordinates times CELL give world pixels, and world pixels
// minus the view give screen pixels.
constexpr int CELL = TILE_SIZE;
constexpr int LAST_ZONE_NUMBER = CAMERA_ZONE_LAST - CAMERA_ZONE_BASE;

// The world pixel under the mouse (view offset plus screen position) divided by the cell size
// gives the cell column.
int pointer_cell_x() { return (static_cast<int>(view_x) + mouse_pos_x()) / CELL; }
int pointer_cell_y() { return (static_cast<int>(view_y) + mouse_pos_y()) / CELL; }

// True only for a cell inside both the map's own size and the fixed grid, so a map larger than the
// grid is still indexed within cells[][].
bool inside_map(int cx, int cy) {
    return cx >= 0 && cy >= 0 && cx < std::min(current_map.width, MAP_MAX_WIDTH) &&
           cy < std::min(current_map.height, MAP_MAX_HEIGHT);
}

std::string map_size_text() {
    return std::to_string(current_map.width) + " x " + std::to_string(current_map.height);
}

// Follows the left button: true in the tick a drag is let go (its ends in `tool`).
bool follow_drag(DragTool& tool, int buttons, bool over_map) {
    // Bit 0 of buttons is the left button.
    const bool left = (buttons & 1) != 0;
    // A new press over the map starts a drag with both ends on the pressed cell, so a click
    // without movement leaves from == to.
    if (fresh_press(left && over_map, tool.press_armed) && !tool.dragging) {
        tool.dragging = true;
        tool.from_x = tool.to_x = pointer_cell_x();
        tool.from_y = tool.to_y = pointer_cell_y();
        return false;
    }
    if (!tool.dragging) return false;
    // While the button stays down, the far end follows the pointer, even when it leaves the map.
    if (left) {
        tool.to_x = pointer_cell_x();
        tool.to_y = pointer_cell_y();
        return false;
    }
    // The first tick with the button up ends the drag; only this tick returns true.
    tool.dragging = false;
    return true;
}

void add_ramp(const DragTool& t, EditorHistory& history, void (*say)(const std::string&)) {
    if (t.from_x == t.to_x && t.from_y == t.to_y) return;  // a click, not a drag
    if (!inside_map(t.from_x, t.from_y) || !inside_map(t.to_x, t.to_y)) {
        say("A ramp must start and end inside the map (" + map_size_text() + " cells)");
        return;
    }
    // The top end must lie on a higher row (smaller y) and in another column. For example, a drag
    // from (3,10) to (6,7) passes, while one to (6,10) or (3,7) is refused.
    if (t.to_y >= t.from_y || t.to_x == t.from_x) {
        say("Drag from the ramp's bottom cell up and across to its top cell");
        return;
    }
    if (current_map.ramps.size() >= MAP_LIMITS.ramps) {
        say("A map holds at most " + std::to_string(MAP_LIMITS.ramps) + " ramps");
        return;
    }
    // The new number is one above the highest in use, and at least 1. With ramps 1 and 4 on the
    // map it is 5, and a gap left by a deletion is not reused.
    int number = 1;
    for (const Ramp& r : current_map.ramps) number = std::max(number, r.number + 1);
    begin_step(history, "add ramp " + std::to_string(number));
    // Appended at the end of the list inside its own named step, so one undo removes it.
    insert_record(history, LIST_RAMPS, record_count(LIST_RAMPS), Ramp{number, t.from_x, t.from_y, t.to_x, t.to_y});
    end_step(history);
    say("Ramp " + std::to_string(number) + " added");
}

void add_zone(const DragTool& t, EditorHistory& history, void (*say)(const std::string&)) {
    // The drag may run in any direction; the corners are ordered, then clipped to the map. A drag
    // wholly outside it leaves x1 < x0 or y1 < y0.
    const int x0 = std::max(0, std::min(t.from_x, t.to_x));
    const int y0 = std::max(0, std::min(t.from_y, t.to_y));
    const int x1 = std::min(std::min(current_map.width, MAP_MAX_WIDTH) - 1, std::max(t.from_x, t.to_x));
    const int y1 = std::min(std::min(current_map.height, MAP_MAX_HEIGHT) - 1, std::max(t.from_y, t.to_y));
    if (x1 < x0 || y1 < y0) {
        say("A camera zone must lie inside the map (" + map_size_text() + " cells)");
        return;
    }
    if (current_map.camera_zones.size() >= MAP_LIMITS.camera_zones) {
        say("A map holds at most " + std::to_string(MAP_LIMITS.camera_zones) + " camera zones");
        return;
    }
    const int number = free_zone_number();
    // A number past the last zone code is refused without a message.
    if (number > LAST_ZONE_NUMBER) return;
    // The camera keeps its view inside the rectangle (a rectangle smaller
    // than the screen holds the view at its corner).
    CameraZone z;
    z.number = number;
    z.x = static_cast<float>(x0 * CELL);
    z.y = static_cast<float>(y0 * CELL);
    z.min_x = static_cast<float>(x0 * CELL);
    z.min_y = static_cast<float>(y0 * CELL);
    // The highest view position keeps the screen's right edge on the rectangle's right edge. With
    // cells of 32 pixels and a 640-pixel screen, for instance, columns 0 to 29 give max_x = max(0,
    // 960 - 640) = 320. A narrower rectangle gives max_x = min_x.
    z.max_x = static_cast<float>(std::max(x0 * CELL, (x1 + 1) * CELL - SCREEN_WIDTH));
    z.max_y = static_cast<float>(std::max(y0 * CELL, (y1 + 1) * CELL - SCREEN_HEIGHT));
    // The record and the boundary codes go into one step, so undoing the zone clears both.
    begin_step(history, "add camera zone " + std::to_string(number));
    insert_record(history, LIST_ZONES, record_count(LIST_ZONES), z);
    // The zone holds while the player is in its open cells: the rectangle's
    // cells without a code of their own take the zone's code.
    int open = 0;
    // Cells that already carry a code are skipped. edit_cell returns true only for a real change,
    // so `open` counts the cells that took the zone's code.
    for (int x = x0; x <= x1; ++x)
        for (int y = y0; y <= y1; ++y)
            if (current_map.cells[x][y].boundary == CODE_NONE) open += edit_cell(history, x, y, FIELD_BOUNDARY, CAMERA_ZONE_BASE + number);
    end_step(history);
    say("Camera zone " + std::to_string(number) + " added (" + std::to_string(open) + " open cells)");
}

}  // namespace

// Gives the lowest number not in use: zones 1, 2 and 4 give 3, and an empty list gives 1.
int free_zone_number() {
    int number = 1;
    while (std::any_of(current_map.camera_zones.begin(), current_map.camera_zones.end(),
                       [&](const CameraZone& z) { return z.number == number; }))
        ++number;
    return number;
}

void update_ramp_drag(DragTool& tool, EditorHistory& history, int buttons, bool over_map,
                      void (*say)(const std::string&)) {
    // A drag finished this tick is turned into a ramp before the right button is checked.
    if (follow_drag(tool, buttons, over_map)) add_ramp(tool, history, say);
    // Bit 1 is the right button. Only a new press over the map while no drag is under way erases.
    if (!fresh_press((buttons & 2) != 0 && over_map && !tool.dragging, tool.erase_armed)) return;
    const int cx = pointer_cell_x(), cy = pointer_cell_y();
    // The search runs from the end of the list, so when several ramps have an end in this cell,
    // the one added last goes. Only one ramp is deleted per press.
    for (int i = static_cast<int>(current_map.ramps.size()) - 1; i >= 0; --i) {
        const Ramp& r = current_map.ramps[static_cast<size_t>(i)];
        if ((r.bottom_x == cx && r.bottom_y == cy) || (r.top_x == cx && r.top_y == cy)) {
            const int number = r.number;
            begin_step(history, "delete ramp " + std::to_string(number));
            remove_record(history, LIST_RAMPS, i);
            end_step(history);
            say("Ramp " + std::to_string(number) + " deleted");
            return;
        }
    }
}

void update_zone_drag(DragTool& tool, EditorHistory& history, int buttons, bool over_map,
                      void (*say)(const std::string&)) {
    if (follow_drag(tool, buttons, over_map)) add_zone(tool, history, say);
    if (!fresh_press((buttons & 2) != 0 && over_map && !tool.dragging, tool.erase_armed)) return;
    const int cx = pointer_cell_x(), cy = pointer_cell_y();
    // The zone is found through the cell's boundary code, so only a cell that took the zone's code
    // selects it.
    if (!inside_map(cx, cy) || !is_camera_zone(current_map.cells[cx][cy].boundary)) return;
    const int32_t code = current_map.cells[cx][cy].boundary;
    const int number = code - CAMERA_ZONE_BASE;
    begin_step(history, "delete camera zone " + std::to_string(number));
    // Every cell of the map holding this code is cleared, not only those in the zone's rectangle.
    for (int x = 0; x < std::min(current_map.width, MAP_MAX_WIDTH); ++x)
        for (int y = 0; y < std::min(current_map.height, MAP_MAX_HEIGHT); ++y)
            if (current_map.cells[x][y].boundary == code) edit_cell(history, x, y, FIELD_BOUNDARY, CODE_NONE);
    // Every record with the number is removed. Going backwards keeps the indices of the records
    // still to be checked valid after each removal.
    for (int i = static_cast<int>(current_map.camera_zones.size()) - 1; i >= 0; --i)
        if (current_map.camera_zones[static_cast<size_t>(i)].number == number) remove_record(history, LIST_ZONES, i);
    end_step(history);
    say("Camera zone " + std::to_string(number) + " deleted");
}

void draw_ramp_drag(BITMAP* bmp, const DragTool& t) {
    if (!bmp || !t.dragging) return;
    // World pixels minus the view position give the screen position of what is drawn.
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    const int yellow = makecol(255, 255, 0);
    // The start cell is outlined, and a line runs from the bottom middle of that cell to the top
    // middle of the pointer's cell.
    rect(bmp, t.from_x * CELL - vx, t.from_y * CELL - vy, t.from_x * CELL + CELL - 1 - vx, t.from_y * CELL + CELL - 1 - vy,
         yellow);
    line(bmp, t.from_x * CELL + CELL / 2 - vx, t.from_y * CELL + CELL - 1 - vy, t.to_x * CELL + CELL / 2 - vx,
         t.to_y * CELL - vy, yellow);
}

void draw_zones(BITMAP* bmp, const DragTool& t) {
    if (!bmp) return;
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    const int cyan = makecol(128, 255, 255);
    // Each zone's camera area: where its view may go, plus the screen.
    for (const CameraZone& z : current_map.camera_zones) {
        // A zone with any negative bound is not drawn.
        if (z.min_x < 0 || z.min_y < 0 || z.max_x < 0 || z.max_y < 0) continue;
        // The rectangle spans from the lowest view position to the highest plus one screen, which
        // is the whole area the camera can show in this zone.
        rect(bmp, static_cast<int>(z.min_x) - vx, static_cast<int>(z.min_y) - vy,
             static_cast<int>(z.max_x) + SCREEN_WIDTH - 1 - vx, static_cast<int>(z.max_y) + SCREEN_HEIGHT - 1 - vy, cyan);
    }
    if (!t.dragging) return;
    const int x0 = std::min(t.from_x, t.to_x), x1 = std::max(t.from_x, t.to_x);
    const int y0 = std::min(t.from_y, t.to_y), y1 = std::max(t.from_y, t.to_y);
    // The dragged rectangle includes both end cells, hence the +1 on the far corner.
    rect(bmp, x0 * CELL - vx, y0 * CELL - vy, (x1 + 1) * CELL - 1 - vx, (y1 + 1) * CELL - 1 - vy, makecol(255, 255, 0));
}
