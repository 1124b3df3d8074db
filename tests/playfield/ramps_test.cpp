// Ramps: their geometry, getting on and off, riding.
#include "actors/ramps.h"

#include <algorithm>

#include "tests/playfield/playfield_fixture.h"

namespace {

Ramp make_ramp(int number, int bottom_x, int bottom_y, int top_x, int top_y) {
    Ramp r;
    r.number = number;
    r.bottom_x = bottom_x;
    r.bottom_y = bottom_y;
    r.top_x = top_x;
    r.top_y = top_y;
    return r;
}

}  // namespace

TEST(RampGeometry, EndsSpanAndDirection) {
    struct Case {
        const char* name;
        Ramp ramp;
        bool rises_right;
        int left, right, bx, by, tx, ty;
    };
    const Case cases[] = {
        {"45 degrees rising right", make_ramp(1, 0, 2, 2, 0), true, 0, 47, 0, 47, 47, 0},
        {"x values swapped: rising left", make_ramp(1, 2, 2, 0, 0), false, 0, 47, 47, 47, 0, 0},
        {"both ends in one column", make_ramp(1, 3, 4, 3, 1), true, 48, 63, 48, 79, 63, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const RampLine line = ramp_line(c.ramp);
        EXPECT_EQ(line.rises_right, c.rises_right);
        EXPECT_EQ(line.left, c.left);
        EXPECT_EQ(line.right, c.right);
        EXPECT_EQ(line.bx, c.bx);
        EXPECT_EQ(line.by, c.by);
        EXPECT_EQ(line.tx, c.tx);
        EXPECT_EQ(line.ty, c.ty);
        EXPECT_FLOAT_EQ(ramp_line_y(line, static_cast<float>(c.bx)), static_cast<float>(c.by));
        EXPECT_FLOAT_EQ(ramp_line_y(line, static_cast<float>(c.tx)), static_cast<float>(c.ty));
    }
}

TEST(RampRiding, FeetFollowTheLineAtTheCentre) {
    struct Case {
        const char* name;
        Ramp ramp;
        float centre_x;
        float feet;
    };
    const Case cases[] = {
        {"rising right, centre at 20", make_ramp(1, 0, 2, 2, 0), 20, 27},
        {"rising left, centre at 20", make_ramp(1, 2, 2, 0, 0), 20, 20},
        {"rising left, centre at 40", make_ramp(1, 2, 2, 0, 0), 40, 40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_blank_map(20, 15);
        current_map.ramps = {c.ramp};
        EXPECT_FLOAT_EQ(ramp_surface(1, c.centre_x), c.feet);
        player.x = c.centre_x - 7;
        player.y = c.feet - 37 - 3;
        player.ramp = 1;
        player.on_ground = true;
        update_player();
        EXPECT_EQ(player.ramp, 1);
        EXPECT_TRUE(player.on_ground);
        EXPECT_FLOAT_EQ(player.y + player.height, c.feet);
    }
}

TEST(RampRiding, FallingOntoTheRampAttachesWithFeetOnTheLine) {
    start_blank_map(20, 15);
    current_map.ramps = {make_ramp(4, 2, 8, 6, 4)};  // from (32, 143) up to (111, 64)
    player.x = 60 - 7;
    player.y = 20;
    player.on_ground = false;
    const float line_at_centre = ramp_surface(4, 60);
    int tick = 0;
    float last_feet = 0;
    while (player.ramp == -1 && tick < 200) {
        last_feet = player.y + player.height;
        play_tick(Held{});
        ++tick;
    }
    ASSERT_EQ(player.ramp, 4);
    EXPECT_LT(last_feet, line_at_centre);  // above the line the tick before
    EXPECT_FLOAT_EQ(player.y + player.height, line_at_centre);
    EXPECT_TRUE(player.on_ground);
    EXPECT_EQ(player.vy, 0.0f);
    for (int i = 0; i < 10; ++i) play_tick(Held{});
    EXPECT_FLOAT_EQ(player.y + player.height, line_at_centre);  // no gravity on a ramp
}

TEST(RampRiding, WalkingUpPastTheTopLandsOnTheGrid) {
    start_blank_map(30, 15);
    current_map.ramps = {make_ramp(2, 2, 8, 6, 4)};  // rises right; top cell (6, 4)
    fill_row(7, 29, 4, 1);                           // the floor the ramp leads up to
    player.x = 50 - 7;
    player.y = ramp_surface(2, 50) - 37;
    player.ramp = 2;
    player.on_ground = true;
    Held right;
    right.right = true;
    for (int i = 0; i < 150; ++i) play_tick(right);
    EXPECT_EQ(player.ramp, -1);
    EXPECT_TRUE(player.on_ground);
    // The line ends at the top edge of its top cell (y 64); the bear keeps
    // the height it left the line at, standing on the floor's surface.
    EXPECT_GE(player_bottom(), 16 * 4 - 1);
    EXPECT_LE(player_bottom(), 16 * 4 + 2);
    EXPECT_GT(player_centre_x(), 111);
    const float y = player.y;
    play_tick(right);
    EXPECT_EQ(player.y, y);
}

TEST(RampRiding, WalkingLeftOffTheBottomOntoAFloorLeavesTheRamp) {
    start_blank_map(30, 15);
    current_map.ramps = {make_ramp(3, 4, 8, 8, 4)};  // bottom (64, 143), top (143, 64)
    fill_row(0, 29, 9, 11);                          // floor under the bottom end
    player.x = 120 - 7;
    player.y = ramp_surface(3, 120) - 37;
    player.ramp = 3;
    player.on_ground = true;
    Held left;
    left.left = true;
    for (int i = 0; i < 150; ++i) play_tick(left);
    EXPECT_EQ(player.ramp, -1);
    EXPECT_TRUE(player.on_ground);
    EXPECT_EQ(player_bottom(), 16 * 9 - 1);
    EXPECT_LT(player_centre_x(), 64);
}

TEST(RampRiding, JumpingLeavesTheRampAtOnce) {
    start_blank_map(20, 15);
    current_map.ramps = {make_ramp(1, 0, 8, 8, 0)};
    player.x = 60 - 7;
    player.y = ramp_surface(1, 60) - 37;
    player.ramp = 1;
    player.on_ground = true;
    const float y0 = player.y;
    Held jump;
    jump.jump = true;
    play_tick(jump);
    EXPECT_EQ(player.ramp, -1);
    EXPECT_FALSE(player.on_ground);
    EXPECT_FLOAT_EQ(y0 - player.y, 4.35f);
}

TEST(RampRiding, ARampTheMapLacksIsReportedAndPlayGoesOn) {
    start_blank_map(20, 15);
    fill_row(0, 19, 10, 11);
    stand_on_row(100, 10);
    player.ramp = 7;
    EXPECT_EQ(ramp_surface(7, 100), -1.0f);
    EXPECT_TRUE(log_has("cannot find ramp"));
    play_tick(Held{});
    Held jump;
    jump.jump = true;
    play_tick(jump);  // a jump clears it
    EXPECT_EQ(player.ramp, -1);
    wait_log.clear();
    for (int i = 0; i < 300; ++i) play_tick(Held{});
    EXPECT_FALSE(log_has("cannot find ramp"));
    EXPECT_TRUE(player.on_ground);
}

namespace {

// A ramp laid the way the tile notes tell authors to: floor row 12 solid,
// the ramp from its bottom cell in row 11 up four cells to row 8, plain
// solid fill under every ramp cell, and a solid plateau whose surface is the
// top edge of row 8 beyond the top cell.
void lay_authored_ramp(bool rises_right) {
    start_blank_map(40, 15);
    fill_row(0, 39, 12, 11);
    for (int i = 0; i < 4; ++i) {
        const int column = rises_right ? 10 + i : 29 - i;
        const int row = 11 - i;
        fill_column(column, row + 1, 11, 11);  // fill under the ramp cell
    }
    if (rises_right) {
        for (int x = 14; x < 40; ++x) fill_column(x, 8, 11, 11);
        current_map.ramps = {make_ramp(1, 10, 11, 13, 8)};
    } else {
        for (int x = 0; x <= 25; ++x) fill_column(x, 8, 11, 11);
        current_map.ramps = {make_ramp(1, 29, 11, 26, 8)};
    }
}

}  // namespace

// Up a ramp the bear rides the line: from the tick its centre is past the
// bottom end until it leaves at the top end, its feet are exactly on the line
// at its centre, on the ground, never in the air and never on the grid beside
// the ramp. Down a ramp it does not ride the line at all: it walks off the
// plateau and falls in an arc over the ramp, touching down on the cell tops
// of the solid fill under the ramp cells a few times, never below the line,
// up to about 20 pixels above it walking and 37 running, and reaches the
// floor beyond the bottom end. Either way it ends on the far side standing at
// the far height, off the ramp.
TEST(RampAuthored, WalkOnFromTheFloorAndOffOntoThePlateauBothWays) {
    struct Case {
        const char* name;
        bool rises_right;
        bool going_up;
        bool run;
    };
    const Case cases[] = {
        {"up, rising right, walk", true, true, false},    {"up, rising right, run", true, true, true},
        {"down, rising right, walk", true, false, false}, {"down, rising right, run", true, false, true},
        {"up, rising left, walk", false, true, false},    {"up, rising left, run", false, true, true},
        {"down, rising left, walk", false, false, false}, {"down, rising left, run", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lay_authored_ramp(c.rises_right);
        const RampLine line = ramp_line(current_map.ramps[0]);
        // Going up starts on the floor before the bottom end; going down
        // starts on the plateau beyond the top end.
        const bool moving_right = c.rises_right == c.going_up;
        float start_x;
        int start_row;
        if (c.going_up) {
            start_x = c.rises_right ? 100 : 16 * 34;
            start_row = 12;
        } else {
            start_x = c.rises_right ? 16 * 18 : 16 * 20;
            start_row = 8;
        }
        stand_on_row(start_x, start_row);
        Held h;
        h.right = moving_right;
        h.left = !moving_right;
        h.run = c.run;
        // The far side: the plateau beyond the top end, or the floor beyond
        // the bottom end.
        auto arrived = [&] {
            const int cx = player_centre_x();
            if (c.going_up) return c.rises_right ? cx > 16 * 16 : cx < 16 * 24;
            return c.rises_right ? cx < 16 * 8 : cx > 16 * 32;
        };
        // How far the centre is along the ramp from the end the bear came
        // in at, in pixels (0 at that end).
        auto along = [&](int cx) {
            const int from = c.going_up ? line.bx : line.tx;
            return moving_right ? cx - from : from - cx;
        };
        const int span = line.right - line.left;
        int tick = 0, ticks_on_line = 0, ticks_on_steps = 0;
        float highest_above_line = 0;
        while (!arrived() && tick < 600) {
            play_tick(h);
            ++tick;
            const int cx = player_centre_x();
            const float feet = player.y + static_cast<float>(player.height);
            const float on_line = ramp_line_y(line, static_cast<float>(cx));
            const int in = along(cx);
            if (in < 0 || in > span) continue;
            if (c.going_up && in >= 1) {
                // Past the bottom end: on the ramp, feet exactly on the line.
                ASSERT_EQ(player.ramp, 1) << "tick " << tick << " centre " << cx;
                EXPECT_FLOAT_EQ(feet, on_line) << "tick " << tick << " centre " << cx;
                EXPECT_TRUE(player.on_ground);
            }
            if (!c.going_up) {
                // Down: never on the line, never below it; the feet drop
                // from cell top to cell top of the fill under the ramp.
                EXPECT_EQ(player.ramp, -1) << "tick " << tick << " centre " << cx;
                EXPECT_LE(feet, on_line + 0.001f) << "below the line at tick " << tick;
                highest_above_line = std::max(highest_above_line, on_line - feet);
                if (player.on_ground) {
                    EXPECT_EQ((player_bottom() + 1) % 16, 0) << "feet on a cell top at tick " << tick;
                    ++ticks_on_steps;
                }
            }
            if (player.ramp == 1) ++ticks_on_line;
        }
        EXPECT_TRUE(arrived()) << "stuck at x " << player.x << " feet " << player_bottom();
        const float speed = c.run ? 3.0f : 2.0f;
        if (c.going_up) {
            // Most of the way is ridden on the line.
            EXPECT_GT(static_cast<float>(ticks_on_line), 0.8f * static_cast<float>(span) / speed);
        } else {
            // It touches down on the steps once or more; the arc off the
            // plateau stays within a cell and a half (walking) or two and a
            // half (running) above the line.
            EXPECT_GT(ticks_on_steps, 0);
            EXPECT_LE(highest_above_line, c.run ? 40.0f : 24.0f);
        }
        for (int i = 0; i < 20; ++i) play_tick(Held{});
        EXPECT_TRUE(player.on_ground);
        EXPECT_EQ(player.ramp, -1);
        EXPECT_EQ(player_bottom(), 16 * (c.going_up ? 8 : 12) - 1);
    }
}
