#include "map/map_draw.h"

#include <algorithm>
#include <cstdint>

#include "actors/camera.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "support/blend.h"

bool own_frame_drawing = true;

namespace {

// Division rounding toward minus infinity (view positions can be negative
// when a small map is centred).
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void widen(int& w, int& h, const BITMAP* bmp) {
    if (!bmp) return;
    w = std::max(w, bmp->w);
    h = std::max(h, bmp->h);
}

// The switch picture of a boundary code on layer 2 and how far above the
// cell it stands, or nullptr.
BITMAP* switch_picture_for(int32_t code, int& raise) {
    raise = 0;
    if (is_switch_block(code)) {
        int n = code - SWITCH_BLOCK_BASE;
        if (n < 1 || n > SWITCH_GRAPHICS_COUNT) return nullptr;
        const SwitchGraphics& g = tile_set.switches[n - 1];
        return switch_state(n) ? g.block_solid : g.block_ghost;
    }
    if (is_lever(code)) {
        int n = code - LEVER_BASE;
        if (n < 1 || n > SWITCH_GRAPHICS_COUNT) return nullptr;
        const SwitchGraphics& g = tile_set.switches[n - 1];
        raise = LEVER_RAISE;
        return switch_state(n) ? g.lever_on : g.lever_off;
    }
    return nullptr;
}

}  // namespace

void draw_layer(int layer) {
    layer = std::clamp(layer, 1, 3);
    BITMAP* bmp = draw_buffer;
    if (!bmp) return;
    const int cx = static_cast<int>(view_x);
    const int cy = static_cast<int>(view_y);
    const int width = std::clamp(static_cast<int>(current_map.width), 0, GRID_COLUMNS);
    const int height = std::clamp(static_cast<int>(current_map.height), 0, GRID_ROWS);

    // How far any picture of this layer can reach right of and below its
    // cell's corner, and how far above it (levers stand over their cell).
    int reach_w = TILE_SIZE, reach_h = TILE_SIZE, raise = 0;
    widen(reach_w, reach_h, datafile_bitmap);
    for (const TileImage& t : tile_set.tiles) widen(reach_w, reach_h, t.image);
    if (layer == 3) widen(reach_w, reach_h, tile_set.destructible);
    if (layer == 2) {
        raise = LEVER_RAISE;
        for (const SwitchGraphics& g : tile_set.switches)
            for (const BITMAP* b : {g.block_solid, g.block_ghost, g.lever_on, g.lever_off}) widen(reach_w, reach_h, b);
    }

    // Only the cells whose pictures can touch the clip rectangle; the same
    // row-by-row order as a walk over every cell, so overlaps come out alike.
    const int x0 = std::max(0, floor_div(bmp->cl + cx - reach_w, TILE_SIZE) + 1);
    const int x1 = std::min(width - 1, floor_div(bmp->cr - 1 + cx, TILE_SIZE));
    const int y0 = std::max(0, floor_div(bmp->ct + cy - reach_h, TILE_SIZE) + 1);
    const int y1 = std::min(height - 1, floor_div(bmp->cb - 1 + cy + raise, TILE_SIZE));

    for (int y = y0; y <= y1; ++y) {
        const int sy = TILE_SIZE * y - cy;
        for (int x = x0; x <= x1; ++x) {
            const Cell& cell = current_map.cells[x][y];
            const int sx = TILE_SIZE * x - cx;
            const uint16_t code = layer == 1 ? cell.layer1 : layer == 2 ? cell.layer2 : cell.layer3;
            if (code != 0) {
                if (BITMAP* pic = tile_picture(code)) draw_tile(pic, bmp, sx, sy);
            }
            if (layer == 3 && cell.boundary == CODE_DESTRUCTIBLE && tile_set.destructible)
                draw_tile(tile_set.destructible, bmp, sx, sy);
            if (layer == 2) {
                int up = 0;
                if (BITMAP* pic = switch_picture_for(cell.boundary, up)) draw_tile(pic, bmp, sx, sy - up);
            }
        }
    }
}

void masked_copy(BITMAP* image, BITMAP* target, int x, int y) {
    if (!image || !target) return;
    if (!sprite_copy16(image, target, x, y)) masked_blit(image, target, 0, 0, x, y, image->w, image->h);
}

void draw_tile(BITMAP* image, BITMAP* target, int x, int y) {
    if (!(own_frame_drawing && sprite_copy16(image, target, x, y))) draw_sprite(target, image, x, y);
}
