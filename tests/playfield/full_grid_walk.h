#pragma once
#include <allegro.h>

#include <algorithm>
#include <cstdint>

#include "actors/camera.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"

// The plain way to draw a map layer: every cell in use, the tile index
// searched for each code. The playfield tests hold the real drawing to it
// pixel for pixel, and the map-drawing benchmark measures it as the baseline.
inline void draw_layer_full_grid(BITMAP* bmp, int layer) {
    layer = std::clamp(layer, 1, 3);
    const int cx = static_cast<int>(view_x), cy = static_cast<int>(view_y);
    for (int y = 0; y < current_map.height; ++y)
        for (int x = 0; x < current_map.width; ++x) {
            const Cell& cell = current_map.cells[x][y];
            const int sx = 16 * x - cx, sy = 16 * y - cy;
            const uint16_t code = layer == 1 ? cell.layer1 : layer == 2 ? cell.layer2 : cell.layer3;
            if (code != 0) {
                BITMAP* picture = datafile_bitmap;
                for (size_t i = 0; i < current_map.tile_index.size(); ++i)
                    if (current_map.tile_index[i].number == code) {
                        picture = tile_set.tiles[i].image;
                        break;
                    }
                if (picture) draw_sprite(bmp, picture, sx, sy);
            }
            if (layer == 3 && cell.boundary == 19 && tile_set.destructible)
                draw_sprite(bmp, tile_set.destructible, sx, sy);
            if (layer == 2) {
                const int32_t b = cell.boundary;
                if (b >= 300000 && b <= 309998 && b - 300000 >= 1 && b - 300000 <= 9) {
                    const SwitchGraphics& g = tile_set.switches[b - 300001];
                    BITMAP* p = switch_state(b - 300000) ? g.block_solid : g.block_ghost;
                    if (p) draw_sprite(bmp, p, sx, sy);
                }
                if (b >= 200000 && b <= 209998 && b - 200000 >= 1 && b - 200000 <= 9) {
                    const SwitchGraphics& g = tile_set.switches[b - 200001];
                    BITMAP* p = switch_state(b - 200000) ? g.lever_on : g.lever_off;
                    if (p) draw_sprite(bmp, p, sx, sy - 24);
                }
            }
        }
}
