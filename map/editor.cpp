/*
 * Runs the map editor each tick and draws it each frame. update_editor ages the status message,
 * handles the save question, mode switching, help, undo, redo and the map keys. It then passes the
 * mouse to the current mode's handler, which changes the map in view through the shared undo
 * history. Once no step is open and the history's revision or the map generation has changed, the
 * checker runs again over the level's maps and splits its findings between this map's cells and
 * the rest. Saving runs the checker first and asks before writing a level with problems.
 * draw_editor paints the cursor frame, the mode's overlay, red corners for findings, the bars, the
 * status line and any help or question box.
 */
#include "map/editor.h"

#include <algorithm>
#include <memory>
#include <cstdio>
#include <string>

#include "actors/camera.h"
#include "records/game_status.h"
#include "level/level_files.h"
#include "level/level_making.h"
#include "level/line_reader.h"
#include "level/level_writer.h"
#include "level/map.h"
#include "map/editor_maps.h"
#include "map/tiles.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/safe_path.h"
#include "support/utf8.h"

MapEditor editor;

namespace {

// Codes the keypad steps through: plus wraps past the last code to 0, minus
// wraps from 0 to the last code that is painted as a plain edge or tile.
constexpr int EDITOR_LAST_CODE = 19;
// Plus from 19 gives 0, and minus from 0 gives 17. So going down from 0 skips 18 and 19, which
// plus reaches from 17.
constexpr int EDITOR_MINUS_WRAP = 17;
// What the right button paints.
constexpr int32_t ERASE_CODE = 0;
// Cell size in pixels. It turns view and mouse pixels into cells and places each glyph.
constexpr int CELL = 16;
// The code whose glyph is a frame of all four edges (marks the cell under the mouse).
constexpr int FRAME_CODE = 11;

struct GlyphColours {
    int r, g, b;
};
constexpr GlyphColours LADDER_ORANGE = {255, 128, 0};
constexpr GlyphColours DEADLY_RED = {255, 0, 0};
constexpr GlyphColours BLOCK_PINK = {255, 0, 128};
constexpr GlyphColours GOAL_RED = {255, 0, 0};
constexpr GlyphColours FREE_CAMERA_GREEN = {128, 255, 128};
constexpr GlyphColours ZONE_CYAN = {128, 255, 255};
constexpr GlyphColours LEVER_ORANGE = {255, 128, 0};
constexpr GlyphColours SWITCH_BLOCK_RED = {255, 64, 0};
constexpr GlyphColours TRIGGER_GREEN = {64, 255, 0};
constexpr GlyphColours DOOR_YELLOW = {255, 255, 128};

int colour_of(GlyphColours c) { return makecol(c.r, c.g, c.b); }

// A one-pixel outline of a whole cell, from (a, b) to the pixel CELL - 1 further on each axis.
void four_edges(BITMAP* bmp, int a, int b, int colour) { rect(bmp, a, b, a + CELL - 1, b + CELL - 1, colour); }

// The number of a numbered code, in white at the cell's top-left.
void glyph_number(BITMAP* bmp, int a, int b, int number) {
    if (!small_font) return;
    textprintf_ex(bmp, small_font, a + 2, b + 1, makecol(255, 255, 255), -1, "%d", number);
}

void glyph_cross(BITMAP* bmp, int a, int b, int colour) {
    const int c = a + CELL - 1, d = b + CELL - 1;
    line(bmp, a, b, c, d, colour);
    line(bmp, c, b, a, d, colour);
}

// Tests against the whole cell store, not the map's width and height. A cell beyond the map's used
// part but inside the store passes.
bool inside_grid(int cx, int cy) { return cx >= 0 && cx < MAP_MAX_WIDTH && cy >= 0 && cy < MAP_MAX_HEIGHT; }

}  // namespace

// The view offset is cut to whole pixels, added to the mouse position and divided by CELL. For
// example, view_x 100.7 and mouse x 30 give (100 + 30) / 16 = column 8.
int mouse_cell_x() { return (static_cast<int>(view_x) + mouse_pos_x()) / CELL; }
int mouse_cell_y() { return (static_cast<int>(view_y) + mouse_pos_y()) / CELL; }

namespace {

// The level's other maps as its file holds them (the editor changes only the
// map in view), read once for each map entered, without their pictures:
// the checker follows a door to them.
struct FileMaps {
    // whole stays null when the level file could not be read or parsed.
    std::unique_ptr<WholeLevel> whole;
    // generation and level_name record which map entry and level the cache belongs to. read marks
    // that a read was tried, so a failed read is not repeated every call.
    uint32_t generation = 0;
    std::string level_name;
    bool read = false;
};
FileMaps file_maps;

// Returns the cached maps while both the map generation and the level name still match; otherwise
// it reads the level file again. A failed read or parse is cached as a null result until the map
// or the level changes.
const WholeLevel* level_file_maps() {
    if (file_maps.read && file_maps.generation == map_generation && file_maps.level_name == game.current_level_name)
        return file_maps.whole.get();
    // Resetting before the read means a failed attempt leaves no maps of an earlier level behind.
    file_maps = FileMaps{};
    file_maps.read = true;
    file_maps.generation = map_generation;
    file_maps.level_name = game.current_level_name;
    const SafePath source = level_read_path(game.current_level_name);
    std::string text, problem;
    if (!source.ok || !read_whole_file(resolve_data_path(source.path), text)) return nullptr;
    auto whole = std::make_unique<WholeLevel>();
    // Only a level that read_whole_level accepts is kept.
    if (read_whole_level(*whole, text, game.current_level_name, problem)) file_maps.whole = std::move(whole);
    return file_maps.whole.get();
}

}  // namespace

