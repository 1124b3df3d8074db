#include "map/map_draw.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "actors/camera.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"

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
                if (BITMAP* pic = tile_picture(code)) draw_sprite(bmp, pic, sx, sy);
            }
            if (layer == 3 && cell.boundary == CODE_DESTRUCTIBLE && tile_set.destructible)
                draw_sprite(bmp, tile_set.destructible, sx, sy);
            if (layer == 2) {
                int up = 0;
                if (BITMAP* pic = switch_picture_for(cell.boundary, up)) draw_sprite(bmp, pic, sx, sy - up);
            }
        }
    }
}

void masked_copy(BITMAP* image, BITMAP* target, int x, int y) {
    if (!image || !target) return;
    if (!is_memory_bitmap(image) || !is_memory_bitmap(target) || bitmap_color_depth(image) != 16 ||
        bitmap_color_depth(target) != 16) {
        masked_blit(image, target, 0, 0, x, y, image->w, image->h);
        return;
    }
    // The part of the image inside the target's clipping rectangle.
    const int left = std::max(x, target->cl), right = std::min(x + image->w, target->cr);
    const int top = std::max(y, target->ct), bottom = std::min(y + image->h, target->cb);
    if (left >= right || top >= bottom) return;
    const int width = right - left;
    const uint16_t mask = static_cast<uint16_t>(MASK_COLOR_16);
    for (int row = top; row < bottom; ++row) {
        const uint16_t* from = reinterpret_cast<const uint16_t*>(image->line[row - y]) + (left - x);
        uint16_t* to = reinterpret_cast<uint16_t*>(target->line[row]) + left;
        int i = 0;
#if defined(__SSE2__)
        const __m128i masks = _mm_set1_epi16(static_cast<short>(mask));
        for (; i + 8 <= width; i += 8) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(to + i));
            const __m128i hole = _mm_cmpeq_epi16(s, masks);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(to + i),
                             _mm_or_si128(_mm_and_si128(hole, d), _mm_andnot_si128(hole, s)));
        }
#endif
        for (; i < width; ++i)
            if (from[i] != mask) to[i] = from[i];
    }
}
