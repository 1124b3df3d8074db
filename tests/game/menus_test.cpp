// The title and pause menus: moving, wrapping, choosing, and the shared
// re-arm flags that make a held key act once.
#include "game/menus.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/tick.h"
#include "level/world.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "tests/game/flow_fixture.h"

namespace {

// Which single input latch a step sets; NONE sets none, and a step with nothing held is what
// re-arms the menu keys for the next press.
enum Press { NONE, UP, DOWN, CONFIRM, JUMP };

// Clears every latch before setting at most one, so each step sees exactly this press and nothing
// left over from the step before.
void press(Press p) {
    latches = InputLatches{};
    if (p == UP) latches.up = 1;
    if (p == DOWN) latches.down = 1;
    if (p == CONFIRM) latches.confirm = 1;
    if (p == JUMP) latches.jump = 1;
}

// One tick of the title menu with only this press held; pause_step below does the same for the
// pause menu.
void title_step(Press p) {
    press(p);
    title_menu_step();
}

void pause_step(Press p) {
    press(p);
    pause_menu_step();
}

}  // namespace

TEST_F(FlowTest, MenuSelectionWrapsAtBothEnds) {
    struct Case {
        int32_t menu;
        int from;
        Press key;
        int to;
    };
    // The title menu has four entries and the pause menu PAUSE_MENU_ENTRIES; for example, UP from
    // title entry 1 wraps to 4, and DOWN from the last pause entry wraps to 1.
    const Case cases[] = {
        {MENU_TITLE, 1, UP, 4},   {MENU_TITLE, 4, DOWN, 1}, {MENU_TITLE, 2, DOWN, 3}, {MENU_TITLE, 3, UP, 2},
        {MENU_PAUSE, PAUSE_MENU_ENTRIES, DOWN, 1}, {MENU_PAUSE, 1, UP, PAUSE_MENU_ENTRIES}, {MENU_PAUSE, 1, DOWN, 2},
    };
    for (const Case& c : cases) {
        // A fresh GameStatus per case, so the selection and arm flags of one case never leak into
        // the next.
        game = GameStatus{};
        game.menu = c.menu;
        game.menu_selection = c.from;
        // Both directions are armed by hand, so the single press moves at once without a NONE step
        // first.
        game.menu_up_armed = game.menu_down_armed = true;
        if (c.menu == MENU_TITLE) {
            title_step(c.key);
        } else {
            pause_step(c.key);
        }
        EXPECT_EQ(game.menu_selection, c.to) << "menu " << c.menu << " from " << c.from;
    }
}

TEST_F(FlowTest, AHeldDirectionMovesTheSelectionOnce) {
    game.menu = MENU_TITLE;
    title_step(NONE);  // arms the keys
    // Five steps with DOWN held move the selection once, to 2; only after the NONE step does the
    // next DOWN reach 3.
    for (int i = 0; i < 5; ++i) title_step(DOWN);
    EXPECT_EQ(game.menu_selection, 2);
    title_step(NONE);
    title_step(DOWN);
    EXPECT_EQ(game.menu_selection, 3);
}

TEST_F(FlowTest, LoadingWithoutASaveDoesNothingOptionsOpensAndExitQuits) {
    write_world({"flat.lv2"});
    game.menu_selection = 2;
    // Each part steps with NONE before choosing, because a choice needs the button released first
    // (see the test further down).
    title_step(NONE);
    title_step(CONFIRM);
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.menu, MENU_TITLE) << "nothing to load";

    // Reset so the options menu opened by the previous part does not stay open.
    game = GameStatus{};
    game.menu_selection = 3;
    title_step(NONE);
    title_step(CONFIRM);
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.menu, MENU_OPTIONS);
    EXPECT_FALSE(quit_requested);

    game = GameStatus{};
    game.menu_selection = 4;
    title_step(NONE);
    // JUMP chooses just as CONFIRM does, so Exit sets quit_requested.
    title_step(JUMP);
    EXPECT_TRUE(quit_requested);
}

TEST_F(FlowTest, NewGameStartsTheFirstLevelOfTheWorld) {
    TestLevel lv;
    lv.name = "first.lv2";
    write_level(lv);
    write_world({"first.lv2"});
    // The world must be read, or a new game has no first level to start.
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    game.state = STATE_TITLE;
    title_step(NONE);
    title_step(CONFIRM);
    EXPECT_EQ(game.state, STATE_INTRO);
    EXPECT_EQ(game.current_level_name, "first.lv2");
}

TEST_F(FlowTest, AChoiceNeedsTheButtonReleasedFirst) {
    game.state = STATE_TITLE;
    game.menu_selection = 4;
    // Confirm held from before (the press that ended a wait): nothing happens.
    for (int i = 0; i < 3; ++i) title_step(CONFIRM);
    EXPECT_FALSE(quit_requested);
    title_step(NONE);
    title_step(CONFIRM);
    EXPECT_TRUE(quit_requested);
}

TEST_F(FlowTest, ConfirmAndJumpTogetherChooseOnceAndEachActsAgainOnlyAfterItsRelease) {
    game.menu = MENU_TITLE;
    struct Tick {
        bool confirm, jump, chosen;
    };
    // Each row is one tick of held buttons and whether it chooses. Tick 2 chooses once for both
    // buttons; tick 3 chooses nothing while both are held; tick 4 drops CONFIRM and tick 5 presses
    // it again, so tick 5 chooses; after tick 6 releases both, JUMP alone chooses at tick 7 and
    // CONFIRM alone at tick 8.
    const Tick ticks[] = {
        {false, false, false}, {true, true, true},    {true, true, false}, {false, true, false},
        {true, true, true},    {false, false, false}, {false, true, true}, {true, false, true},
    };
    // n only labels a failing tick.
    int n = 0;
    for (const Tick& t : ticks) {
        latches = InputLatches{};
        latches.confirm = t.confirm;
        latches.jump = t.jump;
        EXPECT_EQ(menu_chosen(MENU_TITLE), t.chosen) << "tick " << n;
        ++n;
    }
}

