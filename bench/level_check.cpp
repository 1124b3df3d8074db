// The level checker over a level in memory, as the editor runs it after
// each change: one map of the largest size (400 x 300) painted with every
// picture of the meadow's palette and a code in every cell, spikes and door
// cells among them. Measured against a baseline that only reads each cell's
// pictures and code once, the least any check of every cell must do.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "level/level_check.h"
#include "level/level_making.h"
#include "shell/platform.h"

namespace {

struct BigLevel {
    WholeLevel whole;
    BigLevel() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
        new_level(whole, LevelLook::meadow, "Big");
        Map& m = *whole.maps[0];
        // Larger than a new map: grown to the largest size, its floor kept.
        resize_map(whole, 1, MAP_MAX_WIDTH, MAP_MAX_HEIGHT, 0, MAP_MAX_HEIGHT - m.height);
        const auto tiles = static_cast<unsigned>(m.tile_index.size());
        unsigned seed = 12345;
        for (int x = 1; x < MAP_MAX_WIDTH - 1; ++x)
            for (int y = 0; y < MAP_MAX_HEIGHT - 2; ++y) {
                seed = seed * 1103515245u + 12345u;
                Cell& c = m.cells[x][y];
                c.layer1 = static_cast<uint16_t>(1 + (seed >> 16) % tiles);
                c.layer2 = (seed & 7) == 0 ? static_cast<uint16_t>(1 + (seed >> 8) % tiles) : 0;
                c.boundary = (seed & 31) == 0 ? 800000 + static_cast<int32_t>(seed % 50) : static_cast<int32_t>(seed % 20);
            }
        for (int n = 0; n < 50; ++n) {
            Door d;
            d.number = n;
            d.new_map = 1;
            d.spawn_x = 40;
            d.spawn_y = 100;
            whole.record.doors.push_back(d);
        }
    }
};

BigLevel& big() {
    static BigLevel b;
    return b;
}

// Baseline: each cell's pictures and code read once, nothing looked up.
void BM_ReadEveryCellBaseline(benchmark::State& state) {
    const Map& m = *big().whole.maps[0];
    for (auto _ : state) {
        int64_t sum = 0;
        for (int x = 0; x < m.width; ++x)
            for (int y = 0; y < m.height; ++y) {
                const Cell& c = m.cells[x][y];
                sum += c.layer1 + c.layer2 + c.layer3 + c.boundary;
            }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ReadEveryCellBaseline)->Unit(benchmark::kMillisecond);

void BM_CheckLevelInMemory(benchmark::State& state) {
    BigLevel& b = big();
    const std::vector<const Map*> maps = b.whole.map_list();
    size_t found = 0;
    for (auto _ : state) {
        const std::vector<LevelFinding> findings = check_level(b.whole.record, maps);
        found = findings.size();
        benchmark::DoNotOptimize(findings.data());
    }
    state.counters["findings"] = static_cast<double>(found);
}
BENCHMARK(BM_CheckLevelInMemory)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
