// One whole frame of a busy level (HUD, bears, items, effects) and one
// logic tick, headless. Each has a baseline measured in the same run: a bare
// full-screen clear and blit and the frame drawn through Allegro's own
// sprite drawing for the frame, an empty call for the tick. The program's
// start-up is measured by bench_startup.
#include "game/frame.h"

#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/ghosts.h"
#include "game/level_flow.h"
#include "game/load_screen.h"
#include "game/platform_links.h"
#include "records/resources.h"
#include "game/tick.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "hud/banners.h"
#include "hud/hud.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "shell/platform.h"
#include "support/gif_reader.h"
#include "support/ttf.h"
#include "tests/text/putpixel_text.h"

namespace {

void start_game_headless() {
    static bool started = false;
    if (started) return;
    started = true;
    link_game_to_platform();
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    install_gif_format();
    ttf_init();
    headless_mode = true;
    executable_path = std::string(PAWBRAWL_GAME_DIR) + "/pawbrawl";
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    exit_to_title();
}

// Every effect list back to empty, so each entry starts from the same state
// (loading a level leaves the count pop-ups and door reveals to the caller).
void clear_effect_lists() {
    sparkles.clear();
    bullets.clear();
    shards.clear();
    key_orbits.clear();
    door_reveals.clear();
    blood_drops.clear();
    splat_marks.clear();
    count_popups.clear();
    pickup_popups.clear();
}

// The first level in full play: bears walking, items, sparkles, popups,
// bullets, a message and the HUD with keys.
void enter_busy_level() {
    start_game_headless();
    clear_effect_lists();
    load_level("level_1.lv2");
    game.state = STATE_PLAYING;
    game.intro_countdown = 0;
    // The HUD in place, as in play (a level loads with it slid out).
    hud_slide_left = hud_slide_sides = 0;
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

// The same frame drawn as it was before our own sprite copies and panel
// shade: every tile, icon and background through Allegro's draw_sprite and
// masked_blit, the panels through its multiply blender, over a frame
// cleared to the sky first.
void BM_Baseline_FrameBusyLevelAllegroSprites(benchmark::State& state) {
    enter_busy_level();
    own_frame_drawing = false;
    for (auto _ : state) {
        clear_to_color(draw_buffer, makecol(212, 242, 250));
        draw_frame();
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
    own_frame_drawing = true;
}
BENCHMARK(BM_Baseline_FrameBusyLevelAllegroSprites)->Unit(benchmark::kMicrosecond);

void BM_FrameBusyLevel(benchmark::State& state) {
    enter_busy_level();
    // What the frame draws, shown per repetition: equal counts mean every
    // repetition measured the same frame.
    state.counters["sparkles"] = static_cast<double>(sparkles.size());
    state.counters["bullets"] = static_cast<double>(bullets.size());
    state.counters["popups"] = static_cast<double>(count_popups.size());
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_FrameBusyLevel)->Unit(benchmark::kMicrosecond);

// The same frame in a time trial with the best run's ghost beside the bear:
// what racing a ghost costs (its picture blended at half strength).
void BM_FrameBusyLevelWithGhost(benchmark::State& state) {
    enter_busy_level();
    begin_time_trial(1, "level_1.lv2");
    GhostTrack track;
    track.samples.push_back(clamped_ghost_sample(level.current_map, static_cast<int>(player.x) + 40,
                                                 static_cast<int>(player.y), 0, true));
    set_trial_ghost(track, time_trial_active);
    state.counters["ghost"] = ghost_raced() ? 1 : 0;
    for (auto _ : state) {
        draw_frame();
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
    forget_trial_ghost();
    begin_time_trial(0, "");
}
BENCHMARK(BM_FrameBusyLevelWithGhost)->Unit(benchmark::kMicrosecond);

// The outlined texts of a busy frame (the HUD counters, the chain banner and
// the count pop-ups, in the order and sizes a frame draws them): the kept
// glyphs written into the rows against the putpixel drawing that rendered
// every glyph again after each size change (the baseline).
struct HudText {
    int size, x, y, align;
    const char* text;
};
constexpr HudText BUSY_FRAME_TEXTS[] = {
    {14, 50, 9, 1, "x3"},   {14, 290, 9, 1, "x42"},        {14, 305, 26, 1, "x2"},
    {14, 320, 43, 1, "x1"}, {14, 20, 85, 0, "Chain of 3"}, {16, 120, 100, 1, "0"},
    {16, 140, 100, 1, "1"}, {16, 160, 100, 1, "2"},        {16, 180, 100, 1, "3"},
};

void BM_Baseline_HudTextPutpixel(benchmark::State& state) {
    enter_busy_level();
    const int white = makecol(255, 255, 255);
    for (auto _ : state) {
        for (const HudText& t : BUSY_FRAME_TEXTS)
            putpixel_text::draw_outlined(draw_buffer, hud_font, t.size, t.x, t.y, white, t.align, t.text);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_Baseline_HudTextPutpixel)->Unit(benchmark::kMicrosecond);

void BM_HudText(benchmark::State& state) {
    enter_busy_level();
    const int white = makecol(255, 255, 255);
    for (auto _ : state) {
        for (const HudText& t : BUSY_FRAME_TEXTS)
            print_outlined_on(draw_buffer, t.x, t.y, hud_font, t.size, white, t.align, t.text);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_HudText)->Unit(benchmark::kMicrosecond);

// The first level's parallax backgrounds over the whole screen, copy by copy
// as a frame draws them: Allegro's masked_blit (the baseline) against our
// masked copy and our copy by opaque runs, which must give the same pixels.
using CopyFunction = void (*)(const Background&, BITMAP*, int, int);
void blit_copy(const Background& bg, BITMAP* target, int x, int y) {
    masked_blit(bg.image, target, 0, 0, x, y, bg.image->w, bg.image->h);
}
void pixel_masked_copy(const Background& bg, BITMAP* target, int x, int y) { masked_copy(bg.image, target, x, y); }
void copy_by_runs(const Background& bg, BITMAP* target, int x, int y) {
    runs_copy16(bg.image, bg.opaque_runs, target, x, y);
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
            for (int cy = sy; cy < last_y; cy += image->h) copy(bg, draw_buffer, cx, cy);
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
        draw_level_backgrounds(pixel_masked_copy);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_BackgroundsMaskedCopy)->Unit(benchmark::kMicrosecond);

void BM_BackgroundsOpaqueRuns(benchmark::State& state) {
    enter_busy_level();
    for (auto _ : state) {
        draw_level_backgrounds(copy_by_runs);
        benchmark::DoNotOptimize(draw_buffer->line[0][0]);
    }
}
BENCHMARK(BM_BackgroundsOpaqueRuns)->Unit(benchmark::kMicrosecond);

void BM_FrameTitle(benchmark::State& state) {
    start_game_headless();
    exit_to_title();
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

// Every iteration starts the busy level afresh (outside the timing) and
// times a batch of ticks, so every repetition measures the same stretch of
// play and nothing has wandered off or died out.
constexpr int BUSY_LEVEL_TICKS = 100;

void BM_TickBusyLevel(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        enter_busy_level();
        state.ResumeTiming();
        for (int i = 0; i < BUSY_LEVEL_TICKS; ++i) run_tick();
    }
    state.counters["per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * BUSY_LEVEL_TICKS,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TickBusyLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