// Builds one map pointer per map number (index = number - 1) for check_level. Each slot starts as
// the file's copy, is replaced by any map the editor holds, and the map in view goes in last. Each
// finding is then filed under findings when it is on a cell of this map, else under
// other_findings. The list is as long as the larger of map_count and current_map, so a map just
// added past the count still has a slot.
void check_map_in_view() {
    // Only what the checker finds on this map's cells is kept.
    std::vector<const Map*> maps(static_cast<size_t>(std::max(level.map_count, level.current_map)), nullptr);
    if (const WholeLevel* whole = level_file_maps())
        for (size_t i = 0; i < maps.size() && i < whole->maps.size(); ++i) maps[i] = whole->maps[i].get();
    // Maps changed or added in the editor and not saved are checked as they are kept.
    for (size_t i = 0; i < maps.size(); ++i)
        if (const Map* kept = held_map(static_cast<int>(i + 1))) maps[i] = kept;
    // The map in view wins over both other sources, since its unsaved edits live in current_map.
    if (level.current_map >= 1) maps[static_cast<size_t>(level.current_map - 1)] = &current_map;
    editor.findings.clear();
    editor.other_findings.clear();
    for (LevelFinding& f : check_level(level, maps))
        (f.map == level.current_map && f.has_cell ? editor.findings : editor.other_findings).push_back(std::move(f));
    // Recording revision and generation lets update_editor skip the checker until one of them
    // changes.
    editor.checked_revision = editor.history.revision;
    editor.checked_generation = map_generation;
}

// A message stays for EDITOR_STATUS_TICKS ticks; after that the status line falls back to the
// mode's state.
void editor_say(const std::string& text) {
    editor.status = text;
    editor.status_ticks = EDITOR_STATUS_TICKS;
}

