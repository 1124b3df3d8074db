/*
 * Keeps the run's counters in the shared game record. Lives, score and jewels pass through
 * add_within_progress_range, which holds them between 0 and PROGRESS_COUNT_MAX. One-shot presses
 * use armed flags: the use_ calls clear a flag, and rearm_reserved_presses sets it again once the
 * key is up. Jewels first gather in a pending pile. count_pending_jewel then moves them one at a
 * time, and each per_life counted becomes a life.
 */
#include "records/game_status.h"

#include <algorithm>

#include "shell/platform.h"

GameStatus game;

namespace {

constexpr int INTRO_TICKS = 260;
// The multi-kill banner also needs a size of 2, so this shows nothing.
constexpr int MULTI_KILL_TIMER_AT_LOAD = 200;
constexpr int MESSAGE_TICKS = 300;

}  // namespace

void start_level_status() {
    game.elapsed_time = 0;
    game.intro_countdown = INTRO_TICKS;
    game.intro_clock_start = 0;
    game.chain_count = 0;
    game.chain_shown = 0;
    game.chain_banner_timer = 0;
    game.enemies_alive = 0;
    game.finish_time = 0;
    game.level_finished = false;
    game.last_kill_time = -1;
    game.multi_kill_size = 0;
    game.multi_kill_banner_timer = MULTI_KILL_TIMER_AT_LOAD;
    game.state = STATE_INTRO;
}

void lose_life() {
    game.lives -= 1;
    game.lives_lost += 1;
}
// The sum is taken in 64 bits, so it cannot overflow. A negative result gives 0: a score of 20
// plus -50 becomes 0.
int32_t add_within_progress_range(int32_t value, int64_t more) {
    const int64_t sum = static_cast<int64_t>(value) + more;
    if (sum < 0) return 0;
    return sum > PROGRESS_COUNT_MAX ? PROGRESS_COUNT_MAX : static_cast<int32_t>(sum);
}

void add_life() { game.lives = add_within_progress_range(game.lives, 1); }
void add_score(int32_t points) { game.score = add_within_progress_range(game.score, points); }

void count_kill() {
    game.enemies_alive -= 1;
    // Only a kill that empties the level stamps the time; a lost bear lowers the count without
    // stamping.
    if (game.enemies_alive == 0) game.last_kill_time = game.elapsed_time;
}
void count_lost_bear() { game.enemies_alive -= 1; }

int32_t pause_clock() {
    // The caller keeps the returned ticks for resume_clock. Storing them back discards the ticks
    // counted during the pause.
    const int32_t now = clock_ticks.load();
    game.clock_paused = true;
    return now;
}
void resume_clock(int32_t at) {
    clock_ticks.store(at);
    game.clock_paused = false;
}
void drop_clock_pause() { game.clock_paused = false; }

void rearm_reserved_presses(bool up_held, bool jump_held) {
    if (!up_held) game.up_armed = true;
    if (!jump_held) game.ladder_jump_armed = true;
}

namespace {
// Returns true once and then false until the flag is set again.
bool use(bool& armed) {
    const bool was = armed;
    armed = false;
    return was;
}
}  // namespace

bool use_door_press() { return use(game.up_armed); }
bool use_ladder_jump_press() { return use(game.ladder_jump_armed); }

void add_chain_link() { game.chain_count += 1; }

int32_t end_chain_count(int32_t banner_ticks) {
    const int32_t length = game.chain_count;
    // A chain of one shows no banner, but the count is reset either way.
    if (length > 1) {
        game.chain_shown = length;
        game.chain_banner_timer = banner_ticks;
    }
    game.chain_count = 0;
    return length;
}

void show_multi_kill(int32_t size, int32_t banner_ticks) {
    game.multi_kill_size = size;
    game.multi_kill_banner_timer = banner_ticks;
}

void add_pending_jewels(int32_t n) {
    // The pile and the counted jewels together stay within what a save holds.
    const int32_t room = PROGRESS_COUNT_MAX - add_within_progress_range(game.jewels, 0);
    game.jewels_pending = std::min(add_within_progress_range(game.jewels_pending, n), room);
}

JewelCount count_pending_jewel(int32_t pause, int32_t per_life) {
    JewelCount result;
    if (game.jewels_pending > 0 && game.jewel_tick_ready) {
        game.jewels += 1;
        game.jewels_pending -= 1;
        result.counted = true;
        game.jewel_tick_ready = false;
    }
    // Counting clears ready, and the tick then runs down past 0 before it is reset to pause. With
    // pause 3, a jewel is counted every fourth call.
    if (game.jewel_tick > -1) game.jewel_tick -= 1;
    if (game.jewel_tick < 0 && !game.jewel_tick_ready) {
        game.jewel_tick = pause;
        game.jewel_tick_ready = true;
    }
    // per_life must be above zero for this loop to end.
    while (game.jewels >= per_life) {
        game.jewels -= per_life;
        add_life();
        result.lives += 1;
    }
    return result;
}

void restore_progress(int32_t lives, int32_t score, int32_t jewels) {
    // Saved values are clamped into range, and any pending pile is dropped.
    game.lives = add_within_progress_range(lives, 0);
    game.score = add_within_progress_range(score, 0);
    game.jewels = add_within_progress_range(jewels, 0);
    game.jewels_pending = 0;
}

void disarm_menu_keys() {
    game.menu_confirm_armed = false;
    game.menu_jump_armed = false;
    game.menu_up_armed = false;
    game.menu_down_armed = false;
}

void show_message(const std::string& text, int32_t colour) {
    game.message_text = text;
    game.message_colour = colour;
    game.message_timer = MESSAGE_TICKS;
}
