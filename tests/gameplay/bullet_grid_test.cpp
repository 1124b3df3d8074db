// Bullets are tested only against bears near them; the outcome must be the
// same as testing every bullet against every bear, in list order: crowds,
// bears on bucket edges and off the map, blinking, dead and other-map bears,
// bullets far apart (coarse buckets) and bullets lost in space (not a number).
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

#include "tests/gameplay/all_pairs_bullets.h"
#include "tests/gameplay/gameplay_world.h"

namespace {

class BulletGridTest : public GameplayTest {};

struct Outcome {
    std::vector<float> health, vx;
    std::vector<int> hurt;
    std::vector<bool> active;
    int32_t score, alive;
    // The order of the kills: where the marks are and what each pop-up counts.
    std::vector<int> marks, popups;
};

Outcome outcome() {
    Outcome o{{}, {}, {}, {}, game.score, game.enemies_alive, {}, {}};
    for (const SplatMark& m : splat_marks) o.marks.insert(o.marks.end(), {m.x, m.y});
    for (const CountPopup& p : count_popups) o.popups.insert(o.popups.end(), {static_cast<int>(p.x), p.value});
    for (const Enemy& e : level.enemies) {
        o.health.push_back(e.body.health);
        o.hurt.push_back(e.body.hurt_timer);
    }
    for (const Bullet& b : bullets) {
        o.vx.push_back(b.vx);
        o.active.push_back(b.active);
    }
    return o;
}

TEST_F(BulletGridTest, SameOutcomeAsTestingEveryPair) {
    const int kinds[3] = {ENEMY_YELLOW_BEAR, ENEMY_RED_BEAR, ENEMY_BLUE_BEAR};
    for (unsigned seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        std::srand(seed);
        reset_world();
        level.enemies.clear();
        bullets.clear();
        // Crowded near bucket edges (multiples of 64), some off the map.
        const int bears = 1 + std::rand() % 300;
        for (int i = 0; i < bears; ++i) {
            Enemy& e = place_bear(kinds[std::rand() % 3], 64 * (std::rand() % 8) - 20 + std::rand() % 40,
                                  64 * (std::rand() % 6) - 20 + std::rand() % 40, std::rand() % 7 == 0 ? 2 : 1);
            if (std::rand() % 5 == 0) e.body.hurt_timer = 10;
            if (std::rand() % 9 == 0) e.body.health = 0;
            if (std::rand() % 13 == 0) e.body.x = 7000.0f + std::rand() % 100;
            if (std::rand() % 17 == 0) e.body.y = -300.0f;
        }
        const int shots = 1 + std::rand() % 200;
        for (int i = 0; i < shots; ++i)
            bullets.push_back(
                {float(std::rand() % 560 - 40), float(std::rand() % 420 - 40), 2.0f, -1.0f, std::rand() % 10 != 0});
        if (seed % 4 == 0) bullets.push_back({-3.0e6f, 9.0e5f, 1.0f, 1.0f, true});
        if (seed % 5 == 0) bullets.push_back({std::numeric_limits<float>::quiet_NaN(), 100.0f, 1.0f, 1.0f, true});
        if (seed % 7 == 0) bullets.push_back({100.0f, std::numeric_limits<float>::infinity(), 1.0f, 1.0f, true});
        game.enemies_alive = static_cast<int32_t>(level.enemies.size());

        const std::vector<Enemy> start_bears = level.enemies;
        const std::vector<Bullet> start_bullets = bullets;
        const GameStatus start_game = game;
        all_pairs_bullet_hits();
        Outcome expected = outcome();

        level.enemies = start_bears;
        bullets = start_bullets;
        game = start_game;
        splat_marks.clear();
        count_popups.clear();
        blood_drops.clear();
        resolve_bullet_hits();
        Outcome got = outcome();

        EXPECT_EQ(got.health, expected.health);
        EXPECT_EQ(got.hurt, expected.hurt);
        EXPECT_EQ(got.vx, expected.vx);
        EXPECT_EQ(got.active, expected.active);
        EXPECT_EQ(got.score, expected.score);
        EXPECT_EQ(got.alive, expected.alive);
        EXPECT_EQ(got.marks, expected.marks);
        EXPECT_EQ(got.popups, expected.popups);
        splat_marks.clear();
        count_popups.clear();
        blood_drops.clear();
    }
}

}  // namespace