namespace {

bool control_held() { return key_down(KEY_LCONTROL) || key_down(KEY_RCONTROL); }

// Is screen point (x, y) on one of the editor's own bars rather than the map?
bool on_editor_bars(int x, int y) {
    if (on_modes_bar(x, y)) return true;
    // The palette and the object row count only in their own modes; in any other mode that part of
    // the screen belongs to the map.
    if (editor.modes.mode == EDITOR_MODE_TILES) return on_palette(x, y);
    if (editor.modes.mode == EDITOR_MODE_OBJECTS) return on_object_row(x, y);
    return false;
}

size_t problem_count() { return editor.findings.size() + editor.other_findings.size(); }

// Half-open: x + w and y + h lie outside the button.
bool inside(const EditorButton& b, int x, int y) { return x >= b.x && x < b.x + b.w && y >= b.y && y < b.y + b.h; }

void save_level() {
    // Only ever a file inside a level folder, whatever named the level.
    SafePath target = level_save_path(game.current_level_name);
    // When the name is refused, nothing is written and the reason is shown in an alert.
    if (target.ok)
        write_level(target.path);
    else
        show_alert("level \"" + printable_utf8(game.current_level_name) + "\" not saved: " + target.reason);
}

void update_boundaries(int buttons, int cx, int cy) {
    // Each keypad press steps once; the key must be let go before it counts again.
    if (fresh_key_press(KEY_PLUS_PAD, editor.plus_armed))
        editor.selected_code = editor.selected_code >= EDITOR_LAST_CODE ? 0 : editor.selected_code + 1;
    if (fresh_key_press(KEY_MINUS_PAD, editor.minus_armed))
        editor.selected_code = editor.selected_code <= 0 ? EDITOR_MINUS_WRAP : editor.selected_code - 1;

    // Both buttons are tested every tick, so a held button paints a trail.
    // The right button's erase comes second and wins when both are down.
    if (!(buttons & 3) || !inside_grid(cx, cy)) return;
    // The first painted cell of a stroke opens a step. Every later cell joins it until
    // update_editor ends the step on release, so the stroke is undone as one step.
    if (!editor.history.open) begin_step(editor.history, "paint codes");
    // Bit 1 of buttons is the left button and bit 2 the right.
    edit_cell(editor.history, cx, cy, FIELD_BOUNDARY, (buttons & 2) ? ERASE_CODE : editor.selected_code);
}

// Unlike the code mode, this gets over_map separately, so the palette is still updated while the
// mouse is over a bar.
void update_tiles(int buttons, int cx, int cy, bool over_map) {
    update_palette(editor.palette);
    if (!over_map || !(buttons & 3) || !inside_grid(cx, cy)) return;
    const CellField field = palette_field(editor.palette);
    // CONTROL with the right button takes the tile under the mouse into the
    // palette: from the layer being painted, else from the topmost layer
    // that has one there (and that layer is then painted).
    if ((buttons & 2) && control_held()) {
        const Cell& cell = current_map.cells[cx][cy];
        // field is tested first, so a tile on the layer being painted wins. For example, painting
        // layer 1 over a cell holding 0, 7 and 5 on layers 1 to 3 picks 5 and switches to layer 3.
        const CellField order[] = {field, FIELD_LAYER3, FIELD_LAYER2, FIELD_LAYER1};
        for (CellField f : order) {
            const auto number = static_cast<uint16_t>(cell_field(cell, f));
            if (number == 0) continue;
            if (select_tile_number(editor.palette, number)) {
                // The layer number is the field's distance from FIELD_LAYER1, plus 1.
                editor.palette.layer = 1 + (f - FIELD_LAYER1);
                editor_say("Picked tile " + std::to_string(number) + " of layer " +
                           std::to_string(editor.palette.layer));
            } else {
                editor_say("Tile " + std::to_string(number) + " is not in this map's tile index");
            }
            // Only the first nonzero layer in the order is tried. If its tile is not in the index,
            // the lower layers are not searched.
            return;
        }
        editor_say("No tile here to pick");
        return;
    }
    if (!editor.history.open) begin_step(editor.history, "paint tiles");
    // As with the codes, the right button's erase wins when both are down.
    const uint16_t tile = (buttons & 2) ? 0 : selected_tile(editor.palette);
    // selected_tile gives 0 when there is nothing to paint, and writing 0 would erase. So a left
    // click then only reports and edits nothing.
    if (tile == 0 && !(buttons & 2))
        editor_say("This map's tile index is empty: there is no tile to paint");
    else
        edit_cell(editor.history, cx, cy, field, tile);
}

// The press of Z or Y is taken by its armed flag whether or not CONTROL is down, so pressing the
// letter alone still uses up that press.
void undo_and_redo() {
    const bool control = control_held();
    std::string what;
    if (fresh_key_press(KEY_Z, editor.undo_armed) && control) {
        if (undo_step(editor.history, what))
            editor_say("Undone: " + what);
        else
            editor_say("Nothing to undo");
    }
    if (fresh_key_press(KEY_Y, editor.redo_armed) && control) {
        if (redo_step(editor.history, what))
            editor_say("Redone: " + what);
        else
            editor_say("Nothing to redo");
    }
}

}  // namespace

std::string save_question_text() {
    return "The checker finds " + std::to_string(problem_count()) + " problem(s); save anyway? (Y/N)";
}

namespace {

// While the question is up nothing else of the editor acts.
void answer_save_question() {
    const int buttons = mouse_buttons();
    // The buttons are read here because update_editor returns before its own mouse handling while
    // the question is up.
    const bool click = fresh_press((buttons & 1) != 0, editor.modes.click_armed);
    const int mx = mouse_pos_x(), my = mouse_pos_y();
    const bool yes = fresh_key_press(KEY_Y, editor.yes_armed) || (click && inside(SAVE_YES_BUTTON, mx, my));
    // ESC answers No only without SHIFT.
    const bool no = fresh_key_press(KEY_N, editor.no_armed) ||
                    (fresh_key_press(KEY_ESC, editor.escape_armed) && !shift_held()) ||
                    (click && inside(SAVE_NO_BUTTON, mx, my));
    if (yes) {
        editor.save_question = false;
        // The count is taken before saving, so the message reports what the checker found when the
        // question was asked.
        const size_t problems = problem_count();
        save_level();
        editor_say("Saved with " + std::to_string(problems) + " problem(s) the checker finds (red corners)");
    } else if (no) {
        editor.save_question = false;
        editor_say("Not saved: the problems are marked with red corners");
    }
}

}  // namespace

