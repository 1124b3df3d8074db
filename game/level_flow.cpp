#include "game/level_flow.h"

#include "actors/camera.h"
#include "actors/player.h"
#include "game/game_status.h"
#include "game/music.h"
#include "game/resources.h"
#include "game/tick.h"
#include "gameplay/doors.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "map/transitions.h"
#include "shell/shell.h"

namespace {

constexpr int INTRO_TICKS = 260;
constexpr int MESSAGE_TICKS = 300;
// The multi-kill banner also needs a size of 2, so this shows nothing.
constexpr int MULTI_KILL_TIMER_AT_LOAD = 200;
constexpr const char* LEVEL_FOLDER = "levels and maps/";

void reset_level_counters() {
    game.elapsed_time = 0;
    game.intro_countdown = INTRO_TICKS;
    game.chain_count = 0;
    game.chain_shown = 0;
    game.chain_banner_timer = 0;
    clock_ticks.store(0);
    game.enemies_alive = 0;
    game.finish_time = 0;
    game.level_finished = false;
    game.last_kill_time = -1;
    player.health = static_cast<float>(player.max_health);
    game.multi_kill_size = 0;
    game.multi_kill_banner_timer = MULTI_KILL_TIMER_AT_LOAD;
}

}  // namespace

int load_level(const std::string& name) {
    level.enemies.clear();
    level.power_ups.clear();
    clear_blood();
    splat_marks.clear();

    reset_level_counters();
    game.state = STATE_INTRO;
    reset_camera();

    const std::string path = LEVEL_FOLDER + name;
    if (read_level(level, path) != 0) return 1;

    enter_map(level.current_map, path);
    choose_level_music();
    build_door_markers();
    build_triggers();
    game.enemies_alive = static_cast<int32_t>(level.enemies.size());
    place_door_markers();
    reset_player();

    run_tick();
    return 0;
}

int restart_level() { return load_level(game.current_level_name); }

void exit_to_title() { load_catalogue(); }

void show_message(const std::string& text, int32_t colour) {
    game.message_text = text;
    game.message_colour = colour;
    game.message_timer = MESSAGE_TICKS;
}
