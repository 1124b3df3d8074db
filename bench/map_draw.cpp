// Drawing the three map layers: a fully painted 400 x 300 map against a
// 21 x 16 one with the same tiles (about one screen), and, as the old way,
// a walk over every cell of the big map with a search of the tile index per cell.
#include "map/map_draw.h"

#include <allegro.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "actors/camera.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "tests/playfield/full_grid_walk.h"

namespace {

// The number of distinct tile pictures, t1.bmp to t32.bmp, and the period over which the layer
// indices in each cell cycle.
constexpr int TILE_KINDS = 32;

// A 16-bit picture whose colour follows the seed and position, with a mask-colour pixel wherever
// (x + y + seed) % 7 == 0: for seed 1, x = 3, y = 3 is masked, while x = 2, y = 1 has v = (14 + 13
// + 31) & 255 = 58.
BITMAP* patterned(int w, int h, int seed) {
    BITMAP* bmp = create_bitmap_ex(16, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int v = (x * 7 + y * 13 + seed * 31) & 255;
            putpixel(bmp, x, y, (x + y + seed) % 7 == 0 ? MASK_COLOR_16 : makecol_depth(16, v, 255 - v, seed * 8));
        }
    return bmp;
}

struct Setup {
    std::string dir;
    BITMAP* buffer = nullptr;
    std::vector<BITMAP*> sources;

    // The order matters here: tile files are written and indexed before rebuild_tile_set loads
    // them, and switch graphics are made only after the tile set exists.
    Setup() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        set_color_conversion(COLORCONV_TOTAL);
        headless_mode = true;
        char pattern[] = "/tmp/pawbrawl_bench_map_XXXXXX";
        dir = mkdtemp(pattern);
        std::filesystem::create_directories(dir + "/images/tiles");
        // The executable path points into the scratch folder, where the tile pictures under
        // images/tiles are written.
        executable_path = dir + "/pawbrawl";
        for (int i = 1; i <= TILE_KINDS; ++i) {
            BITMAP* tile = patterned(16, 16, i);
            save_bitmap((dir + "/images/tiles/t" + std::to_string(i) + ".bmp").c_str(), tile, nullptr);
            destroy_bitmap(tile);
            current_map.tile_index.push_back({i, "t" + std::to_string(i) + ".bmp"});
        }
        BITMAP* block = patterned(16, 16, 40);
        save_bitmap((dir + "/images/tiles/stone_broken.bmp").c_str(), block, nullptr);
        destroy_bitmap(block);
        for (int i = 0; i < 3; ++i) current_map.shard_images[i] = "images/tiles/stone_broken.bmp";
        rebuild_tile_set();
        quit_requested = false;
        // Five source pictures, 16 x 16 first and 16 x 8 after, from which each switch's graphics
        // are composed.
        for (int i = 0; i < 5; ++i) sources.push_back(patterned(16, i == 0 ? 16 : 8, 50 + i));
        for (int n = 1; n <= SWITCH_GRAPHICS_COUNT; ++n)
            tile_set.switches[n - 1] =
                make_switch_graphics(sources[0], sources[1], sources[2], sources[3], sources[4], n);
        level.switches = {{1, true}, {2, false}, {3, true}};
        // The whole largest grid is filled once, so use_map can shrink width and height later
        // without repainting.
        for (int x = 0; x < MAP_MAX_WIDTH; ++x)
            for (int y = 0; y < MAP_MAX_HEIGHT; ++y) {
                Cell& c = current_map.cells[x][y];
                c.layer1 = static_cast<uint16_t>(1 + (x + y) % TILE_KINDS);
                c.layer2 = static_cast<uint16_t>(1 + (x * 3 + y) % TILE_KINDS);
                c.layer3 = static_cast<uint16_t>(1 + (x + y * 5) % TILE_KINDS);
                const int kind = (x * 11 + y * 7) % 10;
                // Every tenth cell pattern gets a different boundary code: x = 1, y = 0 gives 11 %
                // 10 = 1, so 300001 + 1 = 300002.
                c.boundary = kind == 0 ? 19 : kind == 1 ? 300001 + x % 3 : kind == 2 ? 200001 + y % 3 : 11;
            }
        // Drawing goes into this off-screen buffer the size of the screen through draw_buffer.
        buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
        draw_buffer = buffer;
    }
    ~Setup() {
        free_tile_set();
        for (BITMAP* b : sources) destroy_bitmap(b);
        destroy_bitmap(buffer);
        std::error_code ignored;
        // Removal errors are ignored so that teardown does not throw.
        std::filesystem::remove_all(dir, ignored);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

// The map at the given size with the view in its middle (clamped to the map).
void use_map(int w, int h) {
    setup();
    current_map.width = w;
    current_map.height = h;
    // Centres the view on the map, with tiles 16 pixels wide; a map narrower than the screen gives
    // a negative value, which is clamped to 0.
    view_x = std::max(0.0f, static_cast<float>(w * 16 - SCREEN_WIDTH) / 2 + 0.5f);
    view_y = std::max(0.0f, static_cast<float>(h * 16 - SCREEN_HEIGHT) / 2 + 0.5f);
}

void BM_DrawLayers(benchmark::State& state) {
    use_map(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // All three layers are drawn into the same buffer each iteration; ClobberMemory keeps the
        // writes from being optimised away.
        for (int layer = 1; layer <= 3; ++layer) draw_layer(layer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLayers)->Args({400, 300})->Args({21, 16})->Unit(benchmark::kMicrosecond);

void BM_FullGridWalk(benchmark::State& state) {
    use_map(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state) {
        // The same three layers drawn by the per-cell walk over the whole grid, at the same sizes,
        // for comparison with draw_layer.
        for (int layer = 1; layer <= 3; ++layer) draw_layer_full_grid(draw_buffer, layer);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FullGridWalk)->Args({400, 300})->Args({21, 16})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
