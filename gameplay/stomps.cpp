#include "gameplay/stomps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "gameplay/enemies.h"
#include "gameplay/particles.h"
#include "level/level.h"
#include "map/tiles.h"
#include "shell/platform.h"

std::vector<SplatMark> splat_marks;
std::vector<CountPopup> count_popups;
KillRecord kill_record;

namespace {

constexpr int SPLAT_MARK_TICKS = 20;
constexpr int COUNT_POPUP_TICKS = 75;
constexpr int COUNT_POPUP_RAISE = 10;
constexpr int BLOOD_DROP_LOWER = 10;  // blood starts a little below the bear's centre
constexpr int BEAR_HURT_TICKS = 50;
constexpr float BULLET_DAMAGE = 1.0f;
constexpr float BULLET_RADIUS = 4.0f;
constexpr int MULTI_KILL_BANNER_TICKS = 250;
constexpr int CHAIN_BANNER_TICKS = 150;

// One hit on a bear: damage, the blinking state and any knock-back.
void hit_bear(EnemyBody& b, float damage) {
    b.health -= damage;
    if (b.hurt_timer == 0) b.hurt_timer = BEAR_HURT_TICKS;
    if (b.knockback_speed != 0) b.vx = b.facing_right ? -b.knockback_speed : b.knockback_speed;
}

bool player_overlaps_bear(const EnemyBody& b) {
    return player_overlaps(enemy_left(b), enemy_top(b), enemy_right(b), enemy_bottom(b));
}

bool bullet_touches_bear(const Bullet& bullet, const EnemyBody& b) {
    return bullet.x + BULLET_RADIUS >= enemy_left(b) && bullet.x - BULLET_RADIUS <= enemy_right(b) &&
           bullet.y + BULLET_RADIUS >= enemy_top(b) && bullet.y - BULLET_RADIUS <= enemy_bottom(b);
}

// Bullets are tested only against the bears in the buckets they touch: the
// map is cut into square buckets and every bear in play is filed under each
// bucket its box overlaps, so a tick costs bullets x (bears nearby), not
// bullets x all bears. Positions off the map fall into the edge buckets.
constexpr int HIT_BUCKET = 64;  // pixels per side
constexpr int HIT_COLUMNS = GRID_COLUMNS * TILE_SIZE / HIT_BUCKET;
constexpr int HIT_ROWS = GRID_ROWS * TILE_SIZE / HIT_BUCKET;

struct BearBuckets {
    std::vector<uint32_t> first;  // per bucket, where its bears start in `bears` (one extra at the end)
    std::vector<uint32_t> bears;  // indices into level.enemies, bucket after bucket
};

int hit_bucket(float v, int count) {
    if (!(v >= 0)) return 0;  // also NaN
    const float b = v / HIT_BUCKET;
    return b >= static_cast<float>(count) ? count - 1 : static_cast<int>(b);
}

struct BucketSpan {
    int x0, x1, y0, y1;
};

BucketSpan span_of(float left, float top, float right, float bottom) {
    return {hit_bucket(left, HIT_COLUMNS), hit_bucket(right, HIT_COLUMNS), hit_bucket(top, HIT_ROWS),
            hit_bucket(bottom, HIT_ROWS)};
}

BucketSpan bear_span(const EnemyBody& b) {
    return span_of(static_cast<float>(enemy_left(b)), static_cast<float>(enemy_top(b)),
                   static_cast<float>(enemy_right(b)), static_cast<float>(enemy_bottom(b)));
}

// Files every bear in play; the vectors are kept from tick to tick.
void fill_buckets(BearBuckets& grid) {
    grid.first.assign(static_cast<size_t>(HIT_COLUMNS * HIT_ROWS + 1), 0);
    const std::vector<Enemy>& list = level.enemies;
    for (const Enemy& enemy : list) {
        if (!enemy_in_play(enemy)) continue;
        BucketSpan s = bear_span(enemy.body);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) ++grid.first[static_cast<size_t>(y * HIT_COLUMNS + x + 1)];
    }
    for (size_t i = 1; i < grid.first.size(); ++i) grid.first[i] += grid.first[i - 1];
    grid.bears.resize(grid.first.back());
    std::vector<uint32_t> next(grid.first.begin(), grid.first.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!enemy_in_play(list[i])) continue;
        BucketSpan s = bear_span(list[i].body);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                grid.bears[next[static_cast<size_t>(y * HIT_COLUMNS + x)]++] = static_cast<uint32_t>(i);
    }
}

// The bears a bullet may touch, in list order, each once.
void bears_near(const BearBuckets& grid, const Bullet& bullet, std::vector<uint32_t>& out) {
    out.clear();
    BucketSpan s =
        span_of(bullet.x - BULLET_RADIUS, bullet.y - BULLET_RADIUS, bullet.x + BULLET_RADIUS, bullet.y + BULLET_RADIUS);
    for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) {
            const size_t bucket = static_cast<size_t>(y * HIT_COLUMNS + x);
            out.insert(out.end(), grid.bears.begin() + grid.first[bucket], grid.bears.begin() + grid.first[bucket + 1]);
        }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
}

