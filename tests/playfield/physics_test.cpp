// The player's motion through the real control steps and physical step.
#include <cmath>

#include "gameplay/triggers.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

// The floor's top edge is y 320, so a bear standing on it has its bottom at 319.
constexpr int FLOOR_ROW = 20;

void flat_floor_map(int w = 60, int h = 25) {
    start_blank_map(w, h);
    fill_row(0, w - 1, FLOOR_ROW, 11);
}

struct JumpCase {
    const char* name;
    bool turbo;
    int held_ticks;  // jump held for this many ticks (then let go)
    // rising_ticks counts ticks in which y went down; `rise` is the start height minus the highest
    // point.
    int rising_ticks;
    float rise;
};

}  // namespace

TEST(PlayerJump, HeightAndDurationFollowGravityAndRelease) {
    const JumpCase cases[] = {
        {"held from standing", false, 1000, 29, 65.25f},
        {"turbo jump held", true, 1000, 44, 148.5f},
        {"let go right after take-off", false, 1, 15, 33.75f},
    };
    for (const JumpCase& c : cases) {
        SCOPED_TRACE(c.name);
        flat_floor_map();
        stand_on_row(100, FLOOR_ROW);
        if (c.turbo) give_turbo_jump();
        const float start_y = player.y;
        float lowest_y = start_y, last_y = start_y;
        int rising = 0, tick = 0;
        bool landed = false;
        // The loop stops in the tick after landing, and 400 ticks bounds a jump that never comes
        // down.
        for (tick = 1; tick < 400 && !landed; ++tick) {
            Held h;
            h.jump = tick <= c.held_ticks;
            play_tick(h);
            if (player.y < last_y) ++rising;
            lowest_y = std::min(lowest_y, player.y);
            last_y = player.y;
            // The tick > 1 test keeps the take-off tick from counting as a landing.
            landed = tick > 1 && player.on_ground;
        }
        EXPECT_TRUE(landed);
        EXPECT_EQ(rising, c.rising_ticks);
        EXPECT_NEAR(start_y - lowest_y, c.rise, 1e-3);
        EXPECT_FLOAT_EQ(player.y, start_y);  // back on the same floor
    }
}

TEST(PlayerJump, HoldingJumpAfterLandingDoesNotJumpAgain) {
    flat_floor_map();
    stand_on_row(100, FLOOR_ROW);
    Held h;
    h.jump = true;
    int takeoffs = 0;
    bool was_on_ground = true;
    for (int i = 0; i < 300; ++i) {
        play_tick(h);
        // A take-off is a tick that starts on the ground and ends off it. With jump held
        // throughout, only the first press may cause one.
        if (was_on_ground && !player.on_ground) ++takeoffs;
        was_on_ground = player.on_ground;
    }
    EXPECT_EQ(takeoffs, 1);
    h.jump = false;
    play_tick(h);
    h.jump = true;
    play_tick(h);
    EXPECT_FALSE(player.on_ground);  // let go on the ground, pressed again: a new jump
}

TEST(PlayerRun, SpeedsUpToTheCapAndStopsIn40Ticks) {
    flat_floor_map(200);
    stand_on_row(32, FLOOR_ROW);
    Held run_right;
    run_right.run = run_right.right = true;
    play_tick(run_right);
    // Worked from these numbers: 0.15 acceleration, then 0.075 net per tick. Starting at 0.15, the
    // cap of 3.0 is reached after 38 more ticks, tick 39. Coasting loses 0.075 a tick, so 3.0
    // takes 40 ticks to stop.
    EXPECT_FLOAT_EQ(player.vx, 0.15f);  // the first step is the full acceleration
    play_tick(run_right);
    EXPECT_NEAR(player.vx, 0.225f, 1e-6);  // then 0.075 net per tick
    int ticks = 2;
    while (player.vx < 3.0f && ticks < 200) {
        play_tick(run_right);
        ++ticks;
    }
    EXPECT_EQ(player.vx, 3.0f);
    EXPECT_EQ(ticks, 39);
    play_tick(run_right);
    EXPECT_EQ(player.vx, 3.0f);  // held at the cap

    int stop_ticks = 0;
    while (player.vx > 0 && stop_ticks < 200) {
        play_tick(Held{});
        ++stop_ticks;
    }
    EXPECT_EQ(stop_ticks, 40);
}

TEST(PlayerRun, InTheAirSpeedGrowsByFullAccelerationAndIsKept) {
    start_blank_map(200, 200);  // nothing to land on for a long while
    player.x = 100;
    player.y = 100;
    player.on_ground = false;
    Held right;
    right.right = true;
    play_tick(right);
    play_tick(right);
    // In the air nothing takes the 0.075 off, so two ticks give 0.15 + 0.15. The 2.0 cap is
    // reached within 14 ticks, and with no input the speed is not reduced.
    EXPECT_NEAR(player.vx, 0.30f, 1e-6);
    for (int i = 0; i < 20; ++i) play_tick(right);
    EXPECT_EQ(player.vx, 2.0f);  // walk cap
    for (int i = 0; i < 20; ++i) play_tick(Held{});
    EXPECT_EQ(player.vx, 2.0f);
}

