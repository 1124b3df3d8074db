// Which picture the bear shows, and how it is drawn.
#include "records/resources.h"
#include "tests/playfield/playfield_fixture.h"

namespace {

// Floor cells sit on row 20, so stand_on_row puts the bear's feet on pixel row 16 * 20 - 1 = 319.
constexpr int FLOOR_ROW = 20;

// The colour is packed for 16-bit depth, the same depth as the bitmaps below, so getpixel results
// compare equal.
int rgb(int r, int g, int b) { return makecol_depth(16, r, g, b); }

// A 100 x 25 map with code 11 across the whole floor row and the bear standing at x 100.
void floor_map() {
    start_blank_map(100, 25);
    fill_row(0, 99, FLOOR_ROW, 11);
    stand_on_row(100, FLOOR_ROW);
}

}  // namespace

TEST(PlayerAnimation, StandingShowsTheFirstWalkPictureWithTheCounterAtOne) {
    floor_map();
    // Five ticks with no button held.
    for (int i = 0; i < 5; ++i) play_tick(Held{});
    EXPECT_EQ(player_image, BearPicture::walk_a);
    EXPECT_EQ(player.anim_counter, 1);
}

TEST(PlayerAnimation, WalkCycleStepsEveryRatePlusOneTicks) {
    floor_map();
    player.walk_speed = 1.2f;  // stays under 1.5: rate 10, a picture lasts 11 ticks
    Held right;
    right.right = true;
    std::vector<std::pair<int, BearPicture>> changes;
    BearPicture last = player_image;
    // Each change is recorded with its tick, so the expected changes come 11 ticks apart: 12, 23,
    // 34, 45.
    for (int tick = 1; tick <= 50; ++tick) {
        play_tick(right);
        if (player_image != last) changes.push_back({tick, player_image});
        last = player_image;
    }
    // The changes are indexed below, so fewer than four would stop the test here.
    ASSERT_GE(changes.size(), 4u);
    EXPECT_EQ(changes[0], std::make_pair(12, BearPicture::walk_b));
    EXPECT_EQ(changes[1], std::make_pair(23, BearPicture::walk_c));
    EXPECT_EQ(changes[2], std::make_pair(34, BearPicture::walk_d));
    EXPECT_EQ(changes[3], std::make_pair(45, BearPicture::walk_a));
}

TEST(PlayerAnimation, InAirForTheWholeJumpThenTheWalkStartsOver) {
    floor_map();
    Held right;
    right.right = true;
    // Twenty ticks of walking first, so the jump starts mid-cycle.
    for (int i = 0; i < 20; ++i) play_tick(right);
    Held jump = right;
    jump.jump = true;
    play_tick(jump);
    int air_ticks = 0;
    // The 200-tick cap ends the loop if the bear never lands.
    while (!player.on_ground && air_ticks < 200) {
        EXPECT_EQ(player_image, BearPicture::in_air);
        play_tick(right);
        ++air_ticks;
    }
    EXPECT_EQ(player_image, BearPicture::in_air);  // the landing tick too
    play_tick(right);
    EXPECT_EQ(player_image, BearPicture::walk_a);

    Held duck_jump;
    duck_jump.jump = duck_jump.down = true;
    // Jump and down are held together for two ticks.
    play_tick(duck_jump);
    play_tick(duck_jump);
    EXPECT_FALSE(player.on_ground);
    EXPECT_EQ(player_image, BearPicture::duck);  // ducking wins over in the air
}

TEST(PlayerAnimation, ClimbPicturesAlternateOnlyWhileMoving) {
    start_blank_map(30, 25);
    fill_row(0, 29, FLOOR_ROW, 11);
    // The ladder fills column 8 from row 2 to row 19, and the bear's x of 128 is that column's
    // left edge.
    fill_column(8, 2, FLOOR_ROW - 1, CODE_LADDER);
    stand_on_row(16 * 8, FLOOR_ROW);
    Held up;
    up.up = true;
    std::vector<int> change_ticks;
    BearPicture last = BearPicture::walk_a;
    for (int tick = 1; tick <= 40; ++tick) {
        play_tick(up);
        // The first tick is skipped, so the change from the starting walk_a value is not counted.
        if (player_image != last && tick > 1) change_ticks.push_back(tick);
        last = player_image;
    }
    ASSERT_GE(change_ticks.size(), 2u);
    EXPECT_EQ(change_ticks[1] - change_ticks[0], 11);
    const BearPicture held = player_image;
    // With no button held the climb stops and the picture stays as it was.
    for (int tick = 0; tick < 30; ++tick) play_tick(Held{});
    EXPECT_EQ(player_image, held);
}

