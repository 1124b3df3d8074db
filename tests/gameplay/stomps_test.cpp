// Stomps, contact damage, bullet hits, kills, multi-kills and chains.
#include "tests/gameplay/gameplay_world.h"

namespace {

// Exercises the stomp and contact pass of the gameplay world: resolve_stomps decides from the
// player's fall and overlap whether each live bear on the current map is stomped, hurts the player
// or is passed over, and the tests check the score, chain, multi-kill, splat, popup and blood
// state it leaves behind. resolve_bullet_hits is checked the same way for bullets, end_chain for
// how a chain is closed on landing, and player_overlaps and update_splat_marks on their own. Each
// test starts from the world GameplayTest gives and builds only what it needs with place_bear and
// put_player.
class StompTest : public GameplayTest {};

// The player falling with his feet 5 pixels into the top of a bear at (x, y).
void fall_onto(int x, int y) {
    // The feet end 5 pixels below the bear's top, so the boxes overlap; with vy 2 and not on the
    // ground, that overlap is taken as a landing from above rather than a touch.
    put_player(static_cast<float>(x), static_cast<float>(y - PLAYER_HEIGHT + 5));
    player.vy = 2.0f;
    player.on_ground = false;
}

TEST_F(StompTest, OneStompOnTwoYellowBearsIsADoubleKill) {
    place_bear(ENEMY_YELLOW_BEAR, 100, 100);
    place_bear(ENEMY_YELLOW_BEAR, 108, 100);
    // Set so that last_kill_time can be checked to come from the game clock at the moment of the
    // kill.
    game.elapsed_time = 1234;
    // At x 102 the player's box reaches both bears, at 100 and 108, so one fall lands on both.
    fall_onto(102, 100);
    resolve_stomps();
    EXPECT_FALSE(enemy_alive(level.enemies[0]));
    EXPECT_FALSE(enemy_alive(level.enemies[1]));
    // Each yellow kill is worth 250, and the double kill adds 500 for each of its 2 bears: 250 +
    // 250 + 1000 = 1500.
    EXPECT_EQ(game.score, 250 + 250 + 500 * 2);
    EXPECT_EQ(game.multi_kill_size, 2);
    EXPECT_EQ(game.multi_kill_banner_timer, 250);
    EXPECT_EQ(kill_record.multi_kills, std::vector<int>{2});
    // Both kills come from one bounce, so the chain grows by one, not by two.
    EXPECT_EQ(game.chain_count, 1);
    // The bounce turns the fall speed of 2 into an upward speed of -5.5.
    EXPECT_FLOAT_EQ(player.vy, -5.5f);
    EXPECT_EQ(game.enemies_alive, 0);
    EXPECT_EQ(game.last_kill_time, 1234);
    // Each kill leaves its mark, its blood and its count.
    ASSERT_EQ(splat_marks.size(), 2u);
    // The first mark's place and its 20-tick life are pinned down; the popups are measured from
    // its y.
    EXPECT_EQ(splat_marks[0].x, 107);
    EXPECT_EQ(splat_marks[0].y, 114);
    EXPECT_EQ(splat_marks[0].ticks, 20);
    ASSERT_EQ(count_popups.size(), 2u);
    // The two popups carry 1 then 0, and the first sits 10 pixels above the mark's y.
    EXPECT_EQ(count_popups[0].value, 1);
    EXPECT_EQ(count_popups[1].value, 0);
    EXPECT_FLOAT_EQ(count_popups[0].y, 114 - 10);
    // Only a range is checked for the number of blood drops two kills leave.
    EXPECT_GE(blood_drops.size(), 4u);
    EXPECT_LE(blood_drops.size(), 16u);
}

TEST_F(StompTest, RedBearSurvivesOneStompBlinksAndDiesToTheNext) {
    Enemy& red = place_bear(ENEMY_RED_BEAR, 100, 100);
    fall_onto(100, 100);
    resolve_stomps();
    EXPECT_TRUE(enemy_alive(red));
    // One stomp takes the red bear down to 1.0 and starts a 50-tick blink.
    EXPECT_FLOAT_EQ(red.body.health, 1.0f);
    EXPECT_EQ(red.body.hurt_timer, 50);
    EXPECT_FLOAT_EQ(player.vy, -5.5f);
    EXPECT_EQ(game.chain_count, 0);  // a bounce without a kill does not lengthen a chain
    EXPECT_EQ(game.score, 0);
    // While it blinks it can be stomped again.
    fall_onto(100, 100);
    // The second stomp kills; a red bear is worth 500, and a single kill is no multi-kill, so
    // neither the size nor the record changes.
    resolve_stomps();
    EXPECT_FALSE(enemy_alive(red));
    EXPECT_EQ(game.score, 500);
    EXPECT_EQ(game.multi_kill_size, 0);
    EXPECT_TRUE(kill_record.multi_kills.empty());
}

TEST_F(StompTest, ChainIsRecordedOnLandingOnlyWhenTwoOrMore) {
    struct Case {
        int kills;
        std::vector<int> chains;
        int shown;
    };
    // Each case is the kills in one chain, the chains the record should hold and the number shown:
    // a single kill records and shows nothing.
    const Case cases[] = {{3, {3}, 3}, {1, {}, 0}, {2, {2}, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kills);
        // Clears the record and state the previous case left.
        reset_world();
        for (int i = 0; i < c.kills; ++i) {
            // Bears 100 pixels apart, so each fall reaches only its own bear.
            place_bear(ENEMY_YELLOW_BEAR, 100 + 100 * i, 100);
            fall_onto(100 + 100 * i, 100);
            resolve_stomps();
            end_chain();  // in the air: nothing ends
        }
        EXPECT_EQ(game.chain_count, c.kills);
        // Only once on the ground does end_chain close the chain, recording it when 2 or longer
        // and zeroing the count in every case.
        player.on_ground = true;
        end_chain();
        EXPECT_EQ(kill_record.chains, c.chains);
        EXPECT_EQ(game.chain_shown, c.shown);
        EXPECT_EQ(game.chain_banner_timer, c.shown ? 150 : 0);
        EXPECT_EQ(game.chain_count, 0);
    }
}

TEST_F(StompTest, TouchingABearHurtsOncePerProtectionSpell) {
    place_bear(ENEMY_YELLOW_BEAR, 100, 100);
    struct Case {
        float vy;  // standing still, or moving up into the bear from below
    };
    for (const Case c : {Case{0.0f}, Case{-3.0f}}) {
        SCOPED_TRACE(c.vy);
        // A fresh Player gives each case full health of 30 and no hurt timer.
        player = Player{};
        // Overlapping the bear at 100 without falling onto it, so it counts as a touch, not a
        // stomp.
        put_player(105, 95);
        player.vy = c.vy;
        resolve_stomps();
        // A touch costs 5 of 30 health and starts a 70-tick protection.
        EXPECT_FLOAT_EQ(player.health, 25.0f);
        EXPECT_EQ(player.hurt_timer, 70);
        EXPECT_FLOAT_EQ(player.vx, -2.0f);  // pushed back against his facing
        EXPECT_TRUE(enemy_alive(level.enemies[0]));
        // Within the next 70 ticks the same touch costs nothing.
        for (int t = 69; t >= 1; --t) {
            player.hurt_timer = t;
            resolve_stomps();
        }
        EXPECT_FLOAT_EQ(player.health, 25.0f);
        // Once the timer is back at 0, the same touch costs another 5: 25 to 20.
        player.hurt_timer = 0;
        resolve_stomps();
        EXPECT_FLOAT_EQ(player.health, 20.0f);
    }
}

TEST_F(StompTest, SeveralBearsTouchingInOneTickEachHurtButABlinkingBearDoesNot) {
    place_bear(ENEMY_YELLOW_BEAR, 100, 100);
    place_bear(ENEMY_YELLOW_BEAR, 104, 100);
    Enemy& blinking = place_bear(ENEMY_RED_BEAR, 106, 100);
    blinking.body.hurt_timer = 10;
    put_player(105, 95);
    resolve_stomps();
    // Two yellow touches in the same tick cost 5 each, 30 to 20; the red bear with hurt_timer 10
    // adds nothing.
    EXPECT_FLOAT_EQ(player.health, 20.0f);
}

TEST_F(StompTest, BulletBouncesOffABlinkingBearAndKillsAHealthyOne) {
    Enemy& blinking = place_bear(ENEMY_RED_BEAR, 100, 100);
    blinking.body.hurt_timer = 20;
    // Moving 3 across and -1 down, as the reversed speeds checked below show.
    bullets.push_back({98, 110, 3.0f, -1.0f, true});
    resolve_bullet_hits();
    // The bounce reverses both speeds and keeps the bullet alive, and the blinking bear's health
    // stays at 2.
    ASSERT_EQ(bullets.size(), 1u);
    EXPECT_TRUE(bullets[0].active);
    EXPECT_FLOAT_EQ(bullets[0].vx, -3.0f);
    EXPECT_FLOAT_EQ(bullets[0].vy, 1.0f);
    EXPECT_FLOAT_EQ(blinking.body.health, 2.0f);

    Enemy& yellow = place_bear(ENEMY_YELLOW_BEAR, 200, 100);
    // Cleared so that bullets[0] is the new shot.
    bullets.clear();
    bullets.push_back({196, 110, 3.0f, 0.0f, true});
    resolve_bullet_hits();
    EXPECT_FALSE(bullets[0].active);
    EXPECT_FALSE(enemy_alive(yellow));
    // A yellow bear shot dead scores 250, the same as a stomped one.
    EXPECT_EQ(game.score, 250);
    // Bullet kills give neither chain nor multi-kill credit.
    EXPECT_EQ(game.chain_count, 0);
    EXPECT_TRUE(kill_record.multi_kills.empty());
}

TEST_F(StompTest, BulletWoundsARedBearWhichThenBlinks) {
    Enemy& red = place_bear(ENEMY_RED_BEAR, 100, 100);
    bullets.push_back({98, 110, 3.0f, 0.0f, true});
    resolve_bullet_hits();
    EXPECT_FALSE(bullets[0].active);
    EXPECT_TRUE(enemy_alive(red));
    // A bullet that wounds is spent and starts the same 50-tick blink as a stomp.
    EXPECT_EQ(red.body.hurt_timer, 50);
}

TEST_F(StompTest, BearsOfOtherMapsAndDeadBearsAreNeitherStompedNorTouched) {
    // The fourth argument puts this bear on map 2, not the current one.
    Enemy& elsewhere = place_bear(ENEMY_YELLOW_BEAR, 100, 100, 2);
    Enemy& dead = place_bear(ENEMY_YELLOW_BEAR, 100, 100);
    dead.body.health = 0;
    fall_onto(100, 100);
    resolve_stomps();
    EXPECT_TRUE(enemy_alive(elsewhere));
    // vy is still 2: there was no bounce, so neither bear was stomped.
    EXPECT_FLOAT_EQ(player.vy, 2.0f);
    // Now a standing touch over the same place.
    put_player(100, 95);
    player.vy = 0;
    resolve_stomps();
    // Health still at its full 30: neither bear hurt.
    EXPECT_FLOAT_EQ(player.health, 30.0f);
}

TEST_F(StompTest, OverlapCountsTouchingEdges) {
    put_player(10, 10);  // box 10..24 x 10..47
    struct Case {
        int l, t, r, b;
        bool overlap;
    };
    // Each case is a left, top, right, bottom rectangle and whether it meets the player's box:
    // sharing an edge pixel counts, one pixel beyond does not.
    const Case cases[] = {
        {24, 0, 30, 47, true},   // touching the right edge
        {25, 0, 30, 47, false},  // one pixel beyond
        {0, 47, 10, 60, true},   // touching the bottom-left corner
        {0, 48, 10, 60, false}, {0, 0, 9, 60, false}, {0, 0, 10, 9, false},
    };
    for (const Case& c : cases) EXPECT_EQ(player_overlaps(c.l, c.t, c.r, c.b), c.overlap) << c.l << "," << c.t;
}

TEST_F(StompTest, SplatMarksCountDownAndLeaveOneAtATime) {
    // Two marks with 2 and 1 ticks left.
    splat_marks = {{2, 0, 0}, {1, 0, 0}};
    // Both only count down, to 1 and 0; the mark at 0 is not yet removed.
    update_splat_marks();
    EXPECT_EQ(splat_marks.size(), 2u);
    update_splat_marks();  // both at 0 now: the last one goes
    EXPECT_EQ(splat_marks.size(), 1u);
    // The second mark, now at 0 too, leaves on this update.
    update_splat_marks();
    EXPECT_TRUE(splat_marks.empty());
    update_splat_marks();
    EXPECT_TRUE(splat_marks.empty());
}

}  // namespace
