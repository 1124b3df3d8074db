// Reading and writing a level with one map of the largest size (400 x 300,
// five grids: 600,000 numbers). read_map is measured against a baseline that
// only parses the same numbers with strtol over the file already in memory.
#include <allegro.h>
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>

#include "records/game_status.h"
#include "level/level.h"
#include "level/level_writer.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "shell/waits.h"

namespace {

struct BigLevel {
    std::string dir;
    std::string text;  // the saved file
    BigLevel() {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        set_color_depth(16);
        char pattern[] = "/tmp/pawbrawl_bench_level_XXXXXX";
        dir = mkdtemp(pattern) ? pattern : "/tmp";
        std::string levels = dir + "/levels and maps";
        mkdir(levels.c_str(), 0777);
        executable_path = dir + "/pawbrawl";

        level = Level{};
        level.title = "Big";
        level.map_count = 1;
        clear_map(current_map);
        current_map.width = MAP_MAX_WIDTH;
        current_map.height = MAP_MAX_HEIGHT;
        unsigned seed = 12345;
        for (int x = 0; x < MAP_MAX_WIDTH; ++x)
            for (int y = 0; y < MAP_MAX_HEIGHT; ++y) {
                seed = seed * 1103515245u + 12345u;
                Cell& c = current_map.cells[x][y];
                c.layer1 = static_cast<uint16_t>(seed >> 20);
                c.layer2 = static_cast<uint16_t>((seed >> 8) & 63);
                c.layer3 = (seed & 7) == 0 ? 9 : 0;
                c.boundary =
                    (seed & 3) == 0 ? 800000 + static_cast<int32_t>(seed % 900) : static_cast<int32_t>(seed % 20);
                c.environment = static_cast<uint16_t>(seed % 3);
            }
        game.current_level_name = "big.lv2";
        format_level(text);
        FILE* f = std::fopen((levels + "/big.lv2").c_str(), "wb");
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
    ~BigLevel() {
        std::string command = "rm -rf '" + dir + "'";
        // A leftover scratch folder is no fault of the benchmark.
        if (dir.rfind("/tmp/pawbrawl_bench_level_", 0) == 0) {
            [[maybe_unused]] const int status = std::system(command.c_str());
        }
    }
};

BigLevel& big() {
    static BigLevel b;
    return b;
}

// Baseline: every number of the file parsed with strtol, nothing stored.
void BM_StrtolBaseline(benchmark::State& state) {
    const std::string& text = big().text;
    for (auto _ : state) {
        const char* p = text.c_str();
        long sum = 0, count = 0;
        while (*p) {
            if ((*p >= '0' && *p <= '9') || *p == '-') {
                char* end;
                sum += std::strtol(p, &end, 10);
                ++count;
                p = end == p ? p + 1 : end;
            } else {
                ++p;
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_StrtolBaseline)->Unit(benchmark::kMillisecond);

// The block reader over the file in memory.
void BM_ReadMapText(benchmark::State& state) {
    const std::string& text = big().text;
    auto map = std::make_unique<Map>();
    for (auto _ : state) {
        read_map_text(*map, text, 1, "big.lv2");
        benchmark::DoNotOptimize(map->cells[399][299].boundary);
    }
    clear_map(*map);
}
BENCHMARK(BM_ReadMapText)->Unit(benchmark::kMillisecond);

// read_map as the game calls it: the file read from disk, the tile set rebuilt.
void BM_ReadMap(benchmark::State& state) {
    big();
    auto map = std::make_unique<Map>();
    for (auto _ : state) {
        read_map(*map, "levels and maps/big.lv2", 1);
        rebuild_tile_set();
        wait_log.clear();
        benchmark::DoNotOptimize(map->cells[399][299].boundary);
    }
    clear_map(*map);
}
BENCHMARK(BM_ReadMap)->Unit(benchmark::kMillisecond);

// Saving the level with its map in play (target: under 50 ms).
void BM_WriteLevel(benchmark::State& state) {
    big();
    for (auto _ : state) {
        benchmark::DoNotOptimize(write_level("levels and maps/big_saved.lv2"));
        wait_log.clear();
    }
}
BENCHMARK(BM_WriteLevel)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
