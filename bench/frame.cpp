// One whole frame of a busy level (HUD, bears, items, effects), one logic
// tick, and start-up to the first title frame, all headless. Each has a
// baseline measured in the same run: a bare full-screen clear and blit for
// the frame, an empty call for the tick, and starting /bin/true for the
// program start.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "actors/player.h"
#include "game/frame.h"
#include "game/game_status.h"
#include "game/level_flow.h"
#include "game/resources.h"
#include "game/tick.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "shell/shell.h"
#include "support/gif_reader.h"
#include "support/ttf.h"

namespace {

void start_game_headless() {
    static bool started = false;
    if (started) return;
    started = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    install_gif_format();
    ttf_init();
    headless_mode = true;
    executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    load_catalogue();
}

// The first level in full play: bears walking, items, sparkles, popups,
// bullets, a message and the HUD with keys.
void enter_busy_level() {
    start_game_headless();
    load_level("level_1.lv2");
    game.state = STATE_PLAYING;
    game.intro_countdown = 0;
    game.jewels = 42;
    game.chain_shown = 3;
    game.chain_banner_timer = 100;
    player.gold_keys = 2;
    player.silver_keys = 1;
    player.has_gun = true;
    spawn_sparkles(player.x, player.y, 0, -1, 20, 2, 40, 200, 300);
    for (int i = 0; i < 6; ++i) fire_bullet(i % 3 - 1.0f);
    for (int i = 0; i < 4; ++i) count_popups.push_back(CountPopup{player.x + i * 20, player.y, 75, i});
    show_message("Background On", pack_rgb(255, 255, 255));
}

void BM_Baseline_ClearAndBlit(benchmark::State& state) {
    start_game_headless();
    BITMAP* target = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    for (auto _ : state) {
        clear_to_color(draw_buffer, makecol(212, 242, 250));
        blit(draw_buffer, target, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
        benchmark::DoNotOptimize(target->line[0][0]);
    }
    destroy_bitmap(target);
}
BENCHMARK(BM_Baseline_ClearAndBlit)->Unit(benchmark::kMicrosecond);

void BM_FrameBusyLevel(benchmark::State& state) {
    enter_busy_level();
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_FrameBusyLevel)->Unit(benchmark::kMicrosecond);

// The first level's parallax backgrounds over the whole screen, copy by copy
// as a frame draws them: Allegro's masked_blit (the baseline) against our
// masked copy, which must give the same pixels.
using CopyFunction = void (*)(BITMAP*, BITMAP*, int, int);
void blit_copy(BITMAP* image, BITMAP* target, int x, int y) {
    masked_blit(image, target, 0, 0, x, y, image->w, image->h);
}

void draw_level_backgrounds(CopyFunction copy) {
    for (const Background& bg : current_map.backgrounds) {
        if (!bg.image) continue;
        BITMAP* image = bg.image;
        int sx = static_cast<int>(bg.scroll_x) + bg.x_offset, sy = static_cast<int>(bg.scroll_y) + bg.y_offset;
        if (bg.loop_x) sx = (sx % image->w > 0) ? sx % image->w - image->w : sx % image->w;
        if (bg.loop_y) sy = (sy % image->h > 0) ? sy % image->h - image->h : sy % image->h;
        const int last_x = bg.loop_x ? SCREEN_WIDTH : sx + 1, last_y = bg.loop_y ? SCREEN_HEIGHT : sy + 1;
        for (int cx = sx; cx < last_x; cx += image->w)
            for (int cy = sy; cy < last_y; cy += image->h) copy(image, draw_buffer, cx, cy);
    }
}

void BM_Baseline_BackgroundsMaskedBlit(benchmark::State& state) {
    enter_busy_level();
    for (auto _ : state) {
        draw_level_backgrounds(blit_copy);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_Baseline_BackgroundsMaskedBlit)->Unit(benchmark::kMicrosecond);

void BM_BackgroundsMaskedCopy(benchmark::State& state) {
    enter_busy_level();
    for (auto _ : state) {
        draw_level_backgrounds(masked_copy);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_BackgroundsMaskedCopy)->Unit(benchmark::kMicrosecond);

void BM_FrameTitle(benchmark::State& state) {
    start_game_headless();
    load_catalogue();
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_FrameTitle)->Unit(benchmark::kMicrosecond);

void empty_tick() { benchmark::ClobberMemory(); }

void BM_Baseline_EmptyTick(benchmark::State& state) {
    void (*volatile tick)() = empty_tick;
    for (auto _ : state) tick();
}
BENCHMARK(BM_Baseline_EmptyTick)->Unit(benchmark::kMicrosecond);

void BM_TickBusyLevel(benchmark::State& state) {
    enter_busy_level();
    int ticks = 0;
    for (auto _ : state) {
        run_tick();
        // Keep the level busy: start again before the bears have all gone.
        if (++ticks % 2000 == 0) {
            state.PauseTiming();
            enter_busy_level();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_TickBusyLevel)->Unit(benchmark::kMicrosecond);

void BM_Baseline_ProcessStart(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(std::system("/bin/true"));
}
BENCHMARK(BM_Baseline_ProcessStart)->Unit(benchmark::kMillisecond)->Iterations(5);

// The whole program: start-up, the catalogue, the title level and its first
// frame, then straight to shutdown.
void BM_StartupToFirstTitleFrame(benchmark::State& state) {
    const std::string command = "'" + std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl' --headless --ticks 0 >/dev/null 2>&1";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(command.c_str()));
}
BENCHMARK(BM_StartupToFirstTitleFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