TEST(PlayerDrawing, BlinksWhileHurtAndMirrorsWithTheGun) {
    BITMAP* target = create_bitmap_ex(16, 320, 240);
    BITMAP* bear = create_bitmap_ex(16, 22, 37);
    BITMAP* gun = create_bitmap_ex(16, 10, 5);
    clear_to_color(bear, rgb(200, 100, 0));
    putpixel(bear, 0, 14, rgb(0, 0, 200));  // marks the picture's left edge
    clear_to_color(gun, rgb(0, 200, 0));
    // These globals are swapped for the test bitmaps and put back before the bitmaps are
    // destroyed.
    BITMAP* saved_buffer = draw_buffer;
    BITMAP* saved_walk = player_walk1_image;
    BITMAP* saved_gun = holding_gun_image;
    draw_buffer = target;
    player_walk1_image = bear;
    holding_gun_image = gun;

    start_blank_map(20, 15);
    camera.x = 10.7f;
    camera.y = 20.2f;
    player.x = 60.5f;
    player.y = 80.9f;
    // Each position is truncated before the camera is taken off: 60.5 becomes 60 and 10.7 becomes
    // 10, so sx = 50 and sy = 60.
    const int sx = 60 - 10, sy = 80 - 20;
    // The background colour differs from every colour drawn here.
    const int bg = rgb(1, 1, 1);

    struct Case {
        int hurt_timer;
        bool shown;
    };
    const Case blink[] = {{0, true},   {69, false}, {68, true},  {67, true}, {66, true},
                          {65, false}, {64, false}, {63, false}, {1, true}};
    for (const Case& c : blink) {
        player.hurt_timer = c.hurt_timer;
        clear_to_color(target, bg);
        draw_player();
        // The sample point sits 5 pixels into the bear picture, which is drawn from sx - 4.
        EXPECT_EQ(getpixel(target, sx - 4 + 5, sy + 5) != bg, c.shown) << "hurt timer " << c.hurt_timer;
    }

    player.hurt_timer = 0;
    player.has_gun = true;
    clear_to_color(target, bg);
    draw_player();
    EXPECT_EQ(getpixel(target, sx - 4, sy + 14), rgb(0, 0, 200));
    // The gun covers sx - 3 to sx + 6 over the bear, so sx + 7 shows bear colour again.
    EXPECT_EQ(getpixel(target, sx - 3, sy + 14), rgb(0, 200, 0));  // gun 1 pixel right of the bear
    EXPECT_EQ(getpixel(target, sx - 3 + 10, sy + 14), rgb(200, 100, 0));

    player.facing_right = false;
    clear_to_color(target, bg);
    draw_player();
    // Facing left, the marker at column 0 of the 22-wide picture moves to column 21.
    EXPECT_EQ(getpixel(target, sx - 4 + 21, sy + 14), rgb(0, 0, 200));  // mirrored
    EXPECT_EQ(getpixel(target, sx - 11, sy + 14), rgb(0, 200, 0));      // gun 7 pixels left of the bear
    EXPECT_EQ(getpixel(target, sx - 12, sy + 14), bg);

    clear_to_color(target, bg);
    // draw_player_debug reads view_x and view_y, so they are set to match the camera.
    view_x = camera.x;
    view_y = camera.y;
    draw_player_debug();
    EXPECT_EQ(getpixel(target, sx, sy), rgb(125, 255, 255));     // box corner
    EXPECT_EQ(getpixel(target, sx + 7, sy), rgb(25, 148, 148));  // top marker
    // The marker x is int(60.5 + 14) - 10 = 64, which is sx + 14.
    EXPECT_EQ(getpixel(target, static_cast<int>(60.5f + 14) - 10, sy + 18), rgb(25, 148, 148));

    // The globals are restored before destroy_bitmap, so none of them is left pointing at a freed
    // bitmap.
    draw_buffer = saved_buffer;
    player_walk1_image = saved_walk;
    holding_gun_image = saved_gun;
    destroy_bitmap(target);
    destroy_bitmap(bear);
    destroy_bitmap(gun);
}
