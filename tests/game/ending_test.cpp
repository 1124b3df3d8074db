// The campaign's totals over the finished levels and the ending screen that
// shows them after the last level of the world.
#include "game/ending.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "game/campaign.h"
#include "records/game_status.h"
#include "game/level_flow.h"
#include "game/menus.h"
#include "game/results.h"
#include "level/level.h"
#include "level/world.h"
#include "shell/input.h"
#include "shell/main_loop.h"
#include "shell/script.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "tests/game/flow_fixture.h"

namespace {

class EndingTest : public FlowTest {
  protected:
    void SetUp() override {
        FlowTest::SetUp();
        campaign = CampaignTotals{};
    }
    void TearDown() override {
        campaign = CampaignTotals{};
        FlowTest::TearDown();
    }
    // A world of two levels, each with two bears and a few jewels.
    void write_two_level_world() {
        for (const char* name : {"one.lv2", "two.lv2"}) {
            TestLevel lv;
            lv.name = name;
            lv.enemies = {"1 yellow bear (250,150)", "1 yellow bear (280,150)"};
            lv.items = {"1 small_jewel (100,150)", "1 medium_jewel (120,150)", "1 diamond (140,150)",
                        "1 heart (160,150)"};
            write_level(lv);
        }
        write_world({"one.lv2", "two.lv2"});
        ASSERT_EQ(read_world(WORLD_FILE), 0);
    }
    // Finishes the level in play as the results screen does when the
    // prompt has been answered.
    void finish(int time, int bears_left, int collected_items) {
        ASSERT_EQ(level.power_ups.size(), 4u);
        for (int i = 0; i < collected_items; ++i) level.power_ups[static_cast<size_t>(i)].active = false;
        game.enemies_alive = bears_left;
        game.finish_time = time;
        game.state = STATE_FINISHED;
        game.finish_countdown = 0;
        results_prompt_step();
    }
    long endings_waited() const { return std::count(wait_log.begin(), wait_log.end(), std::string(ENDING_PROMPT)); }
};

std::string value_of(const char* label) {
    for (const ResultLine& line : ending_lines())
        if (line.label == label) return line.value;
    return "(no line)";
}

}  // namespace

TEST_F(EndingTest, TotalsAddUpEveryFinishedLevelAndTheEndingLeadsToTheTitle) {
    write_two_level_world();
    ASSERT_EQ(start_world(), 0);
    game.score = 1200;
    finish(3456, 0, 3);  // both bears; small, medium jewel and a diamond: 1 + 5 + 25
    EXPECT_EQ(game.current_level_name, "two.lv2");
    EXPECT_EQ(endings_waited(), 0);
    EXPECT_EQ(campaign.levels, 1);
    EXPECT_EQ(campaign.jewels, 31);

    game.score = 2500;
    game.lives = 5;
    finish(6000, 1, 1);  // one bear of two, the small jewel
    EXPECT_EQ(endings_waited(), 1);
    EXPECT_EQ(game.state, STATE_TITLE);

    EXPECT_EQ(campaign.levels, 2);
    EXPECT_EQ(campaign.time, 9456);
    EXPECT_EQ(campaign.bears, 3);
    EXPECT_EQ(campaign.jewels, 32);
    EXPECT_EQ(campaign.score, 2500);
    EXPECT_EQ(campaign.lives, 5);
    EXPECT_EQ(campaign.endings, 1);

    EXPECT_EQ(value_of("Total time:"), "1:34:56");
    EXPECT_EQ(value_of("Bears:"), "3");
    EXPECT_EQ(value_of("Jewels:"), "32");
    EXPECT_EQ(value_of("Score:"), "2500");
    EXPECT_EQ(value_of("Lives:"), "5");
    EXPECT_STREQ(ENDING_CREDIT, "Pawbrawl team");
}

TEST_F(EndingTest, ANewGameStartsTheTotalsAgain) {
    write_two_level_world();
    campaign.levels = 7;
    campaign.time = 123456;
    campaign.endings = 1;
    game.state = STATE_TITLE;
    game.menu = MENU_TITLE;
    game.menu_selection = 1;
    game.menu_confirm_armed = true;
    latches = InputLatches{};
    latches.confirm = 1;
    title_menu_step();
    EXPECT_EQ(game.current_level_name, "one.lv2");
    EXPECT_EQ(campaign.levels, 0);
    EXPECT_EQ(campaign.time, 0);
    EXPECT_EQ(campaign.endings, 0);
}

