/*
 * Runs a recorded replay in the live game and returns to the level list when it ends. watch_step
 * starts a watch queued by watch_replay, then each tick ends it on a fresh key press, at the run's
 * end or when playback stops. start_replay_level sets the seed, assists and start values before
 * loading the level.
 */
#include "game/replay_playback.h"

#include <allegro.h>

#include <cstdlib>

#include "game/level_flow.h"
#include "game/replays.h"
#include "game/tick.h"
#include "records/game_status.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/timers.h"

namespace {

struct Watch {
    bool on = false;
    int return_row = 1;
    bool keys_released = false;  // a key counts once every key was let go
} watch;

bool any_key_down() {
    for (int k = 1; k < KEY_MAX; ++k)
        if (key_down(k)) return true;
    return false;
}

void end_watch() {
    watch.on = false;
    stop_playback();
    exit_to_title();
    game.menu = MENU_LEVELS;
    game.menu_selection = watch.return_row;
}

}  // namespace

void watch_step() {
    Replay r;
    int row = 1;
    if (take_pending_watch(r, row)) {
        start_playback(r);
        watch = Watch{};
        watch.on = true;
        watch.return_row = row;
        if (start_replay_level() != 0) end_watch();
        return;
    }
    if (!watch.on) return;
    const bool down = any_key_down();
    // A key held when the watch began must be let go first, so that press does not end the watch
    // at once.
    if (!down) watch.keys_released = true;
    const bool pressed = down && watch.keys_released;
    // If the run finished, its finish countdown is allowed to run down before leaving.
    const bool run_done = playback_over() && (game.state != STATE_FINISHED || game.finish_countdown <= 1);
    if (pressed || run_done || !playback_active()) end_watch();
}

int start_replay_level() {
    const Replay* run = playback_replay();
    if (!run) return 1;
    const Replay r = *run;
    srand(r.seed);
    if (!same_assists(active_assists(), r.assists)) {
        active_assists() = r.assists;
        apply_game_speed();
    }
    restore_progress(r.start_lives, r.start_score, r.start_jewels);
    // The load sees the actions the run's load saw.
    put_playback_load_actions();
    const bool was_inside = loading_inside_tick();
    set_loading_inside_tick(r.start_inside_tick);
    const int result = load_level(r.level);
    if (result == 0 && r.start_inside_tick) run_tick_after_menus();
    set_loading_inside_tick(was_inside);
    return result;
}