void update_editor() {
    // A map entered anew is not the map the steps were made on.
    if (editor.history_generation != map_generation) {
        // The history is cleared before anything else runs this tick, so undo cannot replay steps
        // made on another map.
        clear_history(editor.history);
        editor.history_generation = map_generation;
    }
    // The count drops by one each tick, and the message is cleared on the tick the count reaches
    // 0; a count already at 0 is left alone.
    if (editor.status_ticks > 0 && --editor.status_ticks == 0) editor.status.clear();
    if (editor.save_question) {
        answer_save_question();
        return;
    }

    // Switching mode closes any open step and drops every drag, so no stroke or drag carries over
    // into another mode's handler.
    if (update_mode_switch(editor.modes)) {
        end_step(editor.history);
        editor.objects.dragging = editor.ramps.dragging = editor.zones.dragging = false;
        editor_say(std::string("Mode: ") + EDITOR_MODES[editor.modes.mode].label);
    }
    // H toggles the help only when CONTROL is not held.
    if (fresh_key_press(KEY_H, editor.help_armed) && !control_held()) editor.help_shown = !editor.help_shown;
    undo_and_redo();
    update_map_keys();

    const int buttons = mouse_buttons();
    // A stroke ends when the buttons are let go: it is undone as one step.
    if (!(buttons & 3)) end_step(editor.history);
    const int cx = mouse_cell_x(), cy = mouse_cell_y();
    const bool over_map = !on_editor_bars(mouse_pos_x(), mouse_pos_y());
    switch (editor.modes.mode) {
        case EDITOR_MODE_BOUNDARIES:
            // The code mode gets no buttons over a bar. The other modes are told over_map and
            // decide for themselves.
            update_boundaries(over_map ? buttons : 0, cx, cy);
            break;
        case EDITOR_MODE_TILES:
            update_tiles(buttons, cx, cy, over_map);
            break;
        case EDITOR_MODE_OBJECTS:
            update_objects(editor.objects, editor.history, buttons, over_map, editor_say);
            break;
        case EDITOR_MODE_RAMPS:
            update_ramp_drag(editor.ramps, editor.history, buttons, over_map, editor_say);
            break;
        case EDITOR_MODE_ZONES:
            update_zone_drag(editor.zones, editor.history, buttons, over_map, editor_say);
            break;
        case EDITOR_MODE_COUNT:
            break;
    }

    // The level is saved to its own file so the author finds the change the
    // next time the level is played.
    // The checker runs again once a change is finished (not while a stroke paints).
    if (!editor.history.open &&
        (editor.checked_revision != editor.history.revision || editor.checked_generation != map_generation))
        check_map_in_view();

    // Both keys are read every tick, so each armed flag follows its key's release even when the
    // other key started the save.
    const bool f4 = fresh_key_press(KEY_F4, editor.save_armed);
    const bool control_s = fresh_key_press(KEY_S, editor.control_save_armed) && control_held();
    if (f4 || control_s) {
        // The step is closed first, so the check and the save both see the finished stroke.
        end_step(editor.history);
        check_map_in_view();
        if (problem_count() == 0) {
            save_level();
        } else {
            // A level in the making may well be unfinished: the author decides.
            editor.save_question = true;
            // Disarming the answer keys keeps a key that is already held from answering the
            // question at once.
            editor.yes_armed = editor.no_armed = editor.escape_armed = false;
            // In a headless run the question is also printed to standard output.
            if (headless_mode) printf("question: %s\n", save_question_text().c_str());
        }
    }
}


// Draws the glyph of a boundary code with its top-left at pixel (a, b). Codes 1 to 16 show the
// solid edges that solid_top and the other edge tests report, in `colour`. Codes 17, 18, 19, 100
// and 99999 get fixed pictures. The numbered ranges get a coloured frame with the number left
// after the range base; for example, 200007 shows 7 in orange. Any other code draws nothing.
void draw_code_glyph(BITMAP* bmp, int a, int b, int code, int colour) {
    if (!bmp) return;
    const int c = a + CELL - 1, d = b + CELL - 1;
    if (code >= 1 && code <= 16) {
        if (solid_top(code)) hline(bmp, a, b, c, colour);
        if (solid_bottom(code)) hline(bmp, a, d, c, colour);
        if (solid_left(code)) vline(bmp, a, b, d, colour);
        if (solid_right(code)) vline(bmp, c, b, d, colour);
    } else if (code == 17) {
        const int orange = colour_of(LADDER_ORANGE);
        for (int row = 0; row < CELL; row += 4) hline(bmp, a, b + row, c, orange);
    } else if (code == 18) {
        glyph_cross(bmp, a, b, colour_of(DEADLY_RED));
    } else if (code == 19) {
        const int pink = colour_of(BLOCK_PINK);
        four_edges(bmp, a, b, pink);
        hline(bmp, a, b + 4, c, pink);
        hline(bmp, a, b + 12, c, pink);
    } else if (code == 100) {
        four_edges(bmp, a, b, colour_of(GOAL_RED));
    } else if (code == 99999) {
        glyph_cross(bmp, a, b, colour_of(FREE_CAMERA_GREEN));
    } else if (code >= 100000 && code <= 199998) {
        four_edges(bmp, a, b, colour_of(ZONE_CYAN));
        glyph_number(bmp, a, b, code - 100000);
    } else if (code >= 200000 && code <= 299998) {
        four_edges(bmp, a, b, colour_of(LEVER_ORANGE));
        glyph_number(bmp, a, b, code - 200000);
    } else if (code >= 300000 && code <= 399998) {
        const int red = colour_of(SWITCH_BLOCK_RED);
        hline(bmp, a, b, c, red);
        vline(bmp, c, b, d, red);
        hline(bmp, a + 5, d, c, red);
        // The switch block's outline has a slanted cut at its bottom-left, from 10 pixels down the
        // left edge to 5 pixels along the bottom.
        vline(bmp, a, b, b + 10, red);
        line(bmp, a, b + 10, a + 5, d, red);
    } else if (code >= 400000 && code <= 499998) {
        const int green = colour_of(TRIGGER_GREEN);
        four_edges(bmp, a, b, green);
        // The trigger's pole rises 6 pixels above the cell, which is why the code overlay keeps a
        // row of margin above the view.
        vline(bmp, a + 8, b - 6, b, green);
        hline(bmp, a + 4, b - 6, a + 12, green);
        glyph_number(bmp, a, b, code - 400000);
    } else if (code >= 800000) {
        four_edges(bmp, a, b, colour_of(DOOR_YELLOW));
        glyph_number(bmp, a, b, code - 800000);
    }
}

