// Jump grace: a jump pressed a few ticks after walking off a ledge, or a few
// ticks before landing, still jumps; with the assist off the same presses
// give the classic results.
#include "shell/assists.h"
#include "shell/settings.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

constexpr int FLOOR_ROW = 10;
constexpr int LEDGE_LAST_CELL = 6;  // the upper floor ends here
constexpr int LOW_FLOOR_ROW = 40;   // far below: the fall lasts long enough

// The assists of one test, put back afterwards.
struct AssistsFor {
    Assists kept = settings.assists;
    explicit AssistsFor(bool grace) {
        settings.assists = Assists{};
        settings.assists.jump_grace = grace;
    }
    ~AssistsFor() { settings.assists = kept; }
};

// A ledge on row FLOOR_ROW from the left edge to LEDGE_LAST_CELL, a floor far
// below it, and the bear standing on the ledge with jump let go.
void build_ledge() {
    start_blank_map(30, 50);
    fill_row(0, LEDGE_LAST_CELL, FLOOR_ROW, 11);
    fill_row(0, 29, LOW_FLOOR_ROW, 11);
    stand_on_row(16, FLOOR_ROW);
    player.jump_ready = true;
}

// Walks right; returns the tick (from 1) in which the bear left the ground.
// With `press_at` > 0 jump is tapped (held for one tick) on that tick, and
// `jumped` tells whether the bear took off within a tick of the press.
int walk_off(int press_at, bool* jumped) {
    build_ledge();
    *jumped = false;
    int left_ground = 0;
    for (int tick = 1; tick <= 120; ++tick) {
        Held h;
        h.right = true;
        h.jump = tick == press_at;
        const bool was_on_ground = player.on_ground;
        play_tick(h);
        if (was_on_ground && !player.on_ground && !left_ground) left_ground = tick;
        if (press_at > 0 && tick == press_at && player.vy < 0) *jumped = true;
    }
    return left_ground;
}

// Drops the bear onto the low floor, after a jump from the ledge when
// `after_jump` (jump then let go of in the air) or from rest in the air.
// Returns the landing tick: the first tick that starts on the ground.
// With `press_at` > 0 jump is tapped on that tick, and `jumped` tells
// whether a jump took off on the landing tick or the press tick.
int land(bool after_jump, int press_at, bool* jumped) {
    build_ledge();
    if (after_jump) {
        play_tick(Held{.jump = true});  // tick 0: the jump from the ledge
    } else {
        player.y = 16.0f * (LOW_FLOOR_ROW - 8);
        player.on_ground = false;
    }
    player.x = 16.0f * 15;  // above the low floor, clear of the ledge
    *jumped = false;
    int landing = 0;
    for (int tick = 1; tick <= 300; ++tick) {
        Held h;
        h.jump = tick == press_at;
        const bool ground_at_start = player.on_ground;
        const bool rising_before = player.vy < 0;
        if (ground_at_start && !landing) landing = tick;
        play_tick(h);
        const bool took_off = !rising_before && player.vy < 0;
        if (took_off && (tick == landing || tick == press_at)) *jumped = true;
        if (landing && tick > landing + 2) break;
    }
    return landing;
}

}  // namespace

TEST(JumpGrace, PressesAfterWalkingOffALedge) {
    for (bool grace : {false, true}) {
        AssistsFor assists(grace);
        bool unused = false;
        const int walked_off = walk_off(0, &unused);
        ASSERT_GT(walked_off, 0);
        // Pressed k ticks after the tick that took the bear over the edge
        // (k = 0: the control step of that tick still saw the ground).
        for (int k = 0; k <= 8; ++k) {
            bool jumped = false;
            walk_off(walked_off + k, &jumped);
            const bool expected = grace ? k <= GRACE_AFTER_LEDGE : k == 0;
            EXPECT_EQ(jumped, expected) << (grace ? "grace on" : "grace off") << ", pressed " << k
                                        << " ticks after walking off";
        }
    }
}

TEST(JumpGrace, PressesBeforeLanding) {
    struct Fall {
        const char* name;
        bool after_jump;
        // Which presses jump in the classic game: from rest in the air the
        // bear may jump on its landing tick (k = 0); after a jump it must let
        // go of jump on the ground first, so no tap made in the air or on
        // the landing tick itself jumps.
        bool classic_on_landing_tick;
    };
    const Fall falls[] = {{"dropped from rest", false, true}, {"coming down from a jump", true, false}};
    for (const Fall& fall : falls) {
        for (bool grace : {false, true}) {
            AssistsFor assists(grace);
            bool unused = false;
            const int landing = land(fall.after_jump, 0, &unused);
            ASSERT_GT(landing, 12) << fall.name;
            for (int k = 0; k <= 10; ++k) {
                bool jumped = false;
                EXPECT_EQ(land(fall.after_jump, landing - k, &jumped), landing);
                const bool expected = grace ? k <= GRACE_BEFORE_LANDING : (k == 0 && fall.classic_on_landing_tick);
                EXPECT_EQ(jumped, expected)
                    << fall.name << ", " << (grace ? "grace on" : "grace off") << ", pressed " << k
                    << " ticks before landing";
            }
        }
    }
}

TEST(JumpGrace, GivesNoSecondJumpLadderJumpOrJumpUnderACeiling) {
    AssistsFor assists(true);
    // A jump into a ceiling right above the head falls back at once: a press
    // in the fall must not jump again in the air.
    build_ledge();
    fill_row(0, LEDGE_LAST_CELL, FLOOR_ROW - 4, 11);
    play_tick(Held{.jump = true});
    ASSERT_LT(player.vy, 0);
    int presses_that_rose = 0;
    for (int tick = 0; tick < 8 && !player.on_ground; ++tick) {
        const bool falling = player.vy >= 0;
        play_tick(Held{.jump = tick % 2 == 1});
        if (falling && player.vy < 0) ++presses_that_rose;
    }
    EXPECT_EQ(presses_that_rose, 0) << "the grace gave a second jump in the air";

    // Ducking under a low ceiling at a ledge's end: walking off ducked, a
    // press right after still gives nothing.
    build_ledge();
    fill_row(0, LEDGE_LAST_CELL, FLOOR_ROW - 3, 11);  // 32 px of room: only a ducking bear fits
    player.x = 16.0f * LEDGE_LAST_CELL;
    play_tick(Held{.down = true});
    play_tick(Held{.down = true});
    ASSERT_TRUE(player.ducking);
    ASSERT_TRUE(ducked_under_ceiling());
    EXPECT_EQ(player.ledge_grace, 0);

    // On a ladder the ladder's own jump rule holds: no press is kept.
    start_blank_map(20, 20);
    fill_column(5, 2, 12, CODE_LADDER);
    fill_row(0, 19, 13, 11);
    stand_on_row(16.0f * 5, 13);
    play_tick(Held{.up = true});
    ASSERT_TRUE(player_climbing());
    play_tick(Held{.up = true, .jump = false});
    EXPECT_EQ(player.jump_buffer, 0);
    EXPECT_EQ(player.ledge_grace, 0);
}
