// The results screen: the time text, the lines appearing 62 ticks apart,
// the prompt and the move to the next level.
#include "game/results.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/ending.h"
#include "game/saved_games.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "level/level.h"
#include "level/world.h"
#include "shell/assists.h"
#include "shell/waits.h"
#include "tests/game/flow_fixture.h"

// Times are in hundredths of a second and the minutes have no cap: 12345 is 123 whole seconds, so
// 2 minutes, 3 seconds and 45 hundredths gives "2:03:45", and 600000 runs on to "100:00:00".
TEST(TimeText, MinutesSecondsAndHundredths) {
    struct Case {
        int t;
        const char* text;
    };
    const Case cases[] = {
        {0, "0:00:00"},     {5, "0:00:05"},     {100, "0:01:00"},      {5999, "0:59:99"},    {6000, "1:00:00"},
        {12345, "2:03:45"}, {59999, "9:59:99"}, {600000, "100:00:00"}, {360099, "60:00:99"},
    };
    for (const Case& c : cases) EXPECT_EQ(time_text(c.t), c.text) << c.t;
}

TEST_F(FlowTest, ResultLinesAppear62TicksApart) {
    struct Case {
        int countdown;
        int alive;
        size_t lines;
    };
    // The countdown falls from 499, and each line appears 62 ticks after the one before: the first
    // at 437, the second at 375 (437 - 62) and the third at 313. While any enemy is still alive,
    // only two lines show, even at a countdown of 0.
    const Case cases[] = {
        {499, 0, 0}, {438, 0, 0}, {437, 0, 1}, {376, 0, 1}, {375, 0, 2},
        {314, 0, 2}, {313, 0, 3}, {0, 0, 3},   {0, 2, 2},   {100, 1, 2},
    };
    // Five enemies give the kills line a total to count against.
    level.enemies.resize(5);
    game.state = STATE_FINISHED;
    for (const Case& c : cases) {
        game.finish_countdown = c.countdown;
        game.enemies_alive = c.alive;
        EXPECT_EQ(visible_result_lines().size(), c.lines) << "countdown " << c.countdown << " alive " << c.alive;
    }
}

TEST_F(FlowTest, ResultLinesShowTheFrozenValues) {
    level.enemies.resize(5);
    game.state = STATE_FINISHED;
    game.finish_countdown = 0;
    game.finish_time = 5999;
    game.kills_at_finish = 3;
    // The kill count stays at its value at the finish, 3 of 5. The kill time still shows the later
    // last kill, 6000, as "1:00:00".
    game.enemies_alive = 0;  // the last two died during the countdown
    game.last_kill_time = 6000;
    const auto lines = visible_result_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].label, "Finished time:");
    EXPECT_EQ(lines[0].value, "0:59:99");
    EXPECT_EQ(lines[1].label, "Enemies killed:");
    EXPECT_EQ(lines[1].value, "3/5");
    EXPECT_EQ(lines[2].label, "Time to Kill em all:");
    EXPECT_EQ(lines[2].value, "1:00:00");
}

TEST_F(FlowTest, ALevelWithoutBearsShowsNoKillTime) {
    game.state = STATE_FINISHED;
    game.finish_countdown = 0;
    game.enemies_alive = 0;
    // A last kill time of -1 means no enemy was ever killed.
    game.last_kill_time = -1;
    const auto lines = visible_result_lines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1].value, "0/0");
    EXPECT_EQ(lines[2].value, NO_ENEMIES_TEXT);

    // Bears that only fell out of the map leave no kill time either.
    level.enemies.resize(2);
    // With enemies in the level but no kill time, the third line gives a different text from the
    // level with no enemies at all.
    EXPECT_EQ(visible_result_lines()[2].value, NO_KILL_TIME_TEXT);
}

TEST_F(FlowTest, ThePromptWaitsThenTheNextLevelLoads) {
    for (const char* name : {"one.lv2", "two.lv2"}) {
        TestLevel lv;
        lv.name = name;
        write_level(lv);
    }
    write_world({"one.lv2", "two.lv2"});
    // Both levels are written first, so the world file names two real levels in order.
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    ASSERT_EQ(start_world(), 0);
    game.state = STATE_FINISHED;

    const std::string prompt = "press any button to continue...";
    // The wait log keeps every entry for the whole test, so the count climbs from 0 to 1 to 2 and
    // never starts again.
    auto prompts = [&] { return std::count(wait_log.begin(), wait_log.end(), prompt); };
    // With one tick of countdown left, the prompt step must neither wait nor leave the results.
    game.finish_countdown = 1;
    results_prompt_step();
    EXPECT_EQ(prompts(), 0);
    EXPECT_EQ(game.state, STATE_FINISHED);

    game.finish_countdown = 0;
    draw_results();
    EXPECT_EQ(prompts(), 0) << "drawing the results never waits";
    EXPECT_EQ(game.state, STATE_FINISHED);
    // Only this step, at a countdown of 0, waits on the prompt and then loads the next level in
    // the world's order.
    results_prompt_step();
    EXPECT_EQ(prompts(), 1);
    EXPECT_EQ(game.current_level_name, "two.lv2");
    EXPECT_EQ(game.state, STATE_INTRO);

    // After the last level: the ending, then the title.
    game.state = STATE_FINISHED;
    game.finish_countdown = 0;
    // "two.lv2" is the last level, so the same step waits on the prompt, then on the ending's own
    // prompt, and ends on the title level.
    results_prompt_step();
    EXPECT_EQ(prompts(), 2);
    EXPECT_EQ(std::count(wait_log.begin(), wait_log.end(), std::string(ENDING_PROMPT)), 1);
    EXPECT_EQ(game.state, STATE_TITLE);
    EXPECT_EQ(game.current_level_name, game.title_level_name);
}

TEST_F(FlowTest, ResultsDrawNothingOutsideTheFinish) {
    game.state = STATE_PLAYING;
    game.finish_countdown = 0;
    draw_results();
    results_prompt_step();
    EXPECT_EQ(std::count(wait_log.begin(), wait_log.end(), "press any button to continue..."), 0);
}

TEST_F(FlowTest, TheResultsSayWhichAssistsWereOn) {
    load_test_level();
    start_playing();
    Assists grace_and_slow;
    grace_and_slow.jump_grace = true;
    grace_and_slow.game_speed = 70;
    struct Case {
        const char* what;
        Assists run;
        int32_t best_time;
        Assists best;
        std::vector<std::string> notes;
    };
    const Case cases[] = {
        {"no assists, the best time this run's", {}, 5000, {}, {}},
        {"no assists now, the best time was set with them", {}, 4000, grace_and_slow,
         {"best time with assists: jump grace, 70% speed"}},
        {"assists now, and this run is the best", grace_and_slow, 5000, grace_and_slow,
         {"with assists: jump grace, 70% speed"}},
    };
    for (const Case& c : cases) {
        game.state = STATE_FINISHED;
        game.finish_time = 5000;
        game.finish_countdown = 0;
        last_finish = FinishRecord{};
        last_finish.valid = true;
        last_finish.assists = c.run;
        last_finish.best_time = c.best_time;
        last_finish.best_assists = c.best;
        EXPECT_EQ(assists_result_notes(), c.notes) << c.what;
        game.finish_countdown = 400;  // before the last line's turn: nothing yet
        EXPECT_TRUE(assists_result_notes().empty()) << c.what;
    }
}