// Shows the cell under the mouse in a black box at the top right, and draws a 9-pixel cross at the
// mouse itself.
void draw_mouse_readout() {
    BITMAP* buf = draw_buffer;
    if (!buf) return;
    rectfill(buf, SCREEN_WIDTH - 100, 1, SCREEN_WIDTH - 15, 9, makecol(0, 0, 0));
    if (small_font)
        textprintf_ex(buf, small_font, SCREEN_WIDTH - 96, 2, makecol(128, 128, 255), -1, "Mouse + (%d,%d)",
                      mouse_cell_x(), mouse_cell_y());
    const int mx = mouse_pos_x(), my = mouse_pos_y(), white = makecol(255, 255, 255);
    vline(buf, mx, my - 4, my + 4, white);
    hline(buf, mx - 4, my, mx + 4, white);
}

void draw_ramp_overlay() {
    if (!draw_buffer) return;
    FONT* f = small_font ? small_font : font;
    const int red = makecol(255, 0, 0);
    const int white = makecol(255, 255, 255);
    const int pink = makecol(255, 196, 196);
    const int vx = static_cast<int>(view_x);
    const int vy = static_cast<int>(view_y);
    const int th = text_height(f);
    for (const Ramp& ramp : current_map.ramps) {
        // A ramp that rises to the right runs from the bottom cell's lower-left corner to the top
        // cell's upper-right corner. A ramp that rises to the left uses the mirrored corners. For
        // bottom (2, 10) and a view at 0, the low end is at (2·TILE_SIZE, 10·TILE_SIZE + 15).
        const bool rises_right = ramp.top_x >= ramp.bottom_x;
        const int bx = (rises_right ? ramp.bottom_x * TILE_SIZE : ramp.bottom_x * TILE_SIZE + 15) - vx;
        const int by = ramp.bottom_y * TILE_SIZE + 15 - vy;
        const int tx = (rises_right ? ramp.top_x * TILE_SIZE + 15 : ramp.top_x * TILE_SIZE) - vx;
        const int ty = ramp.top_y * TILE_SIZE - vy;
        line(draw_buffer, bx, by, tx, ty, red);
        // Each end gets a small white square, and the ramp's number is printed beside each end.
        rect(draw_buffer, bx - 1, by + 1, bx + 1, by - 1, white);
        rect(draw_buffer, tx - 1, ty + 1, tx + 1, ty - 1, white);
        if (rises_right) {
            textprintf_ex(draw_buffer, f, bx + 3, by - th - 1, pink, -1, "%d", ramp.number);
            textprintf_ex(draw_buffer, f, tx - 13, ty + 1, pink, -1, "%d", ramp.number);
        } else {
            textprintf_ex(draw_buffer, f, bx - 13, by - th - 1, pink, -1, "%d", ramp.number);
            textprintf_ex(draw_buffer, f, tx + 3, ty + 1, pink, -1, "%d", ramp.number);
        }
    }
}

void draw_code_overlay() {
    BITMAP* buf = draw_buffer;
    if (!buf) return;
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    const int yellow = makecol(255, 255, 0);
    // Only cells that can reach the screen are drawn: a glyph reaches 6 pixels
    // above its cell (the trigger's pole) and its number may run a few cells
    // to the right, so a margin of cells is kept on those sides.
    const int first_x = std::max(0, vx / CELL - 4), first_y = std::max(0, vy / CELL - 1);
    // The last column and row are clamped to the map's width and height, so unused cells of the
    // store are not drawn. For example, view_x 100 starts at column max(0, 100 / 16 - 4) = 2.
    const int last_x = std::min(current_map.width - 1, (vx + SCREEN_WIDTH) / CELL + 1);
    const int last_y = std::min(current_map.height - 1, (vy + SCREEN_HEIGHT) / CELL + 1);
    // The extra store bounds keep the loops inside the store even if width or height exceed it.
    for (int y = first_y; y <= last_y && y < MAP_MAX_HEIGHT; ++y)
        for (int x = first_x; x <= last_x && x < MAP_MAX_WIDTH; ++x)
            draw_code_glyph(buf, CELL * x - vx, CELL * y - vy, current_map.cells[x][y].boundary, yellow);
    draw_ramp_overlay();
}

