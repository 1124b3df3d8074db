#include "game/tick.h"

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "game/checkpoints.h"
#include "game/editor_view.h"
#include "game/editor_testplay.h"
#include "game/level_flow.h"
#include "game/menus.h"
#include "game/music.h"
#include "game/replays.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "gameplay/doors.h"
#include "gameplay/enemies.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "hud/banners.h"
#include "hud/hud.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "map/tiles.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/platform.h"

namespace {

// Ticks and values the flow runs on.
constexpr int FINISH_COUNTDOWN_TICKS = 500;
constexpr int GO_BANNER_TICKS = 60;
constexpr float AIM_UP = -2.0f;
constexpr float AIM_DOWN = 2.0f;
constexpr int32_t WHITE = pack_rgb(255, 255, 255);

// Keys U, I, O and P light triggers 1 to 4 while held (test keys).
constexpr int TRIGGER_TEST_KEYS[] = {KEY_U, KEY_I, KEY_O, KEY_P};

// The test keys (triggers, the gun, key orbits and sparkles, key counts) act
// only while the debug overlay is on: in normal play P, C or D are keys a
// player presses looking for pause, and must do nothing.
bool test_keys_live() { return game.debug_mode; }

void count_down(int32_t& value) {
    if (value > 0) value -= 1;
    if (value < 0) value = 0;
}

// While a door reveal plays the view follows its point, not the player.
void follow_door_reveal() {
    float px = 0, py = 0;
    if (!door_reveal_point(px, py)) return;
    camera.x = px - SCREEN_WIDTH / 2;
    camera.y = py - SCREEN_HEIGHT / 2;
    clamp_to_map();
    publish_view();
    update_sparkles();
}

void scroll_backgrounds() {
    for (Background& bg : current_map.backgrounds) {
        bg.scroll_x += bg.x_speed;
        bg.scroll_y += bg.y_speed;
    }
}

// The editor paints and saves the level in play: never the title's, not
// even in the one tick the title level's load runs before the Title state.
bool editor_may_act() { return game.state != STATE_TITLE && !game.loading_title; }

void debug_keys() {
    if (fresh_key_press(KEY_F1, game.debug_key_armed)) {
        game.debug_mode = !game.debug_mode;
        game.edit_mode = false;
    }
    if (fresh_key_press(KEY_F2, game.edit_key_armed) && editor_may_act()) {
        game.edit_mode = !game.edit_mode;
        game.debug_mode = false;
    }
    if (editor_may_act()) test_play_keys();
    if (fresh_key_press(KEY_F6, game.background_key_armed)) {
        game.show_background = !game.show_background;
        show_message(game.show_background ? "Background On" : "Background Off", WHITE);
    }
}

void reach_exit() {
    game.state = STATE_FINISHED;
    player.vx = 0;
    player.vy = 0;
    game.finish_time = game.elapsed_time;
    game.level_finished = true;
    game.finish_countdown = FINISH_COUNTDOWN_TICKS;
    game.kills_at_finish = level_enemy_count() - game.enemies_alive;
    note_run_finished();
    note_level_finished();
    finish_sound();
}

// Everything the player does in play (also while the finish countdown runs).
void play_block(int centre_code) {
    try_door(centre_code);
    enter_camera_code(centre_code);
    update_player_levers(player_centre_x(), player_centre_y());

    if (player_run_button(latches.run != 0)) {
        float aim = 0.0f;
        if (latches.up) aim = AIM_UP;
        if (latches.down) aim = AIM_DOWN;
        fire_bullet(aim);
        pop_sound();
    }

    if (game.state != STATE_FINISHED && player_touches_exit()) reach_exit();

    player_direction(latches.left != 0, latches.right != 0);

    update_bullets();
    update_shards();
    update_sparkles();
    resolve_bullet_hits();
    break_blocks();

    player_jump_duck_ladder(latches.jump != 0, latches.up != 0, latches.down != 0, centre_code);
}

void pause_key() {
    if (fresh_press(latches.pause, game.pause_armed)) {
        switch (game.state) {
            case STATE_PLAYING:
                pause_sound();
                game.state_before_pause = STATE_PLAYING;
                game.state = STATE_PAUSED;
                game.menu = MENU_PAUSE;
                game.menu_selection = 1;
                game.paused_clock = pause_clock();
                break;
            case STATE_FINISHED:
                pause_sound();
                break;
            case STATE_PAUSED:
                unpause_sound();
                game.state = game.state_before_pause;
                resume_clock(game.paused_clock);
                break;
            default:
                break;
        }
    }
}

}  // namespace

