// The logic tick: state changes, the clock around pauses, effects that
// freeze the world, the finish and losing lives.
#include "game/tick.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "gameplay/particles.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/map.h"
#include "map/editor.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/waits.h"
#include "tests/common/test_support.h"
#include "tests/game/flow_fixture.h"

namespace {

// Cells (x, y) of the exit code beside the spawn point.
TestLevel level_with_exit_at(int x, int y) {
    TestLevel lv;
    lv.cells.push_back({x, y, 100});
    return lv;
}

// One tick with only the pause latch set to the given state. A tick with false releases the key,
// so the next true counts as a fresh press.
void tick_with_pause(bool held) {
    latches = InputLatches{};
    latches.pause = held ? 1 : 0;
    run_tick();
}

}  // namespace

// Loading a level must wipe the counters left over from a previous run. The load also runs one
// tick, so the banner timer and intro countdown have already dropped by one.
TEST_F(FlowTest, LoadLevelStartsTheIntroWithFreshCounters) {
    game.elapsed_time = 999;
    game.finish_time = 5;
    game.level_finished = true;
    game.last_kill_time = 77;
    game.chain_count = 4;
    clock_ticks.store(12345);
    TestLevel lv;
    lv.enemies = {"1 yellow bear (200,150)", "1 red bear (250,150)"};
    load_test_level(lv);

    EXPECT_EQ(game.state, STATE_INTRO);
    EXPECT_EQ(game.enemies_alive, 2);
    EXPECT_EQ(game.elapsed_time, 0);
    EXPECT_EQ(game.finish_time, 0);
    EXPECT_FALSE(game.level_finished);
    EXPECT_EQ(game.last_kill_time, -1);
    EXPECT_EQ(game.chain_count, 0);
    EXPECT_EQ(game.multi_kill_banner_timer, 199);  // 200 at load, one tick already run
    EXPECT_EQ(game.intro_countdown, 259);          // 260 at load, one tick already run
}

// When the intro countdown runs out, play starts with the go banner at 60. clock_ticks is reset to
// 0, so the 400 ticks spent in the intro are not counted as level time.
TEST_F(FlowTest, IntroTurnsIntoPlayWithTheClockAtZero) {
    load_test_level();
    game.intro_countdown = 1;
    clock_ticks.store(400);
    run_tick();
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(game.go_banner_timer, 60);
    EXPECT_EQ(clock_ticks.load(), 0);

    // The title level's intro runs out without leaving the title.
    game.state = STATE_TITLE;
    game.intro_countdown = 1;
    run_tick();
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.intro_countdown, 0);
}

// The pause key toggles only on a press after a release, and the time spent paused is taken out of
// the level clock. Here the clock ran from 500 to 2500 while paused, and unpausing puts
// clock_ticks back to 500.
TEST_F(FlowTest, AHeldPauseTogglesOnceAndThePausedSpanIsNotCounted) {
    load_test_level();
    start_playing();
    clock_ticks.store(500);
    // elapsed_time follows clock_ticks while playing, so it reads 500 after this tick.
    tick_with_pause(false);  // arms the pause key
    EXPECT_EQ(game.elapsed_time, 500);

    tick_with_pause(true);
    ASSERT_EQ(game.state, STATE_PAUSED);
    EXPECT_EQ(game.menu, MENU_PAUSE);
    EXPECT_EQ(game.menu_selection, 1);
    EXPECT_TRUE(game.clock_paused);
    for (int i = 0; i < 5; ++i) tick_with_pause(true);  // still held: no toggle
    EXPECT_EQ(game.state, STATE_PAUSED);

    clock_ticks.store(2500);  // the real-time clock ran on meanwhile
    tick_with_pause(false);
    // While paused, elapsed_time stays at 500 even though clock_ticks has jumped to 2500.
    EXPECT_EQ(game.elapsed_time, 500);
    tick_with_pause(true);
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_FALSE(game.clock_paused);
    EXPECT_EQ(clock_ticks.load(), 500);
    EXPECT_EQ(game.elapsed_time, 500);
}