TEST(PlayerRun, BothDirectionsHeldGoesLeft) {
    flat_floor_map();
    stand_on_row(300, FLOOR_ROW);
    Held both;
    both.left = both.right = true;
    for (int i = 0; i < 5; ++i) play_tick(both);
    EXPECT_LT(player.vx, 0);
    EXPECT_FALSE(player.facing_right);
}

TEST(PlayerFall, WalkingOffALedgeFallsAndSettlesJustAboveSix) {
    start_blank_map(60, 300);
    // The ledge spans columns 0 to 10, x 0 to 175. vx starts at walking speed so the bear reaches
    // the edge in a few ticks.
    fill_row(0, 10, FLOOR_ROW, 11);  // a ledge ending at x 175
    stand_on_row(150, FLOOR_ROW);
    player.vx = 2.0f;
    Held right;
    right.right = true;
    int tick = 0;
    while (player.on_ground && tick < 100) {
        play_tick(right);
        ++tick;
    }
    ASSERT_FALSE(player.on_ground);
    EXPECT_EQ(player.vy, 0.0f);  // the tick over the gap only finds no ground
    EXPECT_FALSE(ground_below());
    play_tick(Held{});
    EXPECT_FLOAT_EQ(player.vy, 0.15f);
    play_tick(Held{});
    EXPECT_FLOAT_EQ(player.vy, 0.30f);
    // Growing by 0.15 a tick, vy would pass 6 after about 40 ticks. After 102 ticks it must lie
    // between 6 and 6.15 and stay there unchanged.
    for (int i = 0; i < 100; ++i) play_tick(Held{});
    EXPECT_GT(player.vy, 6.0f);
    EXPECT_LT(player.vy, 6.15f);
    const float settled = player.vy;
    play_tick(Held{});
    EXPECT_EQ(player.vy, settled);
}

TEST(PlayerWalls, StopFlushWithTheWallAtAnySpeedUpToEight) {
    const float speeds[] = {0.5f, 2.0f, 3.0f, 4.5f, 7.3f, 8.0f};
    const float starts[] = {100.0f, 100.3f, 101.7f, 105.5f, 110.9f};
    constexpr int WALL_COLUMN = 20;
    for (float speed : speeds)
        for (float start : starts) {
            SCOPED_TRACE(testing::Message() << "speed " << speed << " from x " << start);
            flat_floor_map();
            fill_column(WALL_COLUMN, 0, FLOOR_ROW - 1, 4);
            stand_on_row(start, FLOOR_ROW);
            // Setting both limits to the test speed keeps the bear moving at that speed until the
            // wall stops it.
            player.walk_speed = player.max_speed = speed;
            player.vx = speed;
            Held right;
            right.right = true;
            for (int i = 0; i < 1000 && player.vx != 0; ++i) play_tick(right);
            EXPECT_EQ(player.vx, 0.0f);
            // Column 20 starts at x 320, so the box's right edge ends flush at 319 whatever the
            // speed or fractional start.
            EXPECT_EQ(player_right(), 16 * WALL_COLUMN - 1);
            const float x = player.x;
            for (int i = 0; i < 5; ++i) play_tick(right);
            EXPECT_EQ(player.x, x);  // the next probes find the wall again
        }
}

TEST(PlayerWalls, LeftWallStopsFlushOnItsRightSide) {
    flat_floor_map();
    fill_column(5, 0, FLOOR_ROW - 1, 2);
    stand_on_row(200, FLOOR_ROW);
    Held left;
    left.left = left.run = true;
    for (int i = 0; i < 300; ++i) play_tick(left);
    // The wall in column 5 covers x 80 to 95, so the box's left edge rests at 96.
    EXPECT_EQ(player.x, 16.0f * 6);
    EXPECT_EQ(player.vx, 0.0f);
}

