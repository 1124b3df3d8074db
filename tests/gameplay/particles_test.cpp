// Bullets, block breaking, shards, sparkles, blood, the key orbit, the door
// reveal and the effect test keys.
#include <cmath>

#include "shell/platform.h"
#include "shell/script.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

class ParticleTest : public GameplayTest {};

constexpr int FLOOR_ROW = 10;  // floor top at y = 160

TEST_F(ParticleTest, BulletArcsBouncesOnTheFloorAndRollsOut) {
    fill_row(FLOOR_ROW, 0, 39);
    // Puts the player's top at y 122, 38 pixels above the floor top.
    put_player(40, 160 - 37 - 1);
    player.facing_right = true;
    // Aim 0, facing right: the bullet starts at x 47 with vx 4 and vy -1.75.
    fire_bullet(0);
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_FLOAT_EQ(bullets[0].x, 47);
    EXPECT_FLOAT_EQ(bullets[0].vx, 4.0f);
    EXPECT_FLOAT_EQ(bullets[0].vy, -1.75f);
    bool rose = false, bounced = false;
    int bounce_sounds = 0;
    float last_vy = 0;
    for (int i = 0; i < 400 && !bullets.empty(); ++i) {
        update_bullets();
        if (bullets.empty()) break;
        const Bullet& b = bullets[0];
        // Rising on the first tick shows the launch speed is upward.
        if (b.vy < 0 && i == 0) rose = true;
        if (last_vy > 1 && b.vy < 0) {
            if (!bounced) {
                // The first bounce is checked against 0.8 times the previous tick's downward speed
                // plus 0.15, within 0.2.
                EXPECT_NEAR(b.vy, -0.8f * (last_vy + 0.15f), 0.2f);
            }
            bounced = true;
        }
        EXPECT_LE(b.y, 160);  // never sinks into the floor
        bounce_sounds += plays_since_last_look();
        last_vy = b.vy;
        // The view follows the bullet, because a bullet more than 64 pixels off-screen is removed
        // (see the next test).
        view_x = b.x - 160;  // keep it on the screen
    }
    EXPECT_TRUE(rose);
    EXPECT_TRUE(bounced);
    EXPECT_GE(bounce_sounds, 1);
    // The loop ended because the bullet was gone, not because the 400 ticks ran out.
    EXPECT_TRUE(bullets.empty());  // rolled to a stop
}

TEST_F(ParticleTest, BulletAimAndThePlayersSpeed) {
    struct Case {
        bool facing_right;
        float player_vx, aim, vx, vy;
    };
    // vx is 4 in the facing direction plus the player's vx, so 4 + 1.5 = 5.5; vy is -1.75 + aim,
    // so aim -2 gives -3.75 and aim 2 gives 0.25.
    const Case cases[] = {{true, 0, 0, 4, -1.75f}, {false, 0, -2, -4, -3.75f}, {true, 1.5f, 2, 5.5f, 0.25f}};
    for (const Case& c : cases) {
        // Cleared so bullets[0] is this case's shot.
        bullets.clear();
        player.facing_right = c.facing_right;
        player.vx = c.player_vx;
        fire_bullet(c.aim);
        EXPECT_FLOAT_EQ(bullets[0].vx, c.vx);
        EXPECT_FLOAT_EQ(bullets[0].vy, c.vy);
    }
}

TEST_F(ParticleTest, BulletLeavingTheScreenByMoreThan64PixelsIsGone) {
    // 60 pixels past the right edge moving at 3: after one tick it is 63 past and kept; after two
    // it is 66 past and removed.
    bullets.push_back({SCREEN_WIDTH + 60, 100, 3.0f, -0.15f, true});
    update_bullets();
    EXPECT_EQ(bullets.size(), 1u);
    update_bullets();
    update_bullets();
    EXPECT_TRUE(bullets.empty());
}

TEST_F(ParticleTest, BulletBreaksADestructibleBlockIntoThreeShards) {
    set_cell(8, 6, CODE_DESTRUCTIBLE);  // pixels 128..143 x 96..111
    // At x 122 moving 4 per tick, the bullet reaches the block at x 128 within the three ticks.
    bullets.push_back({122, 100, 4.0f, 0.0f, true});
    for (int i = 0; i < 3 && shards.empty(); ++i) {
        update_bullets();
        // Blocks are broken in break_blocks, so it runs after every bullet step.
        break_blocks();
    }
    EXPECT_EQ(current_map.cells[8][6].boundary, CODE_NONE);
    ASSERT_EQ(shards.size(), 3u);
    for (int k = 0; k < 3; ++k) {
        // The three shards have kinds 1, 2 and 3 in order, and each falls faster than the one
        // before.
        EXPECT_EQ(shards[k].kind, k + 1);
        EXPECT_TRUE(shards[k].active);
    }
    EXPECT_LT(shards[0].vy, shards[1].vy);
    EXPECT_LT(shards[1].vy, shards[2].vy);
    // Shard lifetimes fall within 30 to 69 ticks.
    EXPECT_GE(shards[0].ticks, 30);
    EXPECT_LT(shards[0].ticks, 70);
    // The bullet that broke the block is gone after the next update.
    update_bullets();
    EXPECT_TRUE(bullets.empty());
}

