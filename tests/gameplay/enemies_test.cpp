// Enemy bears: landing, walking, ledges by kind, walls, map edges, levers,
// frozen bears of other maps, falling out of the map, blinking and mirroring.
#include "shell/platform.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

// FLOOR_Y is a float so the bears' float positions can be compared with it directly in
// EXPECT_FLOAT_EQ.
constexpr int FLOOR_ROW = 10;  // floor top at y = 160
constexpr float FLOOR_Y = 160;

// A bitmap of one colour, and the image globals swapped for the test.
BITMAP* solid_bitmap(int w, int h, int colour) {
    // The bitmap is 16-bit so the makecol_depth(16, ...) colours that callers pass land unchanged.
    BITMAP* b = create_bitmap_ex(16, w, h);
    clear_to_color(b, colour);
    return b;
}

// Swaps the seven bear image globals for solid 12 by 35 bitmaps for this object's lifetime and
// puts the real ones back when it is destroyed. Each slot gets its own red level, 10 + 30 * i (10,
// 40, ... 190), so every picture is a distinct pointer: a test can tell the jump picture from a
// walking one by identity.
struct BearImages {
    BITMAP** slots[7] = {&yellow_bear1_image, &yellow_bear2_image, &brown_bear1_image,   &brown_bear2_image,
                         &blue_bear1_image,   &blue_bear2_image,   &blue_bear_jump_image};
    BITMAP* saved[7];
    BearImages() {
        for (int i = 0; i < 7; ++i) {
            // The original is saved before the slot is overwritten, so the destructor has
            // something to restore.
            saved[i] = *slots[i];
            *slots[i] = solid_bitmap(12, 35, makecol_depth(16, 10 + 30 * i, 0, 0));
        }
    }
    // Only the bitmaps made in the constructor are freed, and each is freed before its slot gets
    // the original back, so the real images are never destroyed.
    ~BearImages() {
        for (int i = 0; i < 7; ++i) {
            destroy_bitmap(*slots[i]);
            *slots[i] = saved[i];
        }
    }
};

// A bear standing on the floor at x, walking left unless told otherwise.
Enemy& standing_bear(int32_t kind, int x, bool facing_right = false) {
    // The top is placed at 160 - height - 1, so for any kind y + height = 159: one pixel above the
    // floor top, the same resting height a falling bear reaches in the first test.
    const EnemyKindSettings* s = enemy_kind_settings(kind);
    Enemy& e = place_bear(kind, x, static_cast<int>(FLOOR_Y) - s->height - 1);
    e.body.facing_right = facing_right;
    // Marked as grounded so the first update walks the bear instead of starting a fall.
    e.body.on_ground = true;
    return e;
}

// Goes through update_enemies, the whole-list update, which the frozen-map test relies on to leave
// bears of other maps alone.
void run_bears(int ticks) {
    for (int i = 0; i < ticks; ++i) update_enemies();
}

class EnemyTest : public GameplayTest {};

TEST_F(EnemyTest, BearDroppedAboveFloorLandsFeetOnePixelAboveItThenWalksLeft) {
    fill_row(FLOOR_ROW, 0, 39);
    // Top at 160 - 16 - 28 = 116, so the bear starts in the air above the floor and has to fall.
    Enemy& bear = place_bear(ENEMY_YELLOW_BEAR, 100, 160 - 16 - 28);
    // Capped at 200 ticks so a bear that never lands fails the ASSERT instead of looping forever.
    for (int i = 0; i < 200 && !bear.body.on_ground; ++i) update_enemy(bear.body);
    ASSERT_TRUE(bear.body.on_ground);
    // Landing leaves the feet one pixel above the floor top with the fall speed zeroed.
    EXPECT_FLOAT_EQ(bear.body.y + bear.body.height, FLOOR_Y - 1);
    EXPECT_FLOAT_EQ(bear.body.vy, 0);
    const float x = bear.body.x;
    // One more tick starts the walk: facing left by default at 0.5 per tick, so x drops by exactly
    // 0.5 while the feet stay at 159.
    update_enemy(bear.body);
    EXPECT_FLOAT_EQ(bear.body.vx, -0.5f);
    EXPECT_FLOAT_EQ(bear.body.x, x - 0.5f);
    EXPECT_FLOAT_EQ(bear.body.y + bear.body.height, FLOOR_Y - 1);
}

