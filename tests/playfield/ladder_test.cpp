// Climbing through the real control steps.
#include "tests/playfield/playfield_fixture.h"

namespace {
constexpr int LADDER_COLUMN = 10;
constexpr int LADDER_TOP_ROW = 5;
constexpr int FLOOR_ROW = 14;

void ladder_map() {
    start_blank_map(30, 20);
    fill_row(0, 29, FLOOR_ROW, 11);
    fill_column(LADDER_COLUMN, LADDER_TOP_ROW, FLOOR_ROW - 1, CODE_LADDER);
}
}  // namespace

TEST(PlayerLadder, UpSnapsToTheColumnClimbsAndHoldsAtTheTop) {
    ladder_map();
    stand_on_row(16 * LADDER_COLUMN - 3, FLOOR_ROW);
    Held up;
    up.up = true;
    play_tick(up);
    EXPECT_EQ(player.climb_x, 16 * LADDER_COLUMN + 7);
    EXPECT_EQ(player_centre_x(), 16 * LADDER_COLUMN + 7);
    EXPECT_EQ(player_image, BearPicture::climb_1);
    const float y0 = player.y;
    play_tick(up);
    EXPECT_FLOAT_EQ(y0 - player.y, 1.5f);
    for (int i = 0; i < 200; ++i) play_tick(up);
    EXPECT_NE(player.climb_x, 0);  // still on the ladder
    EXPECT_EQ(player.vy, 0.0f);
    EXPECT_EQ(player_centre_y() / 16, LADDER_TOP_ROW);
    const float top_y = player.y;
    play_tick(up);
    EXPECT_EQ(player.y, top_y);
}

TEST(PlayerLadder, ClimbingDownOntoTheFloorEndsTheClimb) {
    ladder_map();
    stand_on_row(16 * LADDER_COLUMN, FLOOR_ROW);
    Held up;
    up.up = true;
    for (int i = 0; i < 30; ++i) play_tick(up);
    play_tick(Held{});  // a stop on the ladder: no longer standing anywhere
    ASSERT_NE(player.climb_x, 0);
    ASSERT_FALSE(player.on_ground);
    Held down;
    down.down = true;
    for (int i = 0; i < 100 && player.climb_x != 0; ++i) play_tick(down);
    EXPECT_EQ(player.climb_x, 0);
    play_tick(Held{});
    EXPECT_TRUE(player.on_ground);
    EXPECT_EQ(player_bottom(), 16 * FLOOR_ROW - 1);
}

TEST(PlayerLadder, JumpOffOncePerPressAndDriftOffSideways) {
    ladder_map();
    stand_on_row(16 * LADDER_COLUMN, FLOOR_ROW);
    Held up;
    up.up = true;
    for (int i = 0; i < 30; ++i) play_tick(up);
    ASSERT_NE(player.climb_x, 0);
    Held jump;
    jump.jump = true;
    play_tick(jump);
    EXPECT_EQ(player.climb_x, 0);
    EXPECT_LT(player.vy, 0.0f);
    EXPECT_FALSE(game.ladder_jump_armed);

    ladder_map();
    stand_on_row(16 * LADDER_COLUMN, FLOOR_ROW);
    for (int i = 0; i < 30; ++i) play_tick(up);
    Held up_right = up;
    up_right.right = true;
    int ticks = 0;
    while (player.climb_x != 0 && ticks < 500) {
        play_tick(up_right);
        ++ticks;
    }
    EXPECT_EQ(player.climb_x, 0);  // the centre left the ladder cells
    EXPECT_GT(ticks, 5);           // drifting at 0.15 a tick, not walking
}

TEST(PlayerLadder, ALadderThroughAFloorIsClimbedDownPastThatFloor) {
    // A ladder from row 3 down to the bottom floor passes through a solid
    // floor at row 8: a climber whose feet also hang over that floor's
    // cells beside the ladder still climbs down past it.
    constexpr int MIDDLE_FLOOR_ROW = 8;
    start_blank_map(30, 20);
    fill_row(0, 29, FLOOR_ROW, 11);
    fill_row(LADDER_COLUMN - 4, LADDER_COLUMN + 4, MIDDLE_FLOOR_ROW, 11);
    fill_column(LADDER_COLUMN, 3, FLOOR_ROW - 1, CODE_LADDER);
    stand_on_row(16 * LADDER_COLUMN, FLOOR_ROW);

    Held up;
    up.up = true;
    for (int i = 0; i < 300; ++i) play_tick(up);
    ASSERT_NE(player.climb_x, 0);
    ASSERT_LT(player_bottom(), 16 * MIDDLE_FLOOR_ROW);  // climbed up through it

    // Drift left on the ladder until the feet hang over the floor cells
    // beside the ladder column; the climb still goes down through them.
    Held up_left = up;
    up_left.left = true;
    for (int i = 0; i < 40 && player.x > 16 * LADDER_COLUMN - 4; ++i) play_tick(up_left);
    ASSERT_NE(player.climb_x, 0);
    ASSERT_LE(player.x, 16 * LADDER_COLUMN - 4);

    Held down;
    down.down = true;
    for (int i = 0; i < 300 && player.climb_x != 0; ++i) play_tick(down);
    play_tick(Held{});
    EXPECT_TRUE(player.on_ground);
    EXPECT_EQ(player_bottom(), 16 * FLOOR_ROW - 1);  // on the bottom floor, not the middle one
}
