/*
 * Runs the editor's tile palette row. Each call to update_palette reads the keys and the mouse and
 * moves the layer, the chosen entry and the scroll. draw_palette paints the visible slots from
 * tile_set. selected and scroll are positions in tile_set.tiles, not tile numbers; selected_tile
 * turns the choice into a number. Each key and the click has its own armed flag, so a held input
 * acts once.
 */
#include "map/editor_palette.h"

#include <algorithm>

#include "map/tiles.h"
#include "shell/input.h"

namespace {

int tile_count() { return static_cast<int>(tile_set.tiles.size()); }

// Keeps the choice inside the index and in view.
void settle(TilePalette& p) {
    const int n = tile_count();
    // With an empty index the choice is pinned to 0, since std::clamp needs n - 1 to be at least
    // 0.
    p.selected = n > 0 ? std::clamp(p.selected, 0, n - 1) : 0;
    if (p.selected < p.scroll) p.scroll = p.selected;
    // With 18 slots, scroll 0 and selected 20, scroll becomes 3, so the choice shows in the last
    // slot.
    if (p.selected >= p.scroll + PALETTE_SLOTS) p.scroll = p.selected - PALETTE_SLOTS + 1;
    // The highest scroll still fills every slot; with 25 tiles and 18 slots, scroll stays between
    // 0 and 7.
    p.scroll = std::clamp(p.scroll, 0, std::max(0, n - PALETTE_SLOTS));
}

void scroll_by(TilePalette& p, int slots) {
    // Only the view moves; selected may end up off screen.
    p.scroll = std::clamp(p.scroll + slots, 0, std::max(0, tile_count() - PALETTE_SLOTS));
}

}  // namespace

CellField palette_field(const TilePalette& palette) {
    switch (palette.layer) {
        case 2:
            return FIELD_LAYER2;
        case 3:
            return FIELD_LAYER3;
        default:
            return FIELD_LAYER1;
    }
}

uint16_t selected_tile(const TilePalette& palette) {
    // selected is kept in range only by settle, so it can point past an index that has since
    // shrunk.
    if (palette.selected < 0 || palette.selected >= tile_count()) return 0;
    return static_cast<uint16_t>(tile_set.tiles[static_cast<size_t>(palette.selected)].number);
}

bool select_tile_number(TilePalette& palette, uint16_t number) {
    // Number 0 is never matched, as layer code 0 is drawn as an empty cell.
    if (number == 0) return false;
    for (int i = 0; i < tile_count(); ++i)
        if (static_cast<uint16_t>(tile_set.tiles[static_cast<size_t>(i)].number) == number) {
            palette.selected = i;
            settle(palette);
            return true;
        }
    return false;
}

bool on_palette(int x, int y) {
    return x >= 0 && x < SCREEN_WIDTH && y >= PALETTE_Y && y < PALETTE_Y + EDITOR_ROWS.palette_h;
}

void update_palette(TilePalette& palette) {
    // Cycles 1 → 2 → 3 → 1.
    if (fresh_key_press(KEY_L, palette.layer_armed)) palette.layer = palette.layer % 3 + 1;
    // Stepping the choice brings it into view; scrolling leaves it where it is.
    int step = 0;
    if (fresh_key_press(KEY_PLUS_PAD, palette.plus_armed)) ++step;
    if (fresh_key_press(KEY_MINUS_PAD, palette.minus_armed)) --step;
    // Plus and minus pressed in the same call cancel out.
    if (step != 0) {
        palette.selected += step;
        settle(palette);
    }
    if (fresh_key_press(KEY_PGUP, palette.page_up_armed)) scroll_by(palette, -PALETTE_SLOTS);
    if (fresh_key_press(KEY_PGDN, palette.page_down_armed)) scroll_by(palette, PALETTE_SLOTS);

    const int mx = mouse_pos_x(), my = mouse_pos_y();
    const bool click = (mouse_buttons() & 1) != 0 && on_palette(mx, my);
    // Only the press that starts a click on the row acts, not a held button.
    if (!fresh_press(click, palette.click_armed)) return;
    if (mx < PALETTE_ROW.arrow_w) {
        scroll_by(palette, -PALETTE_SLOTS);
    } else if (mx >= SCREEN_WIDTH - PALETTE_ROW.arrow_w) {
        scroll_by(palette, PALETTE_SLOTS);
    } else {
        // With arrow_w 10 and slot_w 17, x = 44 gives slot (44 - 10) / 17 = 2. The slot check
        // drops clicks in the leftover gap before the right arrow.
        const int slot = (mx - PALETTE_ROW.arrow_w) / PALETTE_ROW.slot_w;
        const int at = palette.scroll + slot;
        if (slot < PALETTE_SLOTS && at < tile_count()) palette.selected = at;
    }
}

void draw_palette(BITMAP* bmp, const TilePalette& palette) {
    if (!bmp) return;
    const int y0 = PALETTE_Y, y1 = PALETTE_Y + EDITOR_ROWS.palette_h - 1;
    const int grey = makecol(96, 96, 96), white = makecol(255, 255, 255), yellow = makecol(255, 255, 0);
    rectfill(bmp, 0, y0, SCREEN_WIDTH - 1, y1, makecol(0, 0, 0));
    // The arrows: a triangle at each end, grey when there is nothing that way.
    const int mid = (y0 + y1) / 2;
    const bool more_left = palette.scroll > 0;
    const bool more_right = palette.scroll + PALETTE_SLOTS < tile_count();
    triangle(bmp, 2, mid, PALETTE_ROW.arrow_w - 3, mid - 5, PALETTE_ROW.arrow_w - 3, mid + 5, more_left ? white : grey);
    triangle(bmp, SCREEN_WIDTH - 3, mid, SCREEN_WIDTH - PALETTE_ROW.arrow_w + 2, mid - 5, SCREEN_WIDTH - PALETTE_ROW.arrow_w + 2,
             mid + 5, more_right ? white : grey);
    for (int slot = 0; slot < PALETTE_SLOTS; ++slot) {
        const int at = palette.scroll + slot;
        if (at >= tile_count()) break;
        const int x = PALETTE_ROW.arrow_w + slot * PALETTE_ROW.slot_w;
        BITMAP* picture = tile_set.tiles[static_cast<size_t>(at)].image;
        if (picture) masked_blit(picture, bmp, 0, 0, x, y0 + 1, TILE_SIZE, TILE_SIZE);
        if (at == palette.selected) rect(bmp, x - 1, y0, x + TILE_SIZE, y1, yellow);
    }
}
