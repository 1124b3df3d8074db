// A ducked bear under a ceiling lower than its standing height: it never
// stands up into the ceiling, crawls while a direction is held, and stands
// as soon as it is out from under.
#include "tests/playfield/playfield_fixture.h"

namespace {

constexpr int FLOOR_ROW = 20;
// Two open rows over the floor: a ducked bear fits, a standing one does not.
constexpr int CEILING_ROW = FLOOR_ROW - 3;

// A floor, and `code` over columns first..last of the ceiling row.
void passage(int32_t code, int first = 0, int last = 39) {
    start_blank_map(40, 25);
    fill_row(0, 39, FLOOR_ROW, 11);
    fill_row(first, last, CEILING_ROW, code);
}

// Ducks in place, then lets go of down for a few ticks.
void duck_then_let_go() {
    Held down;
    down.down = true;
    for (int i = 0; i < 5; ++i) play_tick(down);
    ASSERT_TRUE(player.ducking);
    for (int i = 0; i < 5; ++i) play_tick(Held{});
}

}  // namespace

TEST(LowCeiling, StandingUpWaitsForRoomAbove) {
    struct Case {
        const char* what;
        int32_t ceiling;
        bool stays_ducked;
    };
    const Case cases[] = {
        {"a wall", 11, true},
        {"a cell solid from below only", 3, true},
        {"a one-way platform (passable from below)", 1, false},
        {"open sky", 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        passage(c.ceiling);
        stand_on_row(100, FLOOR_ROW);
        duck_then_let_go();
        EXPECT_EQ(player.ducking, c.stays_ducked);
        // Whatever it did, the head is below the ceiling's bottom edge or
        // the ceiling lets it through.
        if (c.stays_ducked) {
            EXPECT_GE(player_top(), 16 * (CEILING_ROW + 1));
            EXPECT_EQ(player_bottom(), 16 * FLOOR_ROW - 1) << "still on the floor";
        }
    }
}

TEST(LowCeiling, AKeptDuckCrawlsOutAndStandsWhereThereIsRoom) {
    passage(11, 0, 15);
    stand_on_row(100, FLOOR_ROW);
    duck_then_let_go();
    ASSERT_TRUE(player.ducking);
    Held right;
    right.right = true;
    int ticks = 0;
    while (player.ducking && ticks < 400) {
        play_tick(right);
        ++ticks;
        if (player.ducking) {
            ASSERT_GE(player_top(), 16 * (CEILING_ROW + 1)) << "the head is in the ceiling";
        } else {
            ASSERT_GE(player_left() + 1, 16 * 16) << "stood up under the ceiling at tick " << ticks;
        }
    }
    EXPECT_FALSE(player.ducking) << "stood up once out from under";
    EXPECT_GE(player_left() + 1, 16 * 16) << "the standing box clears the ceiling's last column";
    EXPECT_LT(ticks, 200) << "crawled at walking pace";

    // Holding down is a duck the player asked for: the bear stands still.
    passage(11, 0, 15);
    stand_on_row(100, FLOOR_ROW);
    Held down_right;
    down_right.down = down_right.right = true;
    const float x = player.x;
    for (int i = 0; i < 50; ++i) play_tick(down_right);
    EXPECT_FLOAT_EQ(player.x, x);
}