int level_enemy_count() { return static_cast<int>(level.enemies.size()); }

int player_centre_code() { return boundary_at(player_centre_x(), player_centre_y()); }

bool player_touches_exit() {
    const int l = player_left(), t = player_top(), r = player_right(), b = player_bottom();
    return boundary_at(l, t) == CODE_GOAL || boundary_at(r, t) == CODE_GOAL || boundary_at(l, b) == CODE_GOAL ||
           boundary_at(r, b) == CODE_GOAL || player_centre_code() == CODE_GOAL;
}

void intro_step() {
    count_down(game.go_banner_timer);
    count_down(game.intro_countdown);
    if (game.intro_countdown > 0) player_stand();
    if (game.intro_countdown == 0 && game.state == STATE_INTRO) {
        game.state = STATE_PLAYING;
        // From 0, or from the time a checkpoint kept.
        clock_ticks.store(game.intro_clock_start);
        game.go_banner_timer = GO_BANNER_TICKS;
    }
}

void run_tick() {
    // The music fades on while the world is frozen too.
    update_music();
    // Effects that freeze the world come first.
    update_key_orbits();
    update_door_reveals();
    if (door_reveal_active()) follow_door_reveal();
    if (world_frozen()) return;
    // A level being made waits for its editor: only the editor's keys act.
    if (world_waits_for_editor()) {
        debug_keys();
        if (world_waits_for_editor()) {
            update_editor();
            move_editor_view();
        }
        return;
    }

    if (test_keys_live()) {
        for (int n = 0; n < 4; ++n) {
            if (key_down(TRIGGER_TEST_KEYS[n])) activate_trigger(n + 1);
        }
    }
    update_shine();
    check_solutions();
    if (test_keys_live() && key_down(KEY_0_PAD)) give_gun();
    scroll_backgrounds();
    count_down(game.message_timer);
    collect_items();
    update_pickup_popups();
    debug_keys();
    if (test_keys_live()) {
        effect_test_keys();
        hud_test_keys();
    }
    count_jewels();

    const int centre_code = player_centre_code();
    rearm_reserved_presses(latches.up != 0, latches.jump != 0);

    if (game.state == STATE_PLAYING || (game.state == STATE_FINISHED && game.finish_countdown > 0)) {
        // The bear got to play: a level it can be steered in is never given up.
        if (game.state == STATE_PLAYING) game.deaths_before_play = 0;
        play_block(centre_code);
    }

    if (game.state == STATE_TITLE) {
        title_menu_step();
        title_pulse_step();
        attract_step();
        player.health = static_cast<float>(player.max_health);
    }

    run_tick_after_menus();
}

void run_tick_after_menus() {
    pause_key();

    if (game.state == STATE_PLAYING) game.elapsed_time = clock_ticks.load();
    if (game.state == STATE_FINISHED && game.finish_countdown <= 0) player_stand();

    if (player.health <= 0) {
        death_sound();
        lose_life();
        // With checkpoints on, the bear starts again at the arrival door of
        // the last map it went into, if it went into one.
        if (!(active_assists().checkpoints && restart_from_checkpoint())) restart_after_death();
    }
    if (game.lives < 0) game.lives = 0;

    resolve_stomps();
    if (player.on_ground) end_chain();

    if (game.edit_mode && editor_may_act()) update_editor();
    if (game.state == STATE_INTRO) update_hud_slide();

    if (game.state != STATE_PAUSED) {
        intro_step();
        update_count_popups();
        update_banner_timers();
        update_player();
        animate_player();
        update_splat_marks();
        update_blood();
        update_enemies();
        update_camera();
    }
    if (game.state == STATE_PAUSED) pause_menu_step();
    if (game.state != STATE_PAUSED) count_down(game.message_timer);
    if (game.state == STATE_FINISHED) count_down(game.finish_countdown);

    kill_fallen_enemies();
}