TEST_F(FlowTest, BackToTheGameRestoresTheClock) {
    load_test_level();
    start_playing();
    latches = InputLatches{};
    // The clock reads 700 when pause is taken; the jump to 5000 while paused must not count as
    // play time.
    clock_ticks.store(700);
    run_tick();  // arms pause
    latches.pause = 1;
    run_tick();
    ASSERT_EQ(game.state, STATE_PAUSED);

    clock_ticks.store(5000);
    latches = InputLatches{};
    run_tick();  // arms the menu keys
    latches.confirm = 1;
    run_tick();
    // Resuming puts the clock back to 700, and the next tick's elapsed_time shows the paused time
    // was dropped.
    EXPECT_EQ(game.state, STATE_PLAYING);
    EXPECT_EQ(clock_ticks.load(), 700);
    run_tick();
    EXPECT_EQ(game.elapsed_time, 700);
}

TEST_F(FlowTest, RestartFromThePauseMenuReloadsTheLevel) {
    TestLevel lv;
    lv.enemies = {"1 yellow bear (200,150)"};
    load_test_level(lv);
    start_playing();
    // Zeroed, so the reload's count of 1 for the level's one bear shows that the restart really
    // reread the level.
    game.enemies_alive = 0;
    game.state = STATE_PAUSED;
    game.state_before_pause = STATE_PLAYING;
    game.menu = MENU_PAUSE;
    game.menu_selection = pause_entry(PauseAction::restart);
    pause_step(NONE);
    pause_step(CONFIRM);
    EXPECT_EQ(game.state, STATE_INTRO);
    EXPECT_EQ(game.enemies_alive, 1);
    EXPECT_EQ(game.intro_countdown, 259);
}

TEST_F(FlowTest, TitlePulseBreathesBetween64And255) {
    bool reached_top = false, back_to_bottom = false;
    // 200 steps cover at least one full rise and fall. ASSERT stops at the first value outside
    // 64..255.
    for (int i = 0; i < 200; ++i) {
        title_pulse_step();
        ASSERT_GE(game.title_pulse, 64);
        ASSERT_LE(game.title_pulse, 255);
        if (game.title_pulse == 255) reached_top = true;
        // Counted only after the top is reached, so the pulse must turn back down rather than
        // merely start at 64.
        if (reached_top && game.title_pulse == 64) back_to_bottom = true;
    }
    EXPECT_TRUE(reached_top);
    EXPECT_TRUE(back_to_bottom);
}

TEST_F(FlowTest, TheAttractBearWaitsForTheEndOfTheIntro) {
    load_test_level();
    game.state = STATE_TITLE;
    // Above 40 the bear stands still and its jump timer is set to 100; at 40 it walks right with a
    // timer somewhere in 0..199.
    game.intro_countdown = 41;
    attract_step();
    EXPECT_EQ(player.direction, DIRECTION_NONE);
    EXPECT_EQ(game.demo_jump_timer, 100);

    game.intro_countdown = 40;
    game.demo_jump_timer = 0;
    attract_step();
    EXPECT_EQ(player.direction, DIRECTION_RIGHT);
    EXPECT_GE(game.demo_jump_timer, 0);
    EXPECT_LT(game.demo_jump_timer, 200);
}

// "Controls" in the pause menu shows the controls card over the frozen
// game; the confirm that opened it is let go first, then any press closes
// it, back on "Controls", without choosing anything.
TEST_F(FlowTest, ThePauseMenusControlsEntryShowsTheCardUntilAPress) {
    load_test_level();
    start_playing();
    game.state = STATE_PAUSED;
    game.state_before_pause = STATE_PLAYING;
    game.menu = MENU_PAUSE;
    game.menu_selection = pause_entry(PauseAction::controls);
    pause_step(NONE);
    pause_step(CONFIRM);
    ASSERT_EQ(game.menu, MENU_CONTROLS);
    pause_step(CONFIRM);  // still held
    EXPECT_EQ(game.menu, MENU_CONTROLS);

    // A magenta fill first: any pixel the pause drawing left unshaded would still be exact
    // magenta, and gold pixels count the card's text.
    clear_to_color(draw_buffer, makecol(255, 0, 255));
    draw_pause_menu();
    int gold = 0, magenta = 0;
    for (int y = 0; y < SCREEN_HEIGHT; ++y)
        for (int x = 0; x < SCREEN_WIDTH; ++x) {
            gold += getpixel(draw_buffer, x, y) == makecol(255, 229, 0);
            magenta += getpixel(draw_buffer, x, y) == makecol(255, 0, 255);
        }
    EXPECT_GT(gold, 50) << "the card's words";
    EXPECT_EQ(magenta, 0) << "the game is shaded behind the card";

    // The held JUMP must be released before a press can close the card.
    pause_step(NONE);
    pause_step(JUMP);
    EXPECT_EQ(game.menu, MENU_PAUSE);
    EXPECT_EQ(game.menu_selection, pause_entry(PauseAction::controls));
    pause_step(JUMP);  // the press that closed the card chooses nothing
    EXPECT_EQ(game.menu, MENU_PAUSE);
    EXPECT_EQ(game.state, STATE_PAUSED);
}