// In the finish and the intro a fresh pause press changes neither the state nor the clock.
TEST_F(FlowTest, PauseDoesNothingDuringTheFinishAndTheIntro) {
    struct Case {
        int32_t state;
    };
    for (Case c : {Case{STATE_FINISHED}, Case{STATE_INTRO}}) {
        load_test_level();
        game.state = c.state;
        // Both countdowns are set high so neither state can run out during the two ticks.
        game.finish_countdown = 300;
        game.intro_countdown = 200;
        tick_with_pause(false);
        tick_with_pause(true);
        EXPECT_EQ(game.state, c.state);
        EXPECT_FALSE(game.clock_paused);
    }
}

// While a key orbit or a door reveal is running, the tick skips input and movement and leaves
// elapsed_time alone. Once the effect ends, the next tick sets elapsed_time straight to the clock.
TEST_F(FlowTest, KeyOrbitsAndDoorRevealsFreezeTheWorldButNotTheClock) {
    struct Case {
        const char* name;
        bool orbit;
    };
    for (Case c : {Case{"key orbit", true}, Case{"door reveal", false}}) {
        SCOPED_TRACE(c.name);
        load_test_level();
        start_playing();
        // This arms the pause key, so the pause in the frozen tick below would be a fresh press if
        // it were read.
        tick_with_pause(false);
        if (c.orbit) {
            start_key_orbit(player.x, player.y, 2);
        } else {
            start_door_reveal(100, 100, 200, 100);
        }
        ASSERT_TRUE(world_frozen());
        const float x = player.x;
        clock_ticks.store(300);
        latches = InputLatches{};
        latches.pause = 1;
        latches.right = 1;
        run_tick();
        EXPECT_EQ(game.state, STATE_PLAYING);  // the pause key waits
        EXPECT_EQ(player.x, x);                // so does the player
        EXPECT_EQ(game.elapsed_time, 0);       // the level time is not updated...
        // Clearing both effect lists ends the freeze so the catch-up can be seen.
        key_orbits.clear();
        door_reveals.clear();
        tick_with_pause(false);
        EXPECT_EQ(game.elapsed_time, 300);  // ...and catches up at once
    }
}

// The first tick on the exit takes finish_time from the level time and records the kills. After
// that, standing on the exit only lets the countdown run.
TEST_F(FlowTest, TouchingTheExitFinishesOnce) {
    TestLevel lv = level_with_exit_at(3, 11);
    lv.enemies = {"1 yellow bear (250,150)", "1 yellow bear (280,150)"};
    load_test_level(lv);
    start_playing();
    // With one of the two bears down, the finish is expected to record one kill.
    game.enemies_alive = 1;    // one of the two is down
    game.elapsed_time = 1234;  // the level time as the last tick left it
    clock_ticks.store(1234);
    run_tick();
    ASSERT_EQ(game.state, STATE_FINISHED);
    EXPECT_EQ(game.finish_time, 1234);
    EXPECT_TRUE(game.level_finished);
    EXPECT_EQ(game.kills_at_finish, 1);
    // The countdown starts at 500 and has already lost one tick here, giving 499.
    EXPECT_EQ(game.finish_countdown, 499);

    // Still on the exit during the countdown: it keeps running down.
    for (int i = 0; i < 10; ++i) run_tick();
    // Ten more ticks give 499 - 10 = 489, and finish_time is not taken again.
    EXPECT_EQ(game.finish_countdown, 489);
    EXPECT_EQ(game.finish_time, 1234);
}

