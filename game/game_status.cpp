/*
 * Holds the one shared game record and the small steps that change its lives, score, enemy count,
 * clock pause and menu keys.
 */
#include "game/game_status.h"

#include "shell/platform.h"

GameStatus game;

void lose_life() { game.lives -= 1; }
void add_life() { game.lives += 1; }
void add_score(int32_t points) { game.score += points; }

void count_kill() {
    game.enemies_alive -= 1;
    if (game.enemies_alive == 0) game.last_kill_time = game.elapsed_time;
}
void count_lost_bear() { game.enemies_alive -= 1; }

// The tick count is read before the pause is marked, so resume_clock can put the clock back to it.
int32_t pause_clock() {
    const int32_t now = clock_ticks.load();
    game.clock_paused = true;
    return now;
}
void resume_clock(int32_t at) {
    clock_ticks.store(at);
    game.clock_paused = false;
}
void drop_clock_pause() { game.clock_paused = false; }

void disarm_menu_keys() {
    game.menu_confirm_armed = false;
    game.menu_jump_armed = false;
    game.menu_up_armed = false;
    game.menu_down_armed = false;
}
