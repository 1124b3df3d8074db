// The achieved tick rate of the real main loop at a game speed of 50%, next
// to the same loop at full speed in the same run: the real timers installed
// at the chosen rate (no display: Allegro's system without one, frames drawn
// into memory), the first campaign level in play with the bear walking
// right, for two seconds of wall-clock time per repetition. Each repetition
// loads the level afresh. Counters: "ticks_per_s" (achieved) and
// "of_wanted_pct" (achieved against the rate the speed asks for).
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>

#include "game/lifetimes.h"
#include "game/level_flow.h"
#include "game/tick.h"
#include "game/frame.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/timers.h"
#include "support/gif_reader.h"
#include "support/ttf.h"

namespace {

constexpr double RUN_SECONDS = 2.0;

void start_game_without_display() {
    static bool started = false;
    if (started) return;
    started = true;
    install_allegro(SYSTEM_NONE, &errno, atexit);
    install_timer();
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    install_gif_format();
    ttf_init();
    headless_mode = true;  // for loading only: no message boxes wait
    executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    load_catalogue();
}

void BM_MainLoopAtGameSpeed(benchmark::State& state) {
    start_game_without_display();
    const int percent = static_cast<int>(state.range(0));
    double ticks_per_second = 0;
    for (auto _ : state) {
        headless_mode = true;
        reset_run();
        load_catalogue();
        load_level("w01_first_steps.lv2");
        game.state = STATE_PLAYING;
        game.intro_countdown = 0;
        settings.assists.game_speed = percent;
        headless_mode = false;  // the loop waits for the real timer
        page_flipping = false;
        tick_function = run_tick;
        frame_function = draw_frame;
        install_game_timers(percent, nullptr);
        logic_ticks.store(0);
        const int32_t first = main_loop_ticks;
        const auto start = std::chrono::steady_clock::now();
        double elapsed = 0;
        while (elapsed < RUN_SECONDS) {
            latches.right = 1;
            main_loop_pass();
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        ticks_per_second = (main_loop_ticks - first) / elapsed;
        state.SetIterationTime(elapsed);
    }
    headless_mode = true;
    settings.assists.game_speed = FULL_GAME_SPEED;
    state.counters["ticks_per_s"] = ticks_per_second;
    state.counters["of_wanted_pct"] = 100.0 * ticks_per_second / (TICKS_PER_SECOND * percent / 100.0);
}
// 100 is the baseline: the same loop at full speed.
BENCHMARK(BM_MainLoopAtGameSpeed)->Arg(100)->Arg(50)->Iterations(2)->UseManualTime()->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