TEST_F(ParticleTest, BulletFlyingOverADestructibleFloorDoesNotBounceOnIt) {
    fill_row(FLOOR_ROW, 0, 39, CODE_DESTRUCTIBLE);
    // At x 100, in cell 6 (96 to 111), falling 2 per tick from 157, three pixels above the
    // destructible floor.
    bullets.push_back({100, 157, 0.5f, 2.0f, true});
    for (int i = 0; i < 3 && shards.empty(); ++i) {
        update_bullets();
        ASSERT_FALSE(bullets.empty());
        EXPECT_GT(bullets[0].vy, 0);  // goes on down into the block
        break_blocks();
    }
    EXPECT_EQ(current_map.cells[6][FLOOR_ROW].boundary, CODE_NONE);
    // Only the cell under the bullet breaks; cell 5 next to it stays.
    EXPECT_EQ(current_map.cells[5][FLOOR_ROW].boundary, CODE_DESTRUCTIBLE);
}

TEST_F(ParticleTest, ShardsClatterOnlyWhenTheyLandFast) {
    fill_row(FLOOR_ROW, 0, 39);
    struct Case {
        float vy;
        bool sound;
    };
    const Case cases[] = {{0.05f, false}, {3.0f, true}};
    for (const Case& c : cases) {
        shards.clear();
        plays_since_last_look();
        // The shard sits at 158.5, just above the floor top, so one update lands it at the given
        // speed.
        shards.push_back({100, 158.5f, 0, c.vy, 50, true, 1});
        update_shards();
        // A landing at 0.05 is silent; a landing at 3.0 clatters.
        EXPECT_EQ(plays_since_last_look() > 0, c.sound) << c.vy;
        EXPECT_LE(shards[0].y, 160);
    }
    shards.clear();
    // A shard with 2 ticks left is gone after three updates.
    shards.push_back({100, 100, 0, 0, 2, true, 2});
    for (int i = 0; i < 3; ++i) update_shards();
    EXPECT_TRUE(shards.empty());
}

TEST_F(ParticleTest, KeyOrbitTurnsOnceIn52TicksThenBurstsIntoSparkles) {
    start_key_orbit(100, 100, POWERUP_KEY);
    // The world stays frozen while the orbit runs.
    EXPECT_TRUE(world_frozen());
    int ticks = 0;
    while (!key_orbits.empty() && ticks < 100) {
        update_key_orbits();
        ++ticks;
        if (ticks == 13) {  // a quarter turn: on the right of the centre
            // The centre is (100, 100); after 13 of 52 ticks the key is about 40 pixels to the
            // right.
            EXPECT_NEAR(key_orbits[0].x, 140, 3);
            EXPECT_NEAR(key_orbits[0].y, 100, 6);
        }
    }
    EXPECT_EQ(ticks, 52);
    EXPECT_FALSE(world_frozen());
    // The burst gives 70 sparkles.
    EXPECT_EQ(sparkles.size(), 70u);
    EXPECT_EQ(last_sample(), use_key_sample);
}

TEST_F(ParticleTest, DoorRevealGlidesToTheDoorHoldsAndASecondOneCancelsTheFirst) {
    place_door(1, DOOR_UNLOCKED_SECRET);
    build_door_markers();
    // The marker is forced to locked so the unlocking at arrival can be seen.
    door_markers[0].type = DOOR_LOCKED_SECRET;
    start_door_reveal(0, 0, 300, 150);
    // A second reveal replaces the first, leaving one reveal that targets (200, 100).
    start_door_reveal(10, 10, 200, 100);
    ASSERT_EQ(door_reveals.size(), 1u);
    EXPECT_FLOAT_EQ(door_reveals[0].to_x, 200);
    float x = 0, y = 0;
    ASSERT_TRUE(door_reveal_point(x, y));
    // The point starts at the new reveal's start, x 10.
    EXPECT_FLOAT_EQ(x, 10);
    int ticks = 0;
    bool arrived_seen = false;
    while (door_reveal_active() && ticks < 400) {
        update_door_reveals();
        ++ticks;
        if (door_reveals[0].arrived && !arrived_seen) {
            arrived_seen = true;
            // Arrival comes on tick 151, unlocks the marker and plays the key sound.
            EXPECT_EQ(ticks, 151);
            EXPECT_EQ(door_markers[0].type, DOOR_UNLOCKED_SECRET);
            EXPECT_EQ(last_sample(), use_key_sample);
            ASSERT_TRUE(door_reveal_point(x, y));
            EXPECT_FLOAT_EQ(x, 200);
            EXPECT_FLOAT_EQ(y, 100);
        }
    }
    // The reveal holds 51 ticks after arriving, then ends and unfreezes the world.
    EXPECT_EQ(ticks, 151 + 51);
    EXPECT_FALSE(world_frozen());
    EXPECT_GT(sparkles.size(), 100u);  // the trail and the burst
}