namespace {

// The keys of each mode, shown over the map while H is on.
constexpr const char* HELP_COMMON[] = {
    "TAB or B T G R Z: change mode", "CTRL+Z undo, CTRL+Y redo", "F4 or CTRL+S: save the level",
    "F5: test play from the mouse", "F7, F8: previous, next map; F9: add a map",
    "CTRL+arrow: map larger/smaller at right, bottom", "CTRL+SHIFT+arrow: the same at left, top",
    "H: hide this help",
};
constexpr const char* HELP_BOUNDARIES[] = {
    "Left button: paint the code", "Right button: erase", "Keypad + and -: choose the code",
};
constexpr const char* HELP_TILES[] = {
    "Left button: paint the tile",     "Right button: erase the layer's tile", "CTRL+right button: pick a tile",
    "L: next layer (1, 2, 3)",         "Keypad + and -: next, previous tile",  "PAGE UP, PAGE DOWN: scroll the palette",
};
constexpr const char* HELP_OBJECTS[] = {
    "Left button: place, or drag a bear, item,", "  the spawn or an arrival (A) to move it",
    "Right button: delete what is there",     "Keypad + and - or a click: the kind",
    "PAGE UP, PAGE DOWN: bear, item, door type", "N, SHIFT+N: the number",
    "M, SHIFT+M: the map a door leads to",
};
constexpr const char* HELP_RAMPS[] = {
    "Left button: drag from a ramp's bottom cell", "  to its top cell", "Right button on an end: delete the ramp",
};
constexpr const char* HELP_ZONES[] = {
    "Left button: drag the camera's rectangle;", "  its open cells become the zone",
    "Right button on a zone cell: delete the zone",
};

struct HelpPage {
    const char* const* lines;
    int count;
};
// The count comes from the array's type, so a help line can be added without changing a count.
template <size_t N>
constexpr HelpPage page_of(const char* const (&lines)[N]) {
    return {lines, static_cast<int>(N)};
}
HelpPage help_page(EditorMode mode) {
    switch (mode) {
        case EDITOR_MODE_BOUNDARIES:
            return page_of(HELP_BOUNDARIES);
        case EDITOR_MODE_TILES:
            return page_of(HELP_TILES);
        case EDITOR_MODE_OBJECTS:
            return page_of(HELP_OBJECTS);
        case EDITOR_MODE_RAMPS:
            return page_of(HELP_RAMPS);
        // The default case serves the zone mode, and also EDITOR_MODE_COUNT.
        default:
            return page_of(HELP_ZONES);
    }
}

void draw_help(BITMAP* buf) {
    if (!small_font) return;
    const HelpPage page = help_page(editor.modes.mode);
    const HelpPage common = page_of(HELP_COMMON);
    const int th = text_height(small_font) + 1;
    // One line for the mode's name, the mode's lines, a blank line, then the common lines; the box
    // height follows from this count.
    const int lines = 1 + page.count + 1 + common.count;
    const int x0 = 24, y0 = MODES_BAR.h + 8, x1 = SCREEN_WIDTH - 24, y1 = y0 + lines * th + 6;
    rectfill(buf, x0, y0, x1, y1, makecol(0, 0, 40));
    rect(buf, x0, y0, x1, y1, makecol(128, 128, 255));
    int y = y0 + 4;
    const int white = makecol(255, 255, 255), grey = makecol(192, 192, 192);
    textprintf_ex(buf, small_font, x0 + 4, y, makecol(255, 255, 0), -1, "%s mode", EDITOR_MODES[editor.modes.mode].label);
    y += th;
    for (int i = 0; i < page.count; ++i, y += th) textout_ex(buf, small_font, page.lines[i], x0 + 4, y, white, -1);
    y += th;
    for (int i = 0; i < common.count; ++i, y += th) textout_ex(buf, small_font, common.lines[i], x0 + 4, y, grey, -1);
}

// What the status line says when there is no message: the mode's state.
std::string mode_status() {
    switch (editor.modes.mode) {
        case EDITOR_MODE_BOUNDARIES:
            return "Code " + std::to_string(editor.selected_code) + "   H: keys";
        case EDITOR_MODE_TILES:
            return "Layer " + std::to_string(editor.palette.layer) + ", tile " +
                   std::to_string(selected_tile(editor.palette)) + "   H: keys";
        case EDITOR_MODE_OBJECTS:
            return object_tool_text(editor.objects);
        case EDITOR_MODE_RAMPS:
            return "Drag from a ramp's bottom cell to its top   H: keys";
        default:
            return "Drag a rectangle for zone " + std::to_string(free_zone_number()) + "   H: keys";
    }
}

// The status line sits left of the Boundaries panel, above the label.
constexpr int STATUS_RIGHT = SCREEN_WIDTH - 52;

// A finding that is not on a cell of the map in view, as the status line tells it.
std::string other_finding_text(const LevelFinding& f) {
    // Map 0 stands for the level as a whole, with no map named.
    if (f.map == 0) return "level: " + f.message;
    std::string where = "map " + std::to_string(f.map);
    if (f.has_cell) where += " (" + std::to_string(f.cell_x) + ", " + std::to_string(f.cell_y) + ")";
    return where + ": " + f.message;
}

// The area is the PROBLEM_COUNT_W pixels that end at STATUS_RIGHT, within the status row.
bool over_problem_count(int x, int y) {
    return x >= STATUS_RIGHT - PROBLEM_COUNT_W && x <= STATUS_RIGHT && y >= STATUS_Y &&
           y < STATUS_Y + EDITOR_ROWS.status_h;
}

void draw_status_line(BITMAP* buf) {
    rectfill(buf, 0, STATUS_Y, STATUS_RIGHT, STATUS_Y + EDITOR_ROWS.status_h - 1, makecol(0, 0, 0));
    if (!small_font) return;
    std::string text = editor.status.empty() ? mode_status() : editor.status;
    // A finding under the mouse is shown only when no message is up, and the first match wins.
    if (editor.status.empty())
        for (const LevelFinding& f : editor.findings)
            if (f.cell_x == mouse_cell_x() && f.cell_y == mouse_cell_y()) {
                text = "Checker: " + f.message;
                break;
            }
    // The level's problem count at the right; over it, the first problem
    // that has no red corner on this map.
    const size_t problems = editor.findings.size() + editor.other_findings.size();
    int text_right = STATUS_RIGHT;
    if (problems > 0) {
        text_right = STATUS_RIGHT - PROBLEM_COUNT_W - 2;
        textprintf_right_ex(buf, small_font, STATUS_RIGHT - 1, STATUS_Y + 1, makecol(255, 64, 64), -1,
                            "%zu problem%s", problems, problems == 1 ? "" : "s");
        // Hovering over the count replaces any message, whether a status message or a finding
        // under the mouse.
        if (over_problem_count(mouse_pos_x(), mouse_pos_y()))
            text = editor.other_findings.empty() ? "Checker: the problems are on red-cornered cells of this map"
                                                 : "Checker: " + other_finding_text(editor.other_findings.front());
    }
    int cl, ct, cr, cb;
    get_clip_rect(buf, &cl, &ct, &cr, &cb);
    // Normally the text is clipped short of the count. While the mouse is over the count, the clip
    // reaches STATUS_RIGHT so the explanation can run across it.
    set_clip_rect(buf, 0, STATUS_Y, over_problem_count(mouse_pos_x(), mouse_pos_y()) ? STATUS_RIGHT : text_right,
                  STATUS_Y + EDITOR_ROWS.status_h - 1);
    textout_ex(buf, small_font, text.c_str(), 2, STATUS_Y + 1, makecol(255, 255, 255), -1);
    // The earlier clip rectangle is restored, so later drawing is not confined to the status row.
    set_clip_rect(buf, cl, ct, cr, cb);
}

// The glyphs of the cells in view whose code passes `shown`.
void draw_codes_where(BITMAP* buf, bool (*shown)(int32_t)) {
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    const int yellow = makecol(255, 255, 0);
    const int first_x = std::max(0, vx / CELL - 4), first_y = std::max(0, vy / CELL - 1);
    // Unlike draw_code_overlay, the width and height are clamped to the store before the loops
    // start.
    const int last_x = std::min(std::min(current_map.width, MAP_MAX_WIDTH) - 1, (vx + SCREEN_WIDTH) / CELL + 1);
    const int last_y = std::min(std::min(current_map.height, MAP_MAX_HEIGHT) - 1, (vy + SCREEN_HEIGHT) / CELL + 1);
    for (int y = first_y; y <= last_y; ++y)
        for (int x = first_x; x <= last_x; ++x) {
            const int32_t code = current_map.cells[x][y].boundary;
            if (shown(code)) draw_code_glyph(buf, CELL * x - vx, CELL * y - vy, code, yellow);
        }
}
// The cells of doors, levers, switch blocks, triggers and the goal.
void draw_object_codes(BITMAP* buf) {
    // The goal and every code from LEVER_BASE up pass.
    draw_codes_where(buf, [](int32_t code) { return code == CODE_GOAL || code >= LEVER_BASE; });
}
void draw_zone_codes(BITMAP* buf) {
    draw_codes_where(buf, [](int32_t code) { return code == CODE_CAMERA_RESET || is_camera_zone(code); });
}

// A red corner on every cell the checker found a problem in.
void draw_findings(BITMAP* buf) {
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    const int red = makecol(255, 32, 32), white = makecol(255, 255, 255);
    for (const LevelFinding& f : editor.findings) {
        // Findings whose cells lie at most one cell outside the grid are still drawn; any farther
        // out are skipped.
        if (f.cell_x < -1 || f.cell_y < -1 || f.cell_x > MAP_MAX_WIDTH || f.cell_y > MAP_MAX_HEIGHT) continue;
        const int a = CELL * static_cast<int>(f.cell_x) - vx, b = CELL * static_cast<int>(f.cell_y) - vy;
        // The corner is a 7-pixel triangle at the cell's top-left, with a white dot inside it.
        triangle(buf, a, b, a + 7, b, a, b + 7, red);
        putpixel(buf, a + 2, b + 2, white);
    }
}

void draw_button(BITMAP* buf, const EditorButton& b, const char* label) {
    rectfill(buf, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, makecol(40, 40, 90));
    rect(buf, b.x, b.y, b.x + b.w - 1, b.y + b.h - 1, makecol(160, 160, 255));
    if (small_font)
        textout_centre_ex(buf, small_font, label, b.x + b.w / 2, b.y + (b.h - text_height(small_font)) / 2,
                          makecol(255, 255, 255), -1);
}

// The question before saving a level with problems, in a box over the map.
void draw_save_question(BITMAP* buf) {
    const int x0 = 16, x1 = SCREEN_WIDTH - 16, y0 = 96, y1 = SAVE_YES_BUTTON.y + SAVE_YES_BUTTON.h + 6;
    rectfill(buf, x0, y0, x1, y1, makecol(0, 0, 40));
    rect(buf, x0, y0, x1, y1, makecol(255, 64, 64));
    if (small_font)
        textout_centre_ex(buf, small_font, save_question_text().c_str(), SCREEN_WIDTH / 2, y0 + 10,
                          makecol(255, 255, 255), -1);
    draw_button(buf, SAVE_YES_BUTTON, "Y: save");
    draw_button(buf, SAVE_NO_BUTTON, "N: edit");
}

// The Tiles panel, where the Boundaries panel stands: the chosen tile and the layer.
void draw_tiles_panel(BITMAP* buf) {
    rectfill(buf, SCREEN_WIDTH - 48, SCREEN_HEIGHT - 22, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2, makecol(0, 0, 0));
    const int at = editor.palette.selected;
    // palette.selected indexes tile_set.tiles, not the tile numbers. An index out of range, or a
    // tile without an image, leaves the panel blank apart from the layer.
    if (at >= 0 && static_cast<size_t>(at) < tile_set.tiles.size() && tile_set.tiles[static_cast<size_t>(at)].image)
        masked_blit(tile_set.tiles[static_cast<size_t>(at)].image, buf, 0, 0, SCREEN_WIDTH - 43, SCREEN_HEIGHT - 20,
                    TILE_SIZE, TILE_SIZE);
    if (small_font)
        textprintf_ex(buf, small_font, SCREEN_WIDTH - 22, SCREEN_HEIGHT - 16, makecol(255, 255, 255), -1, "L%d",
                      editor.palette.layer);
}

}  // namespace