// A countdown of 2 run for five ticks must stop at 0, not go negative. The player is left with no
// direction.
TEST_F(FlowTest, TheFinishCountdownStopsAtZero) {
    load_test_level();
    game.state = STATE_FINISHED;
    game.finish_countdown = 2;
    for (int i = 0; i < 5; ++i) run_tick();
    EXPECT_EQ(game.finish_countdown, 0);
    EXPECT_EQ(player.direction, DIRECTION_NONE);
}

// Each death restarts the level in the intro with full health. Lives go from 3 to 2 and from 1 to
// 0, and a count of 0 does not go below 0.
TEST_F(FlowTest, DyingRestartsTheLevelAndLivesStopAtZero) {
    struct Case {
        int32_t lives;
        int32_t expected;
    };
    for (Case c : {Case{3, 2}, Case{1, 0}, Case{0, 0}}) {
        load_test_level();
        start_playing();
        game.lives = c.lives;
        player.health = 0;
        run_tick();
        EXPECT_EQ(game.lives, c.expected);
        EXPECT_EQ(game.state, STATE_INTRO);
        EXPECT_EQ(player.health, static_cast<float>(player.max_health));
    }
}

// On the title a non-positive health neither costs a life nor leaves STATE_TITLE. The 3 is the
// count the test level loads with.
TEST_F(FlowTest, TheTitleBearCannotLoseALife) {
    load_test_level();
    game.state = STATE_TITLE;
    player.health = -5;
    run_tick();
    EXPECT_EQ(game.lives, 3);
    EXPECT_EQ(game.state, STATE_TITLE);
}

// The numbers fit a message timer of 300 that drops by 2 per tick in play and by 1 while paused.
// In play 300 - 2*149 = 2, and one more tick gives 0. While paused, 300 - 150 = 150.
TEST_F(FlowTest, TheMessageLineLasts150TicksInPlayAnd300WhilePaused) {
    load_test_level();
    start_playing();
    show_message("hello", pack_rgb(255, 255, 255));
    for (int i = 0; i < 149; ++i) run_tick();
    EXPECT_EQ(game.message_timer, 2);
    run_tick();
    EXPECT_EQ(game.message_timer, 0);

    show_message("hello", pack_rgb(255, 255, 255));
    game.state = STATE_PAUSED;
    for (int i = 0; i < 150; ++i) run_tick();
    EXPECT_EQ(game.message_timer, 150);
}

// Function keys come from the script frame and act on the press, not for every tick they are held.
// F6 toggles the background and shows its message. F2 switches the debug overlay off when it turns
// the editor on. F1 turns the overlay back on and the editor off.
TEST_F(FlowTest, FunctionKeysActOnceWhileHeld) {
    load_test_level();
    start_playing();
    script_active = true;
    // Holds one key for the given number of ticks, then runs a tick with nothing held so the next
    // hold is a fresh press.
    auto hold = [](int held, int ticks) {
        active_frame = ScriptFrame{};
        active_frame.keys[held] = true;
        for (int i = 0; i < ticks; ++i) run_tick();
        active_frame = ScriptFrame{};
        run_tick();
    };

    hold(KEY_F6, 3);
    EXPECT_FALSE(game.show_background);
    EXPECT_EQ(game.message_text, "Background Off");
    hold(KEY_F6, 1);
    EXPECT_TRUE(game.show_background);
    EXPECT_EQ(game.message_text, "Background On");

    hold(KEY_F1, 4);
    EXPECT_TRUE(game.debug_mode);
    hold(KEY_F2, 4);  // the editor turns the debug overlay off
    EXPECT_TRUE(game.edit_mode);
    EXPECT_FALSE(game.debug_mode);
    hold(KEY_F1, 1);
    EXPECT_TRUE(game.debug_mode);
    EXPECT_FALSE(game.edit_mode);
}

