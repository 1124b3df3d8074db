/*
 * reset_run puts every record that lasts a whole run back to its start-up value, in one place.
 * reset_level clears only what a single level keeps: the blood and splat marks, the level status,
 * the clock and the camera. Both set clock_ticks through its store call.
 */
#include "game/lifetimes.h"

#include "actors/camera.h"
#include "actors/player.h"
#include "game/campaign.h"
#include "records/game_status.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "gameplay/doors.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/map.h"
#include "level/world.h"
#include "shell/platform.h"

void reset_run() {
    game = GameStatus{};
    start_campaign_totals();
    active_slot = 0;
    last_finish = FinishRecord{};
    restart_player();
    restart_camera();
    level = Level{};
    clear_map(current_map);
    world = World{};
    clear_all_effects();
    clear_stomp_effects();
    clear_item_effects();
    clear_door_markers();
    clear_triggers();
    clock_ticks.store(0);
    reset_sound_memory();
}

void reset_level() {
    clear_blood();
    splat_marks.clear();
    start_level_status();
    clock_ticks.store(0);
    reset_camera();
}
