// The gameplay inside whole logic ticks: the scenes that freeze the world,
// shooting a bear, and a stomp closed by landing.
#include "game/tick.h"

#include "tests/gameplay/gameplay_world.h"

namespace {

constexpr int FLOOR_ROW = 10;

class TickTest : public GameplayTest {
  protected:
    void SetUp() override {
        GameplayTest::SetUp();
        fill_row(FLOOR_ROW, 0, 39);
        game.intro_countdown = 0;
        put_player(40, 160 - 37 - 1);
        player.on_ground = true;
        Enemy& bear = place_bear(ENEMY_RED_BEAR, 400, 160 - 24 - 1);
        bear.body.on_ground = true;
    }
    float bear_x() const { return level.enemies[0].body.x; }
};

TEST_F(TickTest, KeyOrbitAndDoorRevealFreezeBearsAndPlayer) {
    run_tick();
    const float moved = bear_x();
    EXPECT_LT(moved, 400);

    start_key_orbit(100, 100, POWERUP_KEY);
    latches.right = 1;
    for (int i = 0; i < 51; ++i) run_tick();
    EXPECT_FLOAT_EQ(bear_x(), moved);
    EXPECT_FLOAT_EQ(player.x, 40);
    run_tick();  // the 52nd tick ends the turn; the world is still held in it
    EXPECT_TRUE(key_orbits.empty());
    run_tick();
    EXPECT_LT(bear_x(), moved);

    const float before = bear_x();
    start_door_reveal(0, 0, 500, 100);
    for (int i = 0; i < 150; ++i) run_tick();
    EXPECT_FLOAT_EQ(bear_x(), before);
    EXPECT_GT(view_x, 100);  // the view travelled toward the door
}

TEST_F(TickTest, ShotFromTheGunOncePerPressWoundsTheBear) {
    player.has_gun = true;
    player.facing_right = true;
    level.enemies[0].body.x = 70;
    latches.run = 1;
    game.fire_armed = true;
    run_tick();
    EXPECT_EQ(bullets.size(), 1u);
    for (int i = 0; i < 10; ++i) {
        latches.run = 1;
        run_tick();
    }
    EXPECT_LE(bullets.size(), 1u);  // held: no second shot
    EXPECT_EQ(level.enemies[0].body.health, 1.0f);
    EXPECT_GT(level.enemies[0].body.hurt_timer, 0);
}

}  // namespace