TEST_F(EnemyTest, EachKindHandlesTheLedgeInItsOwnWay) {
    BearImages images;
    // Floor from cell 5 on; a lower floor under everything catches jumpers.
    fill_row(FLOOR_ROW, 5, 39);
    // Row 16 has its top at 16 * 16 = 256, so the jumper's feet rest at 255, which is what the
    // last check expects.
    fill_row(16, 0, 39);
    struct Case {
        int32_t kind;
        bool turns;
        bool jumps;
        bool falls;
    };
    // One row per kind: yellow turns back at the ledge, blue jumps off, red walks over the edge.
    const Case cases[] = {
        {ENEMY_YELLOW_BEAR, true, false, false},
        {ENEMY_BLUE_BEAR, false, true, false},
        {ENEMY_RED_BEAR, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(enemy_kind_name(c.kind));
        // Clearing the list keeps each case's bear at index 0 with no bear from an earlier case in
        // the way.
        level.enemies.clear();
        // Cell 5 starts at x 80, so x 84 puts the bear just inside the floor's left end, walking
        // left towards the ledge.
        Enemy& bear = standing_bear(c.kind, 84);
        // The walking picture is kept before the ledge so the jumper's picture after landing can
        // be compared with it.
        BITMAP* walking = bear.body.image;
        bool turned = false, jumped = false, fell = false;
        // Stops at the first of the three reactions; 40 ticks at 0.5 per tick is 20 pixels, enough
        // to reach the ledge from x 84.
        for (int i = 0; i < 40 && !turned && !jumped && !fell; ++i) {
            update_enemy(bear.body);
            turned = bear.body.facing_right;
            jumped = bear.body.vy < 0;
            // Feet below y 160, the floor top, mean the bear has gone over the edge.
            fell = bear.body.y + bear.body.height > FLOOR_Y;
        }
        EXPECT_EQ(turned, c.turns);
        EXPECT_EQ(jumped, c.jumps);
        EXPECT_EQ(fell, c.falls);
        // The leading foot decides, not the centre: the bear acts while most
        // of its body is still over the floor.
        if (!c.falls) {
            // A centre still right of 78 means the bear reacted while its centre was at most 2
            // pixels past the ledge edge at x 80.
            EXPECT_GT(bear.body.x + bear.body.width / 2, 80 - 2);
        }
        // Only the blue bear shows the jump picture; BearImages made it a distinct bitmap, so no
        // walking picture can match it by accident.
        EXPECT_EQ(bear.body.image == blue_bear_jump_image, c.jumps);
        if (c.jumps) {
            // The boost carries it off the ledge; it lands on the lower floor
            // with its walking picture back.
            EXPECT_FLOAT_EQ(bear.body.vx, -1.0f - 2.0f);
            // Up to 300 ticks for the arc down to the lower floor.
            for (int i = 0; i < 300 && !bear.body.on_ground; ++i) update_enemy(bear.body);
            EXPECT_TRUE(bear.body.on_ground);
            EXPECT_EQ(bear.body.image, walking);
            // The lower floor's top is at 256, so the feet end at 255.
            EXPECT_FLOAT_EQ(bear.body.y + bear.body.height, 16 * 16 - 1);
        }
    }
}

TEST_F(EnemyTest, WallStopsTheBearForOneTickAndTurnsIt) {
    fill_row(FLOOR_ROW, 0, 39);
    fill_column(3, 0, FLOOR_ROW - 1);  // wall cell 3 spans x 48..63
    // Starting at x 70 and walking left, the bear has 5 pixels to go before it stops at 65, 10
    // ticks at 0.5 per tick.
    Enemy& bear = standing_bear(ENEMY_YELLOW_BEAR, 70);
    bool stopped = false;
    for (int i = 0; i < 40 && !stopped; ++i) {
        update_enemy(bear.body);
        // The tick on which vx reads 0 is the tick the wall stopped it.
        stopped = bear.body.vx == 0;
    }
    ASSERT_TRUE(stopped);
    EXPECT_FLOAT_EQ(bear.body.x, 65);  // one pixel clear of the wall
    // The turn happens in the same tick as the stop.
    EXPECT_TRUE(bear.body.facing_right);
    update_enemy(bear.body);
    // The next tick walks it away from the wall at +0.5.
    EXPECT_FLOAT_EQ(bear.body.vx, 0.5f);
}

TEST_F(EnemyTest, RightWallStopsTheBearBesideItAndTurnsItBack) {
    fill_row(FLOOR_ROW, 0, 39);
    fill_column(10, 0, FLOOR_ROW - 1);  // wall cell 10 spans x 160..175
    // Starts at x 120 facing right; 80 ticks give up to 40 pixels of travel.
    Enemy& bear = standing_bear(ENEMY_YELLOW_BEAR, 120, true);
    bool stopped = false;
    for (int i = 0; i < 80 && !stopped; ++i) {
        update_enemy(bear.body);
        stopped = bear.body.vx == 0;
    }
    ASSERT_TRUE(stopped);
    // The wall's first pixel is 160, so the bear's last pixel stops at 159.
    EXPECT_EQ(enemy_right(bear.body), 159);  // flush with the wall, not inside it
    EXPECT_FALSE(bear.body.facing_right);
    update_enemy(bear.body);
    EXPECT_FLOAT_EQ(bear.body.vx, -0.5f);
    for (int i = 0; i < 40; ++i) update_enemy(bear.body);
    // 41 ticks at 0.5 per tick take the right edge about 20 pixels back from 159, below 150.
    EXPECT_LT(enemy_right(bear.body), 150);  // walked away from the wall
}

TEST_F(EnemyTest, MapEdgesHoldTheBearInsideAndTurnIt) {
    fill_row(FLOOR_ROW, 0, 39);
    // At x 2 facing left, the left bear reaches x 0 within the 20 ticks.
    Enemy& left = standing_bear(ENEMY_RED_BEAR, 2);
    // At x 620 facing right, the right bear reaches the map's right edge within the 20 ticks.
    Enemy& right_bear = standing_bear(ENEMY_RED_BEAR, 620, true);
    (void)left;
    (void)right_bear;
    bool left_hit = false, right_hit = false;
    for (int i = 0; i < 20; ++i) {
        update_enemies();
        // Re-read through level.enemies on each tick because update_enemies works on the list.
        EnemyBody& l = level.enemies[0].body;
        EnemyBody& r = level.enemies[1].body;
        // The left edge holds x at exactly 0 and turns the bear in the same tick.
        if (!left_hit && l.x == 0) {
            left_hit = true;
            EXPECT_TRUE(l.facing_right);
        }
        // x > 600 ties the zero-speed check to the bear pressed against the right edge.
        if (!right_hit && r.vx == 0 && r.x > 600) {
            right_hit = true;
            // 40 cells of 16 pixels make 640, so the last pixel inside the map is 639.
            EXPECT_EQ(enemy_right(r), 16 * 40 - 1);
            EXPECT_FALSE(r.facing_right);
        }
    }
    EXPECT_TRUE(left_hit);
    EXPECT_TRUE(right_hit);
}

TEST_F(EnemyTest, BearTogglesEachLeverOnceAsItWalksOverThem) {
    // Lever 3 is at index 0 and lever 4 at index 1, which is how the loop reads them.
    level.switches = {{3, false}, {4, false}};
    fill_row(FLOOR_ROW, 0, 39);
    // Lever 3 covers two floor cells, x 160 to 191, so crossing both of them must still toggle it
    // only once.
    set_cell(10, FLOOR_ROW, LEVER_BASE + 3);
    set_cell(11, FLOOR_ROW, LEVER_BASE + 3);
    // Cell 9 covers x 144 to 159 and adjoins cell 10, so the bear steps from lever 3 straight onto
    // lever 4.
    set_cell(9, FLOOR_ROW, LEVER_BASE + 4);  // straight from lever 3 onto lever 4
    // From x 220 walking left, the bear passes over cells 11, 10 and 9 in turn.
    Enemy& bear = standing_bear(ENEMY_RED_BEAR, 220);
    int toggles3 = 0, toggles4 = 0;
    bool was3 = false, was4 = false;
    for (int i = 0; i < 120; ++i) {
        update_enemy(bear.body);
        // Counts changes of the on state, so a double toggle would show as 2 even though the lever
        // ends where it started.
        if (level.switches[0].on != was3) ++toggles3, was3 = level.switches[0].on;
        if (level.switches[1].on != was4) ++toggles4, was4 = level.switches[1].on;
    }
    EXPECT_LT(bear.body.x, 16 * 9 - 20);  // walked past all three
    EXPECT_EQ(toggles3, 1);
    EXPECT_EQ(toggles4, 1);
    // Once past all the levers, last_switch reads -1 again.
    EXPECT_EQ(bear.body.last_switch, -1);
    // Counted from the fixture's setup; at least one sound per toggle.
    EXPECT_GE(plays_since_last_look(), 2);  // a pop for each toggle
}

TEST_F(EnemyTest, BearsOfOtherMapsAreFrozenUntilThePlayerComes) {
    fill_row(FLOOR_ROW, 0, 39);
    Enemy& here = standing_bear(ENEMY_RED_BEAR, 300);
    // Both bears start at x 300; the second is moved to map 2 after placing.
    Enemy& there = standing_bear(ENEMY_RED_BEAR, 300);
    there.spawn.map = 2;
    run_bears(10);
    // The bear on the current map moved left; the one on map 2 stayed exactly where it was.
    EXPECT_LT(level.enemies[0].body.x, 300);
    EXPECT_FLOAT_EQ(level.enemies[1].body.x, 300);
    // Making map 2 current lets the second bear walk.
    level.current_map = 2;
    run_bears(10);
    EXPECT_LT(level.enemies[1].body.x, 300);
    (void)here;
}

TEST_F(EnemyTest, BearBelowTheMapDiesWithoutPoints) {
    // The map is 20 cells of 16, or 320 pixels, high, so a top at 321 lies below the map.
    Enemy& bear = place_bear(ENEMY_YELLOW_BEAR, 100, 16 * 20 + 1);
    // The same spot on map 2 shows that only bears of the current map are removed.
    Enemy& other_map = place_bear(ENEMY_YELLOW_BEAR, 100, 16 * 20 + 1, 2);
    (void)bear;
    (void)other_map;
    // A nonzero score makes any points awarded for the fall visible.
    game.score = 7;
    kill_fallen_enemies();
    EXPECT_FALSE(enemy_alive(level.enemies[0]));
    EXPECT_TRUE(enemy_alive(level.enemies[1]));
    // place_bear counted both bears as alive; only one of them was removed.
    EXPECT_EQ(game.enemies_alive, 1);
    EXPECT_EQ(game.score, 7);
    // No splat mark or count popup is made for a fall.
    EXPECT_TRUE(splat_marks.empty());
    EXPECT_TRUE(count_popups.empty());
    // Exactly one sound is played for the fall.
    EXPECT_EQ(plays_since_last_look(), 1);
}

TEST_F(EnemyTest, WalkingPicturesAlternateAndTheJumpPictureStaysUntilLanding) {
    BearImages images;
    fill_row(FLOOR_ROW, 0, 39);
    Enemy& bear = standing_bear(ENEMY_YELLOW_BEAR, 300);
    // Zeroing the counter makes the first picture change fall on a known tick.
    bear.body.anim_counter = 0;
    int changes = 0;
    BITMAP* last = bear.body.image;
    // 77 ticks: a first change at tick 20 and then one every 19 ticks puts the fourth change on
    // the last tick.
    for (int i = 0; i < 20 + 19 * 3; ++i) {
        update_enemies();
        if (level.enemies[0].body.image != last) ++changes, last = level.enemies[0].body.image;
    }
    EXPECT_EQ(changes, 4);  // after anim_delay + 2 ticks, then every anim_delay + 1
    // The jump picture with a counter far past any delay: animate_enemy leaves it in place.
    level.enemies[0].body.image = blue_bear_jump_image;
    level.enemies[0].body.anim_counter = 100;
    animate_enemy(level.enemies[0].body);
    EXPECT_EQ(level.enemies[0].body.image, blue_bear_jump_image);
}

TEST_F(EnemyTest, HurtBearBlinksAndLeftFacingBearIsMirrored) {
    BITMAP* saved_buffer = draw_buffer;
    // draw_enemies draws into draw_buffer, so it is swapped for an offscreen bitmap here and put
    // back at the end.
    draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    BITMAP* look = create_bitmap_ex(16, 12, 24);
    const int red = makecol_depth(16, 255, 0, 0), blue = makecol_depth(16, 0, 0, 255);
    // Left half red and right half blue, so the colour at one screen pixel shows whether the image
    // was flipped.
    rectfill(look, 0, 0, 5, 23, red);
    rectfill(look, 6, 0, 11, 23, blue);
    Enemy& bear = place_bear(ENEMY_RED_BEAR, 50, 50);
    bear.body.image = look;
    struct Case {
        int hurt_timer;
        bool visible;
    };
    // Visible at timers 0, 6 and 8, hidden at 9, 11 and 47, visible again at 50; only these values
    // are checked.
    const Case cases[] = {{0, true}, {6, true}, {8, true}, {9, false}, {11, false}, {47, false}, {50, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hurt_timer);
        clear_to_color(draw_buffer, 0);
        level.enemies[0].body.hurt_timer = c.hurt_timer;
        draw_enemies();
        // Pixel (51, 60) is inside the image placed at (50, 50); any nonzero colour counts as
        // drawn.
        EXPECT_EQ(getpixel(draw_buffer, 51, 60) != 0, c.visible);
    }
    level.enemies[0].body.hurt_timer = 0;
    clear_to_color(draw_buffer, 0);
    draw_enemies();  // facing left: mirrored
    // Screen column 51 is image column 1, which is red when unflipped, so blue there means the
    // image was mirrored.
    EXPECT_EQ(getpixel(draw_buffer, 51, 60), blue);
    level.enemies[0].body.facing_right = true;
    clear_to_color(draw_buffer, 0);
    draw_enemies();
    // Facing right, the image is drawn unflipped and column 1 shows red.
    EXPECT_EQ(getpixel(draw_buffer, 51, 60), red);
    // Debug boxes come on with the overlay.
    game.debug_mode = true;
    clear_to_color(draw_buffer, 0);
    draw_enemies();
    // x 62 is one pixel right of the 12-pixel image, where the debug colour appears.
    EXPECT_EQ(getpixel(draw_buffer, 50 + 12, 55), makecol_depth(16, 125, 255, 255));
    // The test's bitmaps are freed and draw_buffer restored so later tests draw to the real
    // buffer.
    destroy_bitmap(look);
    destroy_bitmap(draw_buffer);
    draw_buffer = saved_buffer;
}

}  // namespace