// Holding run for four ticks fires one bullet. One tick with run released re-arms it, and the next
// press fires the second bullet.
TEST_F(FlowTest, TheRunButtonFiresOncePerPressWithTheGun) {
    load_test_level();
    start_playing();
    player.has_gun = true;
    game.fire_armed = true;
    for (int i = 0; i < 4; ++i) {
        latches = InputLatches{};
        latches.run = 1;
        run_tick();
    }
    EXPECT_EQ(bullets.size(), 1u);
    latches = InputLatches{};
    run_tick();
    latches.run = 1;
    run_tick();
    EXPECT_EQ(bullets.size(), 2u);
}

// Each test key is tried with the overlay off and then on. It must take effect only with the
// overlay on. Cell code 400001 places trigger 1.
TEST_F(FlowTest, TestKeysActOnlyWhileTheDebugOverlayIsOn) {
    TestLevel lv;
    lv.cells = {{10, 5, 400001}};  // trigger 1
    load_test_level(lv);
    start_playing();
    script_active = true;
    struct Case {
        const char* what;
        int key;
        std::function<bool()> acted;
    };
    const Case cases[] = {
        {"U lights trigger 1", KEY_U, [] { return trigger_set.triggers.at(0).on; }},
        {"keypad 0 gives the gun", KEY_0_PAD, [] { return player.has_gun; }},
        {"keypad 9 adds a gold key", KEY_9_PAD, [] { return player.gold_keys > 0; }},
        {"C starts a key orbit", KEY_C, [] { return !key_orbits.empty() || !door_reveals.empty(); }},
        {"J spawns sparkles", KEY_J, [] { return !sparkles.empty(); }},
    };
    for (const Case& c : cases) {
        for (bool debug : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (debug ? " (debug overlay on)" : " (normal play)"));
            // Reloading by name gives each case a trigger that is off, no gun and no keys. The
            // sparkle and orbit lists are also cleared by hand.
            load_level(lv.name);
            start_playing();
            sparkles.clear();
            key_orbits.clear();
            game.debug_mode = debug;
            active_frame = ScriptFrame{};
            active_frame.keys[c.key] = true;
            run_tick();
            EXPECT_EQ(c.acted(), debug);
            active_frame = ScriptFrame{};
            // A tick with no keys releases the test key so the next case's press counts.
            run_tick();
        }
    }
}

// The level file's bytes are kept so that any save made while on the title would show up as a
// change.
TEST_F(FlowTest, TheEditorNeverRunsOnTheTitle) {
    load_test_level();
    const std::string file = data_dir + "/levels and maps/flat.lv2";
    const std::string before = read_file_bytes(file);
    game.state = STATE_TITLE;
    script_active = true;
    // F2 on the title does not switch the editor on.
    active_frame = ScriptFrame{};
    active_frame.keys[KEY_F2] = true;
    run_tick();
    EXPECT_FALSE(game.edit_mode);

    // Left on from play: neither painting nor F4 touches the title's level.
    game.edit_mode = true;
    active_frame = ScriptFrame{};
    active_frame.keys[KEY_F4] = true;
    active_frame.mouse_x = 40;
    active_frame.mouse_y = 40;
    active_frame.mouse_b = 1;
    editor.selected_code = 18;
    run_tick();
    EXPECT_EQ(current_map.cells[2][2].boundary, 0);
    EXPECT_EQ(read_file_bytes(file), before);
    EXPECT_EQ(std::count_if(wait_log.begin(), wait_log.end(),
                            [](const std::string& m) { return m.find("saved") != std::string::npos; }),
              0);

    // In play the same keys paint and save (the level has no goal: the
    // editor asks first, and Y saves).
    start_playing();
    run_tick();
    EXPECT_EQ(current_map.cells[2][2].boundary, 18);
    ASSERT_TRUE(editor.save_question);
    // The keys are released for a tick before Y is pressed, so Y arrives as a new press.
    active_frame = ScriptFrame{};
    run_tick();
    active_frame.keys[KEY_Y] = true;
    run_tick();
    EXPECT_FALSE(editor.save_question);
    EXPECT_NE(read_file_bytes(file), before);
}
