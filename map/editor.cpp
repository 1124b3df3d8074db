#include "map/editor.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "actors/camera.h"
#include "records/game_status.h"
#include "level/level_files.h"
#include "level/level_writer.h"
#include "level/map.h"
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
constexpr int EDITOR_MINUS_WRAP = 17;
// What the right button paints.
constexpr int32_t ERASE_CODE = 0;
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

bool inside_grid(int cx, int cy) { return cx >= 0 && cx < MAP_MAX_WIDTH && cy >= 0 && cy < MAP_MAX_HEIGHT; }

}  // namespace

int mouse_cell_x() { return (static_cast<int>(view_x) + mouse_pos_x()) / CELL; }
int mouse_cell_y() { return (static_cast<int>(view_y) + mouse_pos_y()) / CELL; }

void update_editor() {
    // Each keypad press steps once; the key must be let go before it counts again.
    if (fresh_key_press(KEY_PLUS_PAD, editor.plus_armed))
        editor.selected_code = editor.selected_code >= EDITOR_LAST_CODE ? 0 : editor.selected_code + 1;
    if (fresh_key_press(KEY_MINUS_PAD, editor.minus_armed))
        editor.selected_code = editor.selected_code <= 0 ? EDITOR_MINUS_WRAP : editor.selected_code - 1;

    // Both buttons are tested every tick, so a held button paints a trail.
    // The right button's erase comes second and wins when both are down.
    const int buttons = mouse_buttons();
    if (buttons & 3) {
        const int cx = mouse_cell_x(), cy = mouse_cell_y();
        if (inside_grid(cx, cy)) {
            int32_t& cell = current_map.cells[cx][cy].boundary;
            if (buttons & 1) cell = editor.selected_code;
            if (buttons & 2) cell = ERASE_CODE;
        }
    }

    // The level is saved to its own file so the author finds the change the
    // next time the level is played.
    if (fresh_key_press(KEY_F4, editor.save_armed)) {
        // Only ever a file inside a level folder, whatever named the level.
        SafePath target = level_save_path(game.current_level_name);
        if (target.ok)
            write_level(target.path);
        else
            show_alert("level \"" + printable_utf8(game.current_level_name) + "\" not saved: " + target.reason);
    }
}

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
        vline(bmp, a, b, b + 10, red);
        line(bmp, a, b + 10, a + 5, d, red);
    } else if (code >= 400000 && code <= 499998) {
        const int green = colour_of(TRIGGER_GREEN);
        four_edges(bmp, a, b, green);
        vline(bmp, a + 8, b - 6, b, green);
        hline(bmp, a + 4, b - 6, a + 12, green);
        glyph_number(bmp, a, b, code - 400000);
    } else if (code >= 800000) {
        four_edges(bmp, a, b, colour_of(DOOR_YELLOW));
        glyph_number(bmp, a, b, code - 800000);
    }
}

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
        const bool rises_right = ramp.top_x >= ramp.bottom_x;
        const int bx = (rises_right ? ramp.bottom_x * TILE_SIZE : ramp.bottom_x * TILE_SIZE + 15) - vx;
        const int by = ramp.bottom_y * TILE_SIZE + 15 - vy;
        const int tx = (rises_right ? ramp.top_x * TILE_SIZE + 15 : ramp.top_x * TILE_SIZE) - vx;
        const int ty = ramp.top_y * TILE_SIZE - vy;
        line(draw_buffer, bx, by, tx, ty, red);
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
    const int last_x = std::min(current_map.width - 1, (vx + SCREEN_WIDTH) / CELL + 1);
    const int last_y = std::min(current_map.height - 1, (vy + SCREEN_HEIGHT) / CELL + 1);
    for (int y = first_y; y <= last_y && y < MAP_MAX_HEIGHT; ++y)
        for (int x = first_x; x <= last_x && x < MAP_MAX_WIDTH; ++x)
            draw_code_glyph(buf, CELL * x - vx, CELL * y - vy, current_map.cells[x][y].boundary, yellow);
    draw_ramp_overlay();
}

void draw_editor() {
    BITMAP* buf = draw_buffer;
    if (!buf) return;
    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    draw_code_glyph(buf, CELL * mouse_cell_x() - vx, CELL * mouse_cell_y() - vy, FRAME_CODE, makecol(255, 0, 0));
    if (small_font) {
        textout_ex(buf, small_font, "Map Edit Mode (F4-Save)", 2, SCREEN_HEIGHT - text_height(small_font),
                   makecol(128, 128, 128), -1);
    }
    rectfill(buf, SCREEN_WIDTH - 48, SCREEN_HEIGHT - 22, SCREEN_WIDTH - 2, SCREEN_HEIGHT - 2, makecol(0, 0, 0));
    draw_code_glyph(buf, SCREEN_WIDTH - 43, SCREEN_HEIGHT - 20, editor.selected_code, makecol(255, 255, 0));
    if (small_font) {
        const int white = makecol(255, 255, 255);
        textprintf_ex(buf, small_font, SCREEN_WIDTH - 30, SCREEN_HEIGHT - 30, white, -1, "%d", editor.selected_code);
        textprintf_ex(buf, small_font, SCREEN_WIDTH - 50, SCREEN_HEIGHT - 8, white, -1, "%d", EDIT_TARGET_BOUNDARIES);
    }
    draw_mouse_readout();
    draw_code_overlay();
}