TEST_F(ParticleTest, SparklesFallBounceAndDie) {
    fill_row(FLOOR_ROW, 0, 39);
    // Falling at 2 from y 150 towards the floor top at 160, with 30 ticks to live.
    sparkles.push_back({100, 150, 0, 2.0f, 30, true, nullptr});
    bool bounced = false;
    for (int i = 0; i < 31; ++i) {
        update_sparkles();
        if (sparkles.empty()) break;
        if (sparkles[0].vy < 0) bounced = true;
        // The sparkle never passes below y 160.
        EXPECT_LT(sparkles[0].y, 161);
    }
    EXPECT_TRUE(bounced);
    EXPECT_TRUE(sparkles.empty());

    // The checks expect 10 sparkles with x in 40 to 60 and lifetimes of 20 to 50 ticks.
    spawn_sparkles(50, 60, 0, 0, 20, 3, 10, 20, 50);
    ASSERT_EQ(sparkles.size(), 10u);
    for (const Sparkle& s : sparkles) {
        EXPECT_GE(s.x, 40);
        EXPECT_LE(s.x, 60);
        EXPECT_GE(s.ticks, 20);
        EXPECT_LE(s.ticks, 50);
    }
}

TEST_F(ParticleTest, BloodSplashesFliesLiesAsAPuddleAndFades) {
    fill_row(FLOOR_ROW, 0, 39);
    // Fractional positions are cut down to whole pixels, 320 and 140.
    spawn_blood(8, 320.7f, 140.2f);
    ASSERT_EQ(blood_drops.size(), 8u);
    for (const BloodDrop& d : blood_drops) {
        EXPECT_FLOAT_EQ(d.x, 320);
        EXPECT_FLOAT_EQ(d.y, 140);
        EXPECT_GE(d.vy, -4.0f);
        EXPECT_LE(d.vy, -0.01f);
        EXPECT_GE(d.vx, -2.5f);
        EXPECT_LE(d.vx, 2.49f);
        EXPECT_EQ(d.ticks, 500);
    }
    for (int i = 0; i < 200; ++i) update_blood();
    for (const BloodDrop& d : blood_drops) {
        EXPECT_TRUE(d.on_ground);
        // Each drop settles at y 159 with its sideways speed zeroed.
        EXPECT_FLOAT_EQ(d.y, 159);
        EXPECT_FLOAT_EQ(d.vx, 0);
    }
    // Drawing: a puddle in its three colours.
    BITMAP* saved_buffer = draw_buffer;
    draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    clear_to_color(draw_buffer, 0);
    // One drop is kept so the puddle's pixels can be checked alone.
    blood_drops.resize(1);
    view_x = 160;
    draw_blood();
    // Screen x is world x minus view_x.
    const int sx = static_cast<int>(blood_drops[0].x) - 160;
    // Darker red at x - 3 on row 159, brighter red at x - 2 on row 158, a pale tone at x + 2.
    EXPECT_EQ(getpixel(draw_buffer, sx - 3, 159), makecol_depth(16, 120, 0, 0));
    EXPECT_EQ(getpixel(draw_buffer, sx - 2, 158), makecol_depth(16, 160, 0, 0));
    EXPECT_EQ(getpixel(draw_buffer, sx + 2, 158), makecol_depth(16, 200, 132, 132));
    destroy_bitmap(draw_buffer);
    draw_buffer = saved_buffer;
    // After its 500 ticks the drops leave, one per tick.
    spawn_blood(2, 100, 100);
    for (int i = 0; i < 499; ++i) update_blood();
    // The old drop, long past its 500 ticks, is still here: removal waits until the newest drops
    // run out.
    EXPECT_EQ(blood_drops.size(), 3u);
    update_blood();  // the last drop runs out: removal starts in the same pass
    EXPECT_EQ(blood_drops.size(), 2u);
    update_blood();
    // Then one drop leaves per tick.
    EXPECT_EQ(blood_drops.size(), 1u);
}

TEST_F(ParticleTest, EffectTestKeysActOncePerPress) {
    // The keys are read from active_frame while script_active is set.
    script_active = true;
    active_frame = ScriptFrame{};
    put_player(100, 100);
    struct Case {
        int key;
        size_t orbits, sparkle_count;
    };
    const Case cases[] = {{KEY_C, 1, 0}, {KEY_D, 1, 0}, {KEY_J, 0, 10}};
    for (const Case& c : cases) {
        key_orbits.clear();
        sparkles.clear();
        active_frame.keys[c.key] = true;
        effect_test_keys();
        // A held key does nothing more.
        effect_test_keys();  // held: nothing more
        EXPECT_EQ(key_orbits.size(), c.orbits);
        EXPECT_EQ(sparkles.size(), c.sparkle_count);
        active_frame.keys[c.key] = false;
        // Releasing the key lets the next press act again.
        effect_test_keys();
        active_frame.keys[c.key] = true;
        effect_test_keys();
        EXPECT_EQ(key_orbits.size(), 2 * c.orbits);
        active_frame.keys[c.key] = false;
        effect_test_keys();
    }
    EXPECT_EQ(key_orbits[0].kind, POWERUP_SILVER_KEY);
    // Script state is restored so later tests read real input.
    script_active = false;
    active_frame = ScriptFrame{};
}

}  // namespace