// Later drawing covers earlier drawing: the findings go over the mode overlays, then come the bars
// and the status line, and the help and the save question come last, on top.
void draw_editor() {
    BITMAP* buf = draw_buffer;
    if (!buf) return;
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    draw_code_glyph(buf, CELL * mouse_cell_x() - vx, CELL * mouse_cell_y() - vy, FRAME_CODE, makecol(255, 0, 0));
    if (small_font) {
        textout_ex(buf, small_font, "Map Edit Mode (F4-Save)", 2, SCREEN_HEIGHT - text_height(small_font),
                   makecol(128, 128, 128), -1);
    }
    // In code mode the panel shows the chosen code's glyph and number, with EDIT_TARGET_BOUNDARIES
    // below, and the whole code overlay is drawn over the map.
    if (editor.modes.mode == EDITOR_MODE_BOUNDARIES) {
        rectfill(buf, SCREEN_WIDTH - 48, SCREEN_HEIGHT - 22, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2, makecol(0, 0, 0));
        draw_code_glyph(buf, SCREEN_WIDTH - 43, SCREEN_HEIGHT - 20, editor.selected_code, makecol(255, 255, 0));
        if (small_font) {
            const int white = makecol(255, 255, 255);
            textprintf_ex(buf, small_font, SCREEN_WIDTH - 30, SCREEN_HEIGHT - 30, white, -1, "%d", editor.selected_code);
            textprintf_ex(buf, small_font, SCREEN_WIDTH - 50, SCREEN_HEIGHT - 8, white, -1, "%d", EDIT_TARGET_BOUNDARIES);
        }
        draw_mouse_readout();
        draw_code_overlay();
    } else {
        if (editor.modes.mode == EDITOR_MODE_TILES) {
            draw_palette(buf, editor.palette);
            draw_tiles_panel(buf);
        }
        if (editor.modes.mode == EDITOR_MODE_OBJECTS) {
            draw_object_codes(buf);
            draw_objects(buf, editor.objects);
        }
        if (editor.modes.mode == EDITOR_MODE_RAMPS) {
            draw_ramp_overlay();
            draw_ramp_drag(buf, editor.ramps);
        }
        if (editor.modes.mode == EDITOR_MODE_ZONES) {
            draw_zone_codes(buf);
            draw_zones(buf, editor.zones);
        }
        draw_mouse_readout();
    }
    draw_findings(buf);
    draw_modes_bar(buf, editor.modes.mode);
    draw_status_line(buf);
    if (editor.help_shown) draw_help(buf);
    if (editor.save_question) draw_save_question(buf);
}
