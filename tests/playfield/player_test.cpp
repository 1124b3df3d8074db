// The player's small operations.
#include "tests/playfield/playfield_fixture.h"

TEST(PlayerOperations, HurtingHealingAndKnockBack) {
    struct Case {
        const char* name;
        bool facing_right;
        bool knockback;
        int timer_before;
        float vx_after;
        int timer_after;
    };
    const Case cases[] = {
        {"facing right: pushed left", true, true, 0, -2.0f, 70},
        {"facing left: pushed right", false, true, 0, 2.0f, 70},
        {"no knock-back", true, false, 0, 0.5f, 70},
        {"timer already running keeps its count", true, true, 12, -2.0f, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player = Player{};
        player.facing_right = c.facing_right;
        player.knockback = c.knockback;
        player.hurt_timer = c.timer_before;
        player.vx = 0.5f;
        hurt_player(4);
        EXPECT_EQ(player.health, 26.0f);
        EXPECT_EQ(player.vx, c.vx_after);
        EXPECT_EQ(player.hurt_timer, c.timer_after);
    }
    heal(2.5f);
    EXPECT_EQ(player.health, 28.5f);
    heal(10);
    EXPECT_EQ(player.health, 30.0f);  // capped at max_health
}

TEST(PlayerOperations, KeysAreUsedOneAtATime) {
    player = Player{};
    EXPECT_EQ(use_gold_key(), -1);
    EXPECT_EQ(player.gold_keys, 0);
    add_gold_key();
    add_gold_key();
    add_silver_key();
    EXPECT_EQ(use_gold_key(), 1);
    EXPECT_EQ(use_gold_key(), 0);
    EXPECT_EQ(use_gold_key(), -1);
    EXPECT_EQ(use_silver_key(), 0);
    EXPECT_EQ(use_silver_key(), -1);
}

namespace {

// How high the bear's feet rise over a jump held from standing on a floor,
// with or without the turbo jump.
float jump_rise(bool turbo) {
    start_blank_map(20, 40);
    if (turbo) give_turbo_jump();
    fill_row(0, 19, 38, 11);
    stand_on_row(100, 38);
    const float start = player.y;
    float rise = 0;
    Held hold;
    hold.jump = true;
    for (int tick = 0; tick < 400; ++tick) {
        play_tick(hold);
        rise = std::max(rise, start - player.y);
        if (tick > 5 && player.on_ground) break;
    }
    EXPECT_TRUE(player.on_ground);
    return rise;
}

// The speed the bear moves at after two seconds of holding right.
float top_speed(bool run, bool shoes) {
    start_blank_map(200, 15);
    if (shoes) give_running_shoes();
    fill_row(0, 199, 12, 11);
    stand_on_row(20, 12);
    Held hold;
    hold.right = true;
    hold.run = run;
    for (int tick = 0; tick < 200; ++tick) play_tick(hold);
    return player.vx;
}

}  // namespace

// A jump rises as high as its take-off speed allows against gravity, v^2 / 2g
// within one tick's step either way; the turbo jump and the running shoes
// change how the bear moves, not only the numbers it keeps.
TEST(PlayerOperations, PowerUpsChangeHowHighTheBearJumpsAndHowFastItMoves) {
    const float plain_speed = Player{}.jump_speed;
    player = Player{};
    give_turbo_jump();
    const float turbo_speed = player.jump_speed;
    ASSERT_GT(turbo_speed, plain_speed);

    const float plain = jump_rise(false);
    const float turbo = jump_rise(true);
    EXPECT_NEAR(plain, plain_speed * plain_speed / (2 * GRAVITY), plain_speed);
    EXPECT_NEAR(turbo, turbo_speed * turbo_speed / (2 * GRAVITY), turbo_speed);

    const Player plain_bear;
    player = Player{};
    give_running_shoes();
    const Player shod = player;
    ASSERT_GT(shod.walk_speed, plain_bear.walk_speed);
    ASSERT_GT(shod.run_speed, plain_bear.run_speed);
    EXPECT_NEAR(top_speed(false, false), plain_bear.walk_speed, 0.01f);
    EXPECT_NEAR(top_speed(true, false), plain_bear.run_speed, 0.01f);
    EXPECT_NEAR(top_speed(false, true), shod.walk_speed, 0.01f);
    EXPECT_NEAR(top_speed(true, true), shod.run_speed, 0.01f);
}

TEST(PlayerOperations, ResetLosesPowerUpsAndStandsUpButKeepsThePlace) {
    player = Player{};
    player.x = 123;
    player.y = 45;
    give_gun();
    give_running_shoes();
    add_gold_key();
    duck();
    player.health = 0;
    player.hurt_timer = 30;
    player.ramp = 3;
    player.climb_x = 55;
    player.facing_right = false;
    reset_player();
    const Player fresh;
    EXPECT_EQ(player.x, 123.0f);
    EXPECT_EQ(player.y, 57.0f);  // ducking moved it down; reset leaves y alone
    EXPECT_EQ(player.height, 37);
    EXPECT_FALSE(player.ducking);
    EXPECT_FALSE(player.has_gun);
    EXPECT_EQ(player.gold_keys, 0);
    EXPECT_EQ(player.walk_speed, fresh.walk_speed);
    EXPECT_EQ(player.acceleration, fresh.acceleration);
    EXPECT_EQ(player.health, 30.0f);
    EXPECT_EQ(player.hurt_timer, 0);
    EXPECT_EQ(player.ramp, -1);
    EXPECT_EQ(player.climb_x, 0);
    EXPECT_TRUE(player.facing_right);
}

TEST(PlayerOperations, DuckingKeepsTheFeetWhereTheyAre) {
    player = Player{};
    player.y = 100;
    const float feet = player.y + player.height;
    duck();
    duck();
    EXPECT_EQ(player.height, 25);
    EXPECT_EQ(player.y + player.height, feet);
    stand_up();
    stand_up();
    EXPECT_EQ(player.height, 37);
    EXPECT_EQ(player.y, 100.0f);
}

TEST(PlayerOperations, OneBulletPerPressOfRun) {
    start_blank_map(20, 15);
    game.fire_armed = true;
    EXPECT_FALSE(player_run_button(true));  // no gun: nothing, but the press is used
    EXPECT_EQ(player.max_speed, player.run_speed);
    give_gun();
    EXPECT_FALSE(player_run_button(true));  // still the same press
    EXPECT_FALSE(player_run_button(false));
    EXPECT_EQ(player.max_speed, player.walk_speed);
    EXPECT_TRUE(player_run_button(true));
    EXPECT_FALSE(player_run_button(true));
    EXPECT_FALSE(player_run_button(false));
    EXPECT_TRUE(player_run_button(true));
}

TEST(PlayerOperations, StompBounceEndsAClimb) {
    player = Player{};
    player.climb_x = 40;
    player.vy = 1.5f;
    stomp_bounce();
    EXPECT_EQ(player.climb_x, 0);
    EXPECT_EQ(player.vy, -5.5f);  // the bounce survives leaving the ladder
}
