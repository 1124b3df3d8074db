#include "game/replay_playback.h"

#include <cstdlib>

#include "game/level_flow.h"
#include "game/replays.h"
#include "game/tick.h"
#include "records/game_status.h"
#include "shell/assists.h"
#include "shell/timers.h"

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