// One bullet against one bear, as the tick has it.
void bullet_meets_bear(Bullet& bullet, Enemy& enemy) {
    if (!enemy_in_play(enemy) || !bullet_touches_bear(bullet, enemy.body)) return;
    if (enemy.body.hurt_timer != 0) {
        bullet.vx = -bullet.vx;
        bullet.vy = -bullet.vy;
    } else {
        hit_bear(enemy.body, BULLET_DAMAGE);
        bullet.active = false;
    }
    if (!enemy_alive(enemy)) {
        kill_enemy(enemy);
        bullet.active = false;
    }
}

void stomp_bears() {
    int kills = 0;
    int points = 0;
    for (Enemy& enemy : level.enemies) {
        if (!enemy_in_play(enemy) || !player_overlaps_bear(enemy.body)) continue;
        hit_bear(enemy.body, player.stomp_damage);
        if (!enemy_alive(enemy)) {
            kill_enemy(enemy);
            points += enemy.body.kill_value;
            kills += 1;
            if (kills == 1) add_chain_link();
        }
        // Every overlapped bear throws the player up, dead or alive.
        stomp_bounce();
    }
    if (kills >= 2) {
        show_multi_kill(kills, MULTI_KILL_BANNER_TICKS);
        add_score(points * kills);
        kill_record.multi_kills.push_back(kills);
    }
}

void touch_bears() {
    // The player's protection is looked at once: several bears touching in
    // the same tick each deal their damage.
    if (player.hurt_timer != 0) return;
    for (Enemy& enemy : level.enemies) {
        if (!enemy_in_play(enemy) || enemy.body.hurt_timer != 0) continue;
        if (player_overlaps_bear(enemy.body)) hurt_player(enemy.body.contact_damage);
    }
}

}  // namespace

bool player_overlaps(int left, int top, int right, int bottom) {
    return !(player.x > right || left > player.x + player.width || top > player.y + player.height || player.y > bottom);
}

void resolve_stomps() {
    // The branch is chosen once: the bounce of the first bear does not stop
    // the stomp from reaching the others the player overlaps.
    if (player.vy > 0)
        stomp_bears();
    else
        touch_bears();
}

void resolve_bullet_hits() {
    if (bullets.empty() || level.enemies.empty()) return;
    // Nothing moves while hits are resolved, so the bears a bullet can touch
    // are known up front; taking them in list order keeps every outcome as
    // if each bullet had been tested against every bear.
    static BearBuckets grid;
    static std::vector<uint32_t> near;
    fill_buckets(grid);
    for (Bullet& bullet : bullets) {
        if (!bullet.active) continue;
        bears_near(grid, bullet, near);
        // A bullet stays in the test for the rest of the bears once it hit.
        for (uint32_t i : near) bullet_meets_bear(bullet, level.enemies[i]);
    }
}

void kill_enemy(Enemy& enemy) {
    const EnemyBody& b = enemy.body;
    const int cx = enemy_centre_x(b), cy = enemy_centre_y(b);
    splat_marks.push_back({SPLAT_MARK_TICKS, cx, cy});
    add_score(b.kill_value);
    spawn_blood(std::rand() % 7 + 2, static_cast<float>(cx), static_cast<float>(cy + BLOOD_DROP_LOWER));
    count_kill();
    count_popups.push_back(
        {static_cast<float>(cx), static_cast<float>(cy - COUNT_POPUP_RAISE), COUNT_POPUP_TICKS, game.enemies_alive});
    splat_sound();
}

void end_chain() {
    if (!player.on_ground) return;
    const int32_t length = end_chain_count(CHAIN_BANNER_TICKS);
    if (length > 1) kill_record.chains.push_back(length);
}

void update_splat_marks() {
    bool any_left = false;
    for (SplatMark& mark : splat_marks) {
        if (mark.ticks > 0) mark.ticks -= 1;
        if (mark.ticks > 0) any_left = true;
    }
    if (!any_left && !splat_marks.empty()) splat_marks.pop_back();
}

void draw_splat_marks() {
    if (!draw_buffer || !bloody_bear_image) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    for (const SplatMark& mark : splat_marks) {
        if (mark.ticks <= 0) continue;
        draw_sprite(draw_buffer, bloody_bear_image, mark.x - bloody_bear_image->w / 2 - ox,
                    mark.y - bloody_bear_image->h / 2 - oy);
    }
}

void clear_kill_record() {
    kill_record.chains.clear();
    kill_record.multi_kills.clear();
}

void clear_stomp_effects() {
    splat_marks.clear();
    count_popups.clear();
    clear_kill_record();
}
