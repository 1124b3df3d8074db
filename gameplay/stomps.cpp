#include "gameplay/stomps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "gameplay/enemies.h"
#include "gameplay/particles.h"
#include "level/level.h"
#include "map/map_draw.h"
#include "map/tiles.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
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

// Bullets are tested only against the bears in the buckets they touch. The
// buckets cover just the box around the flying bullets (they leave play at
// the screen's edge, so it is about a screen), small enough that a bucket
// holds little more than the bears really near it even where bears stand in
// a crowd, so the step grows with bullets + bears, not with their product.
// Every bear in play overlapping that box is filed under each bucket its
// box overlaps.
constexpr double HIT_BUCKET = 16;           // pixels per side, at the least
constexpr size_t HIT_BUCKETS_MAX = 16384;  // a box wider than that gets coarser buckets

struct BearBuckets {
    double left = 0, top = 0, right = 0, bottom = 0;  // the box the bullets can reach
    double size = HIT_BUCKET;
    int columns = 0, rows = 0;
    std::vector<uint32_t> first;  // per bucket, where its bears start in `bears` (one extra at the end)
    std::vector<uint32_t> bears;  // indices into level.enemies, bucket after bucket, each bucket in list order
    std::vector<uint32_t> next;   // filing cursor per bucket
};

// The bucket of a position along one side; positions outside the box fall
// into its edge buckets, so overlapping ranges always share a bucket.
int bucket_of(double v, double origin, double size, int count) {
    const double b = (v - origin) / size;
    if (!(b >= 0)) return 0;
    return b >= count ? count - 1 : static_cast<int>(b);
}

struct BucketSpan {
    int x0, x1, y0, y1;
};

BucketSpan span_of(const BearBuckets& grid, double left, double top, double right, double bottom) {
    return {bucket_of(left, grid.left, grid.size, grid.columns), bucket_of(right, grid.left, grid.size, grid.columns),
            bucket_of(top, grid.top, grid.size, grid.rows), bucket_of(bottom, grid.top, grid.size, grid.rows)};
}

// The reach of a bullet exactly as bullet_touches_bear computes it.
BucketSpan bullet_span(const BearBuckets& grid, const Bullet& bullet) {
    return span_of(grid, bullet.x - BULLET_RADIUS, bullet.y - BULLET_RADIUS, bullet.x + BULLET_RADIUS,
                   bullet.y + BULLET_RADIUS);
}

// A bullet whose position is not a number touches nothing.
bool bullet_may_hit(const Bullet& bullet) {
    return bullet.active && std::isfinite(bullet.x) && std::isfinite(bullet.y);
}

// The box around the active bullets; false when no bullet is flying.
bool bullet_box(BearBuckets& grid) {
    bool any = false;
    for (const Bullet& b : bullets) {
        if (!bullet_may_hit(b)) continue;
        const double l = b.x - BULLET_RADIUS, r = b.x + BULLET_RADIUS, t = b.y - BULLET_RADIUS,
                     d = b.y + BULLET_RADIUS;
        if (!any) {
            grid.left = l, grid.right = r, grid.top = t, grid.bottom = d;
            any = true;
        }
        grid.left = std::min(grid.left, l), grid.right = std::max(grid.right, r);
        grid.top = std::min(grid.top, t), grid.bottom = std::max(grid.bottom, d);
    }
    if (!any) return false;
    grid.size = HIT_BUCKET;
    for (;;) {
        const double columns = std::floor((grid.right - grid.left) / grid.size) + 1;
        const double rows = std::floor((grid.bottom - grid.top) / grid.size) + 1;
        if (columns * rows <= static_cast<double>(HIT_BUCKETS_MAX)) {
            grid.columns = static_cast<int>(columns);
            grid.rows = static_cast<int>(rows);
            return true;
        }
        grid.size *= 2;
    }
}

bool bear_in_box(const BearBuckets& grid, const EnemyBody& b) {
    return enemy_right(b) >= grid.left && enemy_left(b) <= grid.right && enemy_bottom(b) >= grid.top &&
           enemy_top(b) <= grid.bottom;
}

BucketSpan bear_span(const BearBuckets& grid, const EnemyBody& b) {
    return span_of(grid, enemy_left(b), enemy_top(b), enemy_right(b), enemy_bottom(b));
}

// Files every bear in play that the bullets can reach; the vectors are kept
// from tick to tick. False when no bullet is flying.
bool fill_buckets(BearBuckets& grid) {
    if (!bullet_box(grid)) return false;
    const size_t count = static_cast<size_t>(grid.columns) * static_cast<size_t>(grid.rows);
    grid.first.assign(count + 1, 0);
    const std::vector<Enemy>& list = level.enemies;
    for (const Enemy& enemy : list) {
        if (!enemy_in_play(enemy) || !bear_in_box(grid, enemy.body)) continue;
        BucketSpan s = bear_span(grid, enemy.body);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x) ++grid.first[static_cast<size_t>(y * grid.columns + x + 1)];
    }
    for (size_t i = 1; i < grid.first.size(); ++i) grid.first[i] += grid.first[i - 1];
    grid.bears.resize(grid.first.back());
    grid.next.assign(grid.first.begin(), grid.first.end() - 1);
    for (size_t i = 0; i < list.size(); ++i) {
        if (!enemy_in_play(list[i]) || !bear_in_box(grid, list[i].body)) continue;
        BucketSpan s = bear_span(grid, list[i].body);
        for (int y = s.y0; y <= s.y1; ++y)
            for (int x = s.x0; x <= s.x1; ++x)
                grid.bears[grid.next[static_cast<size_t>(y * grid.columns + x)]++] = static_cast<uint32_t>(i);
    }
    return true;
}

// The bears a bullet touches, in list order, each once. Only the few that
// touch are sorted (a bear filed in two of the bullet's buckets shows up
// twice), never the whole crowd around it.
void bears_touching(const BearBuckets& grid, const Bullet& bullet, std::vector<uint32_t>& out) {
    out.clear();
    const BucketSpan s = bullet_span(grid, bullet);
    for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) {
            const size_t bucket = static_cast<size_t>(y * grid.columns + x);
            for (uint32_t i = grid.first[bucket]; i < grid.first[bucket + 1]; ++i) {
                const uint32_t bear = grid.bears[i];
                if (bullet_touches_bear(bullet, level.enemies[bear].body)) out.push_back(bear);
            }
        }
    if (s.x0 != s.x1 || s.y0 != s.y1) {
        std::sort(out.begin(), out.end());
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }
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
    static std::vector<uint32_t> touching;
    if (!fill_buckets(grid)) return;
    for (Bullet& bullet : bullets) {
        if (!bullet_may_hit(bullet)) continue;
        bears_touching(grid, bullet, touching);
        // A bullet stays in the test for the rest of the bears once it hit.
        for (uint32_t i : touching) bullet_meets_bear(bullet, level.enemies[i]);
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
        draw_tile(bloody_bear_image, draw_buffer, mark.x - bloody_bear_image->w / 2 - ox,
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
