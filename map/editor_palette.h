#pragma once
// The Tiles mode's palette: the pictures of the map's tile index in a row
// above the status line, scrolled with the arrows at its ends (or PAGE UP and
// PAGE DOWN, keypad plus and minus step the choice), and the layer (1, 2 or
// 3, L steps it) the tiles are painted into.
#include <allegro.h>

#include <cstdint>

#include "map/editor_history.h"
#include "shell/platform.h"

// The editor's rows at the bottom of the screen, from the bottom up: the
// label row, the status line, then the palette.
struct BottomRows {
    int label_h;
    int status_h;
    int palette_h;
};
constexpr BottomRows EDITOR_ROWS = {9, 10, 18};
constexpr int STATUS_Y = SCREEN_HEIGHT - EDITOR_ROWS.label_h - EDITOR_ROWS.status_h;
constexpr int PALETTE_Y = STATUS_Y - EDITOR_ROWS.palette_h;

struct PaletteLayout {
    int arrow_w;  // the scroll arrows at both ends
    int slot_w;   // one picture and its gap
};
constexpr PaletteLayout PALETTE_ROW = {10, 17};
constexpr int PALETTE_SLOTS = (SCREEN_WIDTH - 2 * PALETTE_ROW.arrow_w) / PALETTE_ROW.slot_w;

struct TilePalette {
    int layer = 1;     // 1 to 3
    int selected = 0;  // position in the tile index
    int scroll = 0;    // position shown in the first slot
    bool layer_armed = true;
    bool page_up_armed = true;
    bool page_down_armed = true;
    bool plus_armed = true;
    bool minus_armed = true;
    bool click_armed = true;
};

// The cell field of the palette's layer.
CellField palette_field(const TilePalette& palette);
// The tile number painted by the left button (0 when the index is empty).
uint16_t selected_tile(const TilePalette& palette);
// Chooses the first index entry with this number, scrolled into view; false
// when no entry has it.
bool select_tile_number(TilePalette& palette, uint16_t number);

// Is screen point (x, y) on the palette row?
bool on_palette(int x, int y);

// The palette's keys and a click on the row (a picture chooses it, an arrow
// scrolls a page). Held keys act once per press.
void update_palette(TilePalette& palette);

void draw_palette(BITMAP* bmp, const TilePalette& palette);
