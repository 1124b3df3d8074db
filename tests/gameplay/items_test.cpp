// Items: what each kind gives, jewel counting into lives, the shine band and
// the pick-up icons.
#include <functional>

#include "shell/platform.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

class ItemTest : public GameplayTest {};

// The player's box covers (100, 100).
void stand_on_item_spot() { put_player(95, 80); }

// Each case resets the world and starts at 20 health, so one table covers all kinds with the same
// checks.
TEST_F(ItemTest, EachKindGivesItsEffectSoundAndPoints) {
    struct Case {
        int32_t kind;
        SAMPLE** sound;  // nullptr: no sound at the pick-up
        std::function<bool()> effect;
    };
    const Case cases[] = {
        {POWERUP_HEART, &pickup_heart_sample, [] { return player.health == 25.0f; }},
        {POWERUP_KEY, &pickup_key_sample, [] { return player.gold_keys == 1; }},
        {POWERUP_SILVER_KEY, &pickup_silver_key_sample, [] { return player.silver_keys == 1; }},
        {POWERUP_SMALL_JEWEL, nullptr, [] { return game.jewels_pending == 1; }},
        {POWERUP_MEDIUM_JEWEL, nullptr, [] { return game.jewels_pending == 5; }},
        {POWERUP_LARGE_JEWEL, nullptr, [] { return game.jewels_pending == 10; }},
        {POWERUP_GUN, &pickup_gun_sample, [] { return player.has_gun; }},
        {POWERUP_TURBO_JUMP, &pickup_turbo_sample, [] { return player.jump_speed == 6.75f; }},
        {POWERUP_RUNNING_SHOES, &pickup_shoes_sample,
         [] { return player.walk_speed == 3.5f && player.run_speed == 4.5f && player.acceleration == 0.225f; }},
        {POWERUP_ONE_UP, &one_up_sample, [] { return game.lives == 4; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(powerup_kind_name(c.kind));
        // The fixture resets only once per test, so each case resets again; the SoundSpy samples
        // stay in place.
        reset_world();
        // At 20 health a heart shows up as 25.
        player.health = 20.0f;
        PowerUp& item = place_item(c.kind, 100, 100);
        stand_on_item_spot();
        // Throws away any plays from the setup so only the pick-up's sounds are counted.
        plays_since_last_look();
        collect_items();
        EXPECT_FALSE(item.active);
        // Every kind is worth 100 points.
        EXPECT_EQ(game.score, 100);
        EXPECT_TRUE(c.effect());
        if (c.sound) {
            EXPECT_EQ(plays_since_last_look(), 1);
            EXPECT_EQ(last_sample(), *c.sound);
        } else {
            // Jewels are silent when picked up; their coin sound comes when count_jewels counts
            // them.
            EXPECT_EQ(plays_since_last_look(), 0);
        }
        ASSERT_EQ(pickup_popups.size(), 1u);
        EXPECT_EQ(pickup_popups[0].kind, c.kind);
        // The popup starts with 40 ticks at y 80, the player's top.
        EXPECT_EQ(pickup_popups[0].ticks, 40);
        EXPECT_FLOAT_EQ(pickup_popups[0].y, 80);
        // Gone for good: touching the spot again gives nothing.
        collect_items();
        EXPECT_EQ(game.score, 100);
    }
}

TEST_F(ItemTest, HeartAtFullHealthStillScoresAndTurboTwiceStaysASetting) {
    place_item(POWERUP_HEART, 100, 100);
    place_item(POWERUP_TURBO_JUMP, 100, 100);
    place_item(POWERUP_TURBO_JUMP, 100, 100);
    stand_on_item_spot();
    collect_items();
    // From reset, the heart leaves health at 30 and still scores.
    EXPECT_FLOAT_EQ(player.health, 30.0f);
    // The second turbo leaves jump_speed at 6.75: it is set, not added.
    EXPECT_FLOAT_EQ(player.jump_speed, 6.75f);
    // Three items at 100 points each.
    EXPECT_EQ(game.score, 300);
    EXPECT_EQ(pickup_popups.size(), 3u);
}

TEST_F(ItemTest, DiamondIsCountedAsAPileOfJewels) {
    PowerUp& diamond = place_item(POWERUP_DIAMOND, 100, 100);
    stand_on_item_spot();
    collect_items();
    EXPECT_FALSE(diamond.active);
    // A diamond adds 25 jewels to the pending count.
    EXPECT_EQ(game.jewels_pending, 25);
    EXPECT_EQ(game.score, 100);
    EXPECT_FALSE(items_left_on_current_map());
}

TEST_F(ItemTest, ItemsOfOtherMapsAndItemsOutOfReachStay) {
    // Same spot as the player but on map 2, so it is not collected.
    PowerUp& elsewhere = place_item(POWERUP_HEART, 100, 100, 2);
    // x 122 is one pixel further right than x 121 below; only the 121 heart is taken, so touching
    // edges count as a hit.
    PowerUp& far = place_item(POWERUP_HEART, 95 + 14 + 12 + 1, 100);   // box edge one pixel beyond the player
    PowerUp& touching = place_item(POWERUP_HEART, 95 + 14 + 12, 100);  // box edge on the player's edge
    stand_on_item_spot();
    collect_items();
    EXPECT_TRUE(elsewhere.active);
    EXPECT_TRUE(far.active);
    EXPECT_FALSE(touching.active);
}

TEST_F(ItemTest, LargeJewelIsCountedOneByOneWithACoinEach) {
    place_item(POWERUP_LARGE_JEWEL, 100, 100);
    stand_on_item_spot();
    collect_items();
    EXPECT_EQ(game.jewels_pending, 10);
    EXPECT_EQ(game.jewels, 0);
    // Tick of the previous counted jewel, used to check the spacing.
    int last_tick = 0;
    for (int tick = 1; tick <= 40; ++tick) {
        const int before = game.jewels;
        count_jewels();
        const int counted = game.jewels - before;
        // At most one jewel is counted per tick.
        ASSERT_LE(counted, 1);
        // Each counted jewel plays exactly one sound, and ticks that count nothing stay silent.
        EXPECT_EQ(plays_since_last_look(), counted);
        if (counted) {
            EXPECT_EQ(last_sample(), pickup_coin_sample);
            // From the third jewel on, jewels come exactly 4 ticks apart; the first two are not
            // held to that spacing.
            if (game.jewels > 2) {
                EXPECT_EQ(tick - last_tick, 4);
            }
            last_tick = tick;
        }
    }
    // All 10 are counted within the 40 ticks.
    EXPECT_EQ(game.jewels, 10);
    EXPECT_EQ(game.jewels_pending, 0);
    EXPECT_LE(last_tick, 40);
}

TEST_F(ItemTest, HundredthJewelGivesALife) {
    // 95 + 5 reaches 100, which wraps the count to 0 and gives a fourth life.
    game.jewels = 95;
    place_item(POWERUP_MEDIUM_JEWEL, 100, 100);
    stand_on_item_spot();
    collect_items();
    for (int i = 0; i < 40; ++i) count_jewels();
    EXPECT_EQ(game.lives, 4);
    EXPECT_EQ(game.jewels, 0);
    EXPECT_EQ(game.jewels_pending, 0);
    // The one-up sound plays after the coins, so it is the last one heard.
    EXPECT_EQ(last_sample(), one_up_sample);
}

TEST_F(ItemTest, PickupIconsStackAboveTheBearAndLeaveAfterSixtyTicks) {
    place_item(POWERUP_HEART, 100, 100);
    place_item(POWERUP_KEY, 100, 100);
    stand_on_item_spot();
    collect_items();
    ASSERT_EQ(pickup_popups.size(), 2u);

    BITMAP* saved_buffer = draw_buffer;
    // The real item images are kept to be put back after drawing.
    BITMAP* saved_heart = item_images[POWERUP_HEART];
    BITMAP* saved_key = item_images[POWERUP_KEY];
    draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_to_color(draw_buffer, 0);
    item_images[POWERUP_HEART] = create_bitmap_ex(16, 8, 8);
    item_images[POWERUP_KEY] = create_bitmap_ex(16, 8, 8);
    const int red = makecol_depth(16, 255, 0, 0), green = makecol_depth(16, 0, 255, 0);
    clear_to_color(item_images[POWERUP_HEART], red);
    clear_to_color(item_images[POWERUP_KEY], green);
    draw_pickup_popups();
    // Player centre x 102, top 80: icons at y 80 - 4 - 13 = 63, then 16 above.
    EXPECT_EQ(getpixel(draw_buffer, 102, 63), red);
    EXPECT_EQ(getpixel(draw_buffer, 102, 47), green);
    destroy_bitmap(item_images[POWERUP_HEART]);
    destroy_bitmap(item_images[POWERUP_KEY]);
    destroy_bitmap(draw_buffer);
    item_images[POWERUP_HEART] = saved_heart;
    item_images[POWERUP_KEY] = saved_key;
    draw_buffer = saved_buffer;

    // Both icons last through 60 updates.
    for (int i = 0; i < 60; ++i) update_pickup_popups();
    EXPECT_EQ(pickup_popups.size(), 2u);
    update_pickup_popups();  // the last one is below -20 now
    EXPECT_EQ(pickup_popups.size(), 1u);
}

// The small jewel's plain and shine images are replaced by solid colours so the drawn pixel shows
// which frame was used.
TEST_F(ItemTest, ShineBandLightsJewelsInThreeStepsAndWraps) {
    BITMAP* saved_buffer = draw_buffer;
    draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    BITMAP* saved_plain = item_images[POWERUP_SMALL_JEWEL];
    BITMAP* saved_frames[3];
    BITMAP* plain = create_bitmap_ex(16, 4, 4);
    clear_to_color(plain, makecol_depth(16, 10, 10, 10));
    item_images[POWERUP_SMALL_JEWEL] = plain;
    int frame_colour[3];
    for (int f = 0; f < 3; ++f) {
        saved_frames[f] = item_shine_images[POWERUP_SMALL_JEWEL][f];
        item_shine_images[POWERUP_SMALL_JEWEL][f] = create_bitmap_ex(16, 4, 4);
        frame_colour[f] = makecol_depth(16, 100 + 50 * f, 0, 0);
        clear_to_color(item_shine_images[POWERUP_SMALL_JEWEL][f], frame_colour[f]);
    }
    place_item(POWERUP_SMALL_JEWEL, 100 + 480, 100);  // beyond 1.5 screens: folded back to 100
    struct Case {
        float glint;
        int colour;
    };
    // With the item at screen x 100: glint 85 gives frame 0, 70 frame 1, 45 frame 2, and 101 or 30
    // give the plain image.
    const Case cases[] = {{85, frame_colour[0]},
                          {70, frame_colour[1]},
                          {45, frame_colour[2]},
                          {101, makecol_depth(16, 10, 10, 10)},
                          {30, makecol_depth(16, 10, 10, 10)}};
    // view_x 480 makes the folded item land at screen x 100, the pixel checked.
    view_x = 480;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glint);
        glint_x = c.glint;
        clear_to_color(draw_buffer, 0);
        draw_items();
        EXPECT_EQ(getpixel(draw_buffer, 100, 100), c.colour);
    }
    glint_x = 479;
    // One update from 479 lands on 2, so the glint wraps instead of running on.
    update_shine();
    EXPECT_FLOAT_EQ(glint_x, 2);
    // Every swapped image is freed and its original restored.
    for (int f = 0; f < 3; ++f) {
        destroy_bitmap(item_shine_images[POWERUP_SMALL_JEWEL][f]);
        item_shine_images[POWERUP_SMALL_JEWEL][f] = saved_frames[f];
    }
    destroy_bitmap(plain);
    item_images[POWERUP_SMALL_JEWEL] = saved_plain;
    destroy_bitmap(draw_buffer);
    draw_buffer = saved_buffer;
}

}  // namespace
