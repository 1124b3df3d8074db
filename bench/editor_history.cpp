// The editor's undo history on a map of the largest size (400 x 300). Each
// step keeps only the cells it changed, so its memory is measured against
// the baseline of keeping a copy of the whole cell grid per step. Counters:
// history_bytes (what the history holds after the run) and snapshot_bytes
// (what copies of the grid would hold for the same steps).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <vector>

#include "level/map.h"
#include "map/editor_history.h"

namespace {

void start_allegro() {
    static const bool started = [] {
        install_allegro(SYSTEM_NONE, &errno, atexit);
        return true;
    }();
    (void)started;
}

void fresh_map() {
    clear_map(current_map);
    current_map.width = MAP_MAX_WIDTH;
    current_map.height = MAP_MAX_HEIGHT;
}

// `steps` strokes, each painting `cells_per_step` cells of layer 1 (walking
// the grid row by row, wrapping), the whole history kept.
void paint_steps(EditorHistory& history, int steps, int cells_per_step) {
    int at = 0;
    for (int s = 0; s < steps; ++s) {
        begin_step(history, "paint tiles");
        for (int i = 0; i < cells_per_step; ++i, ++at) {
            const int cell = at % (MAP_MAX_WIDTH * MAP_MAX_HEIGHT);
            edit_cell(history, cell % MAP_MAX_WIDTH, cell / MAP_MAX_WIDTH, FIELD_LAYER1, 1 + (s % 500));
        }
        end_step(history);
    }
}

void report(benchmark::State& state, const EditorHistory& history, int steps) {
    state.counters["history_bytes"] = static_cast<double>(history_bytes(history));
    state.counters["snapshot_bytes"] = static_cast<double>(sizeof(Map::cells)) * steps;
    state.counters["steps_kept"] = static_cast<double>(history.done.size());
}

// Painting a history full of strokes and undoing them all. Arguments: steps
// and cells per step (a click, a drag along a row, the whole map).
void BM_HistoryPaintAndUndo(benchmark::State& state) {
    start_allegro();
    const int steps = static_cast<int>(state.range(0));
    const int cells = static_cast<int>(state.range(1));
    auto history = std::make_unique<EditorHistory>();
    for (auto _ : state) {
        state.PauseTiming();
        fresh_map();
        clear_history(*history);
        state.ResumeTiming();
        paint_steps(*history, steps, cells);
        state.PauseTiming();
        report(state, *history, steps);
        state.ResumeTiming();
        std::string what;
        while (undo_step(*history, what)) {
        }
    }
}
BENCHMARK(BM_HistoryPaintAndUndo)
    ->Args({256, 1})
    ->Args({256, 40})
    ->Args({256, 400})
    ->Args({1, MAP_MAX_WIDTH * MAP_MAX_HEIGHT})
    ->Args({20, MAP_MAX_WIDTH * MAP_MAX_HEIGHT})
    ->Unit(benchmark::kMillisecond);

// The baseline: the same number of steps kept as copies of the cell grid.
void BM_SnapshotPerStep(benchmark::State& state) {
    start_allegro();
    const int steps = static_cast<int>(state.range(0));
    for (auto _ : state) {
        fresh_map();
        std::vector<std::unique_ptr<Cell[]>> copies;
        for (int s = 0; s < steps; ++s) {
            auto copy = std::make_unique<Cell[]>(MAP_MAX_WIDTH * MAP_MAX_HEIGHT);
            std::copy(&current_map.cells[0][0], &current_map.cells[0][0] + MAP_MAX_WIDTH * MAP_MAX_HEIGHT, copy.get());
            copies.push_back(std::move(copy));
            current_map.cells[s % MAP_MAX_WIDTH][0].layer1 = static_cast<uint16_t>(s);
        }
        benchmark::DoNotOptimize(copies.data());
        state.counters["snapshot_bytes"] = static_cast<double>(sizeof(Map::cells)) * steps;
    }
}
BENCHMARK(BM_SnapshotPerStep)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