TEST(PlayerWalls, ProbeRowsReachTheBottomOfTheBox) {
    struct Case {
        const char* name;
        int height;
        float y;
        int wall_row;
        bool stops;
    };
    const Case cases[] = {
        {"37 high, wall met only by the bottom row (+37)", 37, 92, 8, true},
        {"37 high, wall below the box", 37, 92, 9, false},
        {"25 high (ducking), wall met only by the bottom row (+25)", 25, 103, 8, true},
        {"37 high, wall at the head", 37, 92, 5, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_blank_map(40, 30);
        set_code(20, c.wall_row, 4);
        player.height = c.height;
        // Start 302.5 plus 14 puts the right edge at 316.5; one 3-pixel step would cross the
        // wall's left edge at 320 unless a probe row meets the wall.
        const float start_x = 16 * 20 - 14 - 1 - 2.5f;  // 2.5 pixels left of touching
        player.x = start_x;
        player.y = c.y;
        player.vx = 3.0f;
        player.on_ground = false;
        // Only the physical step runs here, no control step, so vx stays 3.0 unless a wall stops
        // it.
        update_player();
        if (c.stops) {
            EXPECT_EQ(player.vx, 0.0f);
            EXPECT_EQ(player_right(), 16 * 20 - 1);
        } else {
            EXPECT_EQ(player.vx, 3.0f);
            EXPECT_EQ(player.x, start_x + 3.0f);
        }
    }
}

TEST(PlayerFloors, OneWayPlatformsArePassedFromBelow) {
    struct Case {
        const char* name;
        int platform_row;
        int expected_floor_row;  // where the bear stands in the end
    };
    const Case cases[] = {
        // The jump's peak takes the feet to 157.75: above row 10 (from 160),
        // inside row 9 (144 to 159).
        {"feet come from above: lands on the platform", 10, 10},
        {"feet still inside the platform when falling: falls through", 9, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_blank_map(40, 20);
        fill_row(0, 39, 14, 11);
        fill_row(0, 39, c.platform_row, 1);
        stand_on_row(100, 14);
        Held jump;
        jump.jump = true;
        play_tick(jump);
        for (int i = 0; i < 200; ++i) play_tick(jump);
        EXPECT_TRUE(player.on_ground);
        EXPECT_EQ(player_bottom(), 16 * c.expected_floor_row - 1);
    }
}

TEST(PlayerFloors, CeilingStopsTheRise) {
    flat_floor_map();
    // Row 16 spans y 256 to 271, so the head may rise no higher than 272.
    fill_row(0, 59, FLOOR_ROW - 4, 3);  // bottom edge 48 pixels over the floor
    stand_on_row(100, FLOOR_ROW);
    Held jump;
    jump.jump = true;
    float highest = player.y;
    for (int i = 0; i < 100; ++i) {
        play_tick(jump);
        highest = std::min(highest, player.y);
    }
    EXPECT_GE(highest, 16.0f * (FLOOR_ROW - 3));  // the head never enters the ceiling cell
    EXPECT_TRUE(player.on_ground);
}

TEST(PlayerCells, DeadlyCellEmptiesHealthWhateverTheHurtTimer) {
    flat_floor_map();
    stand_on_row(100, FLOOR_ROW);
    set_code(player_centre_x() / 16, player_centre_y() / 16, CODE_DEADLY);
    // A running hurt timer must not delay the death a deadly cell causes.
    player.hurt_timer = 50;
    update_player();
    EXPECT_EQ(player.health, 0.0f);
}

TEST(PlayerCells, SpikesHurtWhereTheyMeetTheBear) {
    struct Case {
        const char* name;
        int spike_row_above_floor;  // 1 = the cell the feet stand in
        bool jump;
        bool hurts;
    };
    const Case cases[] = {
        {"one cell deep on the floor, walked into", 1, false, true},
        {"hanging from a ceiling, jumped into", 4, true, true},
        {"hanging from a ceiling out of reach", 8, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        flat_floor_map();
        const int row = FLOOR_ROW - c.spike_row_above_floor;
        fill_row(10, 12, row, CODE_DEADLY);
        // Row 16 has its bottom edge 49 pixels above the floor and row 12 has its bottom 113 above
        // it; only the nearer one is met by a jump.
        if (c.spike_row_above_floor > 1) fill_row(0, 59, row - 1, 11);  // the ceiling they hang from
        // A walk in from the left, or a jump straight up under them.
        stand_on_row(c.jump ? 16 * 11 : 120, FLOOR_ROW);
        player.health = 3;
        Held h;
        h.right = !c.jump;
        h.jump = c.jump;
        for (int i = 0; i < 120 && player.health > 0; ++i) {
            // The walker stops once its centre passes the middle of column 11 (x 184), so it stays
            // inside the spikes.
            if (player_centre_x() > 16 * 11 + 8) h.right = false;
            play_tick(h);
        }
        EXPECT_EQ(player.health == 0, c.hurts);
    }
}

TEST(PlayerCells, ABearThatFallsOutOfTheMapIsLost) {
    flat_floor_map();
    fill_row(10, 14, FLOOR_ROW, 0);  // a hole through the floor, nothing below it
    // Row 17 is empty, so the bear starts in the air above the hole.
    stand_on_row(16 * 11, FLOOR_ROW - 3);
    int ticks = 0;
    while (player.health > 0 && ticks < 300) {
        play_tick(Held{});
        ++ticks;
    }
    EXPECT_EQ(player.health, 0.0f) << "still falling at y " << player.y;
    // 25 rows make the map 400 pixels tall.
    EXPECT_GT(player.y, 25.0f * 16);  // lost only once it is below the map
}

TEST(PlayerCells, RightMapEdgeHoldsTheBox) {
    flat_floor_map(30);
    stand_on_row(400, FLOOR_ROW);
    Held right;
    right.right = right.run = true;
    for (int i = 0; i < 200; ++i) play_tick(right);
    // 30 columns make 480 pixels, so the right edge is held at pixel 479.
    EXPECT_EQ(player.x + player.width, 30.0f * 16 - 1);
    EXPECT_EQ(player.vx, 0.0f);
}

TEST(PlayerCells, LandingOnATriggerLightsIt) {
    flat_floor_map();
    // Floor cells 5 to 8 (x 80 to 143) carry a trigger code; the bear at x 100 stands on them.
    fill_row(5, 8, FLOOR_ROW, 400003);
    trigger_set = TriggerSet{};
    Trigger t3;
    t3.number = 3;
    t3.map = 1;
    Trigger t4;
    t4.number = 4;
    t4.map = 1;
    trigger_set.triggers = {t3, t4};
    stand_on_row(100, FLOOR_ROW);  // standing on it lights nothing
    for (int i = 0; i < 5; ++i) play_tick(Held{});
    EXPECT_FALSE(trigger_set.triggers[0].on);
    Held jump;
    jump.jump = true;
    // Only a landing lights the trigger: trigger 3 goes on, and trigger 4, with no cells of its
    // own, stays off.
    for (int i = 0; i < 80 && !trigger_set.triggers[0].on; ++i) play_tick(jump);
    EXPECT_TRUE(trigger_set.triggers[0].on);
    EXPECT_FALSE(trigger_set.triggers[1].on);
    // Clears the triggers so later tests do not see them.
    trigger_set = TriggerSet{};
}

TEST(PlayerCells, SwitchBlocksAreSolidOnlyWhileTheirSwitchIsOn) {
    flat_floor_map();
    fill_row(0, 59, FLOOR_ROW, 0);
    // The floor row becomes blocks of switch 7, with a solid floor three rows below to catch the
    // bear.
    fill_row(0, 59, FLOOR_ROW, 300007);
    fill_row(0, 59, FLOOR_ROW + 3, 11);
    Switch s7;
    s7.number = 7;
    s7.on = true;
    level.switches = {s7};
    stand_on_row(100, FLOOR_ROW);
    for (int i = 0; i < 10; ++i) play_tick(Held{});
    EXPECT_EQ(player_bottom(), 16 * FLOOR_ROW - 1);
    toggle_switch(7);
    // With switch 7 off the blocks stop holding the bear, and it falls to row 23, bottom 367.
    for (int i = 0; i < 60; ++i) play_tick(Held{});
    EXPECT_EQ(player_bottom(), 16 * (FLOOR_ROW + 3) - 1);
}

// The collision toolkit every mover shares: a body that sank into a cell is put
// back against the cell edge it crossed, and absurd positions never overflow.
TEST(CollisionToolkitTest, SnapsSettleAgainstTheCellEdgeCrossed) {
    struct Case {
        const char* name;
        int got;
        int want;
    } cases[] = {
        {"32-tall body sinking into row 20 stands on it", snap_onto_cell_top(20 * 16 - 32 + 3.5f, 32), 20 * 16 - 33},
        {"point falling into row 5 rests on its top", snap_before_cell(5 * 16 + 2.0f, 0), 5 * 16 - 1},
        {"head rising into row 3 stops under it", snap_under_cell(4 * 16 - 2.0f), 4 * 16},
        {"moving right into column 10 stops beside it", snap_beside_cell_on_left(10 * 16 - 24 + 1.0f, 24),
         10 * 16 - 25},
        {"moving left into column 2 stops beside it", snap_beside_cell_on_right(3 * 16 - 1.0f), 3 * 16},
        {"pixel to cell and back", cell_to_px(px_to_cell(37)), 32},
        {"truncates toward zero", to_px(-0.75f), 0},
        {"huge positions are held, not overflowed", to_px(3.0e38f), 1000000000},
        {"huge negative positions are held", to_px(-3.0e38f), -1000000000},
        {"NaN reads as 0", to_px(std::nanf("")), 0},
    };
    // For example the 32-tall body at 291.5 is put at 287, px_to_cell(37) is cell 2, which starts
    // at pixel 32, and to_px truncates toward zero, holds values at ±1000000000 and reads NaN as
    // 0.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.name;
}