TEST_F(EndingTest, TheEndingScreenIsDrawnOverTheWholeFrame) {
    campaign.levels = 2;
    clear_to_color(draw_buffer, makecol(255, 0, 255));
    draw_ending();
    int magenta = 0;
    for (int y = 0; y < SCREEN_HEIGHT; y += 4)
        for (int x = 0; x < SCREEN_WIDTH; x += 4)
            if (getpixel(draw_buffer, x, y) == makecol(255, 0, 255)) magenta += 1;
    EXPECT_EQ(magenta, 0);  // nothing of the level shows through
}

// The press that closes "The End" is still down when the title comes back:
// it must be let go before the title takes it, whether it is ENTER, SPACE
// or a joystick button. The waits are answered through the test seam and
// the keys after them come from a script, as the main loop sees them: the
// tick after a wait still runs on the keys polled before it.
namespace {

struct ClosingPress {
    const char* what;
    int key;     // 0 = a joystick button
    int button;  // -1 = a key
};

ClosingPress closing;
// Wait passes: 1 nothing, 2 the press that answers the results, 3 let go,
// 4 on the press that answers the ending, held from then on.
long device_pass = 0;
bool pressed_in_wait() { return device_pass == 2 || device_pass >= 4; }
bool wait_key(int k) { return closing.key != 0 && k == closing.key && pressed_in_wait(); }
bool wait_button(int b) { return closing.button >= 0 && b == closing.button && pressed_in_wait(); }
int wait_buttons() { return 4; }
void wait_pass() { ++device_pass; }
const WaitSource closing_device = {wait_key, wait_buttons, wait_button, wait_pass};

// After the waits: the closing press held to tick 10 (a 80 ms press), let
// go, and pressed afresh at tick 31.
bool held_at(int tick) { return (tick >= 3 && tick <= 10) || (tick >= 31 && tick <= 36); }
JoystickView pad_after_wait() {
    JoystickView view;
    view.buttons = 4;
    if (closing.button >= 0) view.button[closing.button] = held_at(main_loop_ticks + 1);
    return view;
}

}  // namespace

TEST_F(EndingTest, ThePressThatClosesTheEndIsLetGoBeforeTheTitleTakesIt) {
    const ClosingPress cases[] = {
        {"ENTER", KEY_ENTER, -1},
        {"SPACE", KEY_SPACE, -1},
        {"joystick button 3", 0, 3},
    };
    for (const ClosingPress& c : cases) {
        SCOPED_TRACE(c.what);
        reset_game_globals();
        campaign = CampaignTotals{};
        write_two_level_world();
        TestLevel title;  // the title comes back with its own level
        title.name = "title_screen_level.lv2";
        write_level(title);
        ASSERT_EQ(start_world(), 0);
        finish(3000, 0, 0);  // level one; level two, the last, is in play
        ASSERT_EQ(game.current_level_name, "two.lv2");

        closing = c;
        device_pass = 0;
        test_wait_source = &closing_device;
        test_wait_pass_limit = 20;
        script_active = true;
        active_script = InputScript{};
        if (c.key != 0) {
            for (int tick : {1, 3, 11, 31, 37}) {
                ScriptLine line;
                line.tick = tick;
                if (held_at(tick)) line.keys.push_back(c.key);
                active_script.lines.push_back(line);
            }
        } else {
            read_joystick = pad_after_wait;
        }
        game.state = STATE_FINISHED;
        game.finish_countdown = 0;
        game.menu = MENU_TITLE;
        main_loop_ticks = 0;

        main_loop_pass();  // the results prompt, then the ending, then the title
        EXPECT_EQ(endings_waited(), 1);
        ASSERT_EQ(game.state, STATE_TITLE);
        while (main_loop_ticks < 30) main_loop_pass();
        EXPECT_EQ(game.state, STATE_TITLE) << "the closing press chose a title entry";
        EXPECT_EQ(game.current_level_name, "title_screen_level.lv2");
        while (main_loop_ticks < 32) main_loop_pass();
        EXPECT_EQ(game.current_level_name, "one.lv2") << "a fresh press after letting go starts a new game";

        test_wait_source = nullptr;
        read_joystick = read_real_joystick;
        script_active = false;
        active_script = InputScript{};
    }
}
