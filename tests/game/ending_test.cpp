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
        draw_results();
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
