// Logic ticks of play on a busy map (200 bears, 300 items, 100 bullets and
// 2,000 sparkles), and the same layout 10 and 100 times over, against ticks
// of the same map with nothing on it. Every iteration restores the same
// snapshot outside the timing and then times a batch of ticks: long enough
// for the bullets to come down among the bears and for pausing the timer to
// cost nothing next to it, short enough that the bullets and sparkles are
// still in play at its end (the counters show what is left). The "per_tick"
// counter is the time of one tick.
#include <allegro.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "game/platform_links.h"
#include "game/tick.h"
#include "gameplay/doors.h"
#include "gameplay/enemies.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "tests/gameplay/all_pairs_bullets.h"

namespace {

constexpr int MAP_W = 400;
constexpr int MAP_H = 30;
constexpr int FLOOR_ROW = 25;
// What one unit of busyness puts on the map.
constexpr int BEARS = 200;
constexpr int ITEMS = 300;
constexpr int BULLETS = 100;
constexpr int SPARKLES = 2000;
constexpr int TICKS_PER_BATCH = 60;  // the bullets reach the bears after about 50
// Bears and items stand along the floor from x = 200 over this many pixels
// (more of them than fit start again at the left).
constexpr int SPREAD_PX = MAP_W * 16 - 200;

struct Snapshot {
    Level lv;
    Player pl;
    GameStatus status;
    std::vector<Bullet> bullet_list;
    std::vector<Sparkle> sparkle_list;
};

void start_allegro() {
    static bool started = false;
    if (started) return;
    link_game_to_platform();
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    started = true;
}

// A long floor with a few walls and ledges, the player standing at its left.
void build_map() {
    clear_map(current_map);
    current_map.width = MAP_W;
    current_map.height = MAP_H;
    for (int x = 0; x < MAP_W; ++x) current_map.cells[x][FLOOR_ROW].boundary = 11;
    for (int x = 40; x < MAP_W; x += 40) current_map.cells[x][FLOOR_ROW - 1].boundary = 11;
    for (int x = 60; x < MAP_W; x += 60) current_map.cells[x][FLOOR_ROW].boundary = 0;
}

// The map with `busy` units of bears, items, bullets and sparkles on it
// (0: nothing but the player).
Snapshot make_world(int busy) {
    std::srand(1);
    level = Level{};
    level.current_map = 1;
    level.map_count = 1;
    build_map();
    player = Player{};
    player.x = 20;
    player.y = FLOOR_ROW * 16 - PLAYER_HEIGHT - 1;
    player.on_ground = true;
    game = GameStatus{};
    game.state = STATE_PLAYING;
    game.intro_countdown = 0;
    camera = make_camera();
    bullets.clear();
    sparkles.clear();
    blood_drops.clear();
    shards.clear();
    key_orbits.clear();
    door_reveals.clear();
    splat_marks.clear();
    pickup_popups.clear();
    count_popups.clear();
    const int kinds[3] = {ENEMY_YELLOW_BEAR, ENEMY_RED_BEAR, ENEMY_BLUE_BEAR};
    for (int i = 0; i < BEARS * busy; ++i)
        add_enemy(level, 1, kinds[i % 3], 200 + (i * 30) % SPREAD_PX, FLOOR_ROW * 16 - 60, false);
    for (int i = 0; i < ITEMS * busy; ++i) {
        PowerUp item;
        item.map = 1;
        item.kind = 1 + i % 11;
        item.x = 200.0f + (i * 20) % SPREAD_PX;
        item.y = FLOOR_ROW * 16 - 80.0f;
        level.power_ups.push_back(item);
    }
    for (int i = 0; i < BULLETS * busy; ++i)
        bullets.push_back({40.0f + 2 * (i % 100), 200.0f + (i % 20), 2.0f, -1.0f, true});
    for (int i = 0; i < SPARKLES * busy; ++i)
        sparkles.push_back({float(i % 320), float(100 + i % 200), 0.5f, -1.0f, 400, true, nullptr});
    game.enemies_alive = static_cast<int>(level.enemies.size());
    build_door_markers();
    build_triggers();
    place_door_markers();
    return {level, player, game, bullets, sparkles};
}

void restore(const Snapshot& s) {
    level = s.lv;
    player = s.pl;
    game = s.status;
    bullets = s.bullet_list;
    sparkles = s.sparkle_list;
    blood_drops.clear();
    shards.clear();
    splat_marks.clear();
    count_popups.clear();
    pickup_popups.clear();
    latches = InputLatches{};
}

void run_ticks(benchmark::State& state, int busy) {
    start_allegro();
    const Snapshot snapshot = make_world(busy);
    for (auto _ : state) {
        state.PauseTiming();
        restore(snapshot);
        state.ResumeTiming();
        for (int i = 0; i < TICKS_PER_BATCH; ++i) run_tick();
    }
    state.counters["per_tick"] = benchmark::Counter(static_cast<double>(state.iterations()) * TICKS_PER_BATCH,
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // What is still in play at the end of a batch: the load held to the end.
    state.counters["bears"] = static_cast<double>(std::count_if(level.enemies.begin(), level.enemies.end(), enemy_in_play));
    state.counters["bullets"] = static_cast<double>(bullets.size());
    state.counters["sparkles"] = static_cast<double>(sparkles.size());
}

void BM_TickEmptyMap(benchmark::State& state) { run_ticks(state, 0); }
// The same layout 1, 10 and 100 times over: the cost per tick should grow
// with the load and no faster.
void BM_TickBusyMap(benchmark::State& state) { run_ticks(state, static_cast<int>(state.range(0))); }

BENCHMARK(BM_TickEmptyMap)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TickBusyMap)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace

// --- The bullet step alone on a crowded map: 2,000 bears, 3,000 items,
// 1,000 bullets and 20,000 sparkles spread over the whole 400-cell map, the
// bullets at the bears' height so that some of them hit; bucketed as the
// game does it and all pairs as it was done before (the baseline), from the
// same restored state.
namespace {

constexpr int BEARS_10X = 2000;
constexpr int ITEMS_10X = 3000;
constexpr int BULLETS_10X = 1000;
constexpr int SPARKLES_10X = 20000;
constexpr int SPREAD_10X_PX = MAP_W * 16 - 400;

Snapshot make_world_10x() {
    make_world(0);
    const int kinds[3] = {ENEMY_YELLOW_BEAR, ENEMY_RED_BEAR, ENEMY_BLUE_BEAR};
    for (int i = 0; i < BEARS_10X; ++i)
        add_enemy(level, 1, kinds[i % 3], 200 + (i * 37) % SPREAD_10X_PX, FLOOR_ROW * 16 - 60 - (i % 4) * 20, false);
    for (int i = 0; i < ITEMS_10X; ++i) {
        PowerUp item;
        item.map = 1;
        item.kind = 1 + i % 11;
        item.x = 200.0f + static_cast<float>((i * 23) % SPREAD_10X_PX);
        item.y = FLOOR_ROW * 16 - 80.0f;
        level.power_ups.push_back(item);
    }
    for (int i = 0; i < BULLETS_10X; ++i)
        bullets.push_back({40.0f + static_cast<float>((i * 41) % SPREAD_10X_PX), FLOOR_ROW * 16 - 50.0f + (i % 30),
                           2.0f, -1.0f, true});
    for (int i = 0; i < SPARKLES_10X; ++i)
        sparkles.push_back({float(i % 320), float(100 + i % 200), 0.5f, -1.0f, 400, true, nullptr});
    game.enemies_alive = static_cast<int>(level.enemies.size());
    return {level, player, game, bullets, sparkles};
}

template <typename Step>
void run_10x(benchmark::State& state, Step step) {
    start_allegro();
    const Snapshot snapshot = make_world_10x();
    for (auto _ : state) {
        state.PauseTiming();
        restore(snapshot);
        state.ResumeTiming();
        step();
    }
    state.counters["bears"] = static_cast<double>(level.enemies.size());
    state.counters["bullets"] = static_cast<double>(snapshot.bullet_list.size());
    state.counters["sparkles"] = static_cast<double>(snapshot.sparkle_list.size());
}

void BM_BulletHits10xBucketed(benchmark::State& state) { run_10x(state, resolve_bullet_hits); }
void BM_BulletHits10xAllPairs(benchmark::State& state) { run_10x(state, all_pairs_bullet_hits); }

BENCHMARK(BM_BulletHits10xBucketed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BulletHits10xAllPairs)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
