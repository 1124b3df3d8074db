#pragma once
// The bullet step as it was before bullets were bucketed: every bullet tested
// against every bear, in list order. The bucketed step must give the same
// outcome (the tests) and is measured against it (the busy-tick benchmark).
#include "gameplay/enemies.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "level/level.h"

inline void all_pairs_bullet_hits() {
    for (Bullet& bullet : bullets) {
        if (!bullet.active) continue;
        for (Enemy& enemy : level.enemies) {
            const EnemyBody& b = enemy.body;
            if (!enemy_in_play(enemy)) continue;
            if (!(bullet.x + 4.0f >= enemy_left(b) && bullet.x - 4.0f <= enemy_right(b) &&
                  bullet.y + 4.0f >= enemy_top(b) && bullet.y - 4.0f <= enemy_bottom(b)))
                continue;
            if (enemy.body.hurt_timer != 0) {
                bullet.vx = -bullet.vx;
                bullet.vy = -bullet.vy;
            } else {
                enemy.body.health -= 1.0f;
                if (enemy.body.hurt_timer == 0) enemy.body.hurt_timer = 50;
                bullet.active = false;
            }
            if (!enemy_alive(enemy)) {
                kill_enemy(enemy);
                bullet.active = false;
            }
        }
    }
}
