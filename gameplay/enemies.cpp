/*
 * Moves, animates, kills and draws the bears of the map in play. Each tick, update_enemy runs a
 * fixed order: gravity, walking speed from facing, a ground check, floor and ceiling collision
 * before the vertical move, wall collision and the ledge rule before the horizontal move, then
 * map-edge clamping and switch levers. A turn only flips facing_right, and step 2 turns that into
 * vx on a later tick spent on the ground. Only bears that are alive and whose spawn map is the map
 * in play take part in any of this.
 */
#include "gameplay/enemies.h"

#include "actors/camera.h"
#include "actors/physics.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/platform.h"

namespace {

constexpr float ENEMY_GRAVITY = 0.15f;
constexpr int LEVER_PROBE_NEAR = 16;  // the two cells below a bear's centre
constexpr int LEVER_PROBE_FAR = 32;
constexpr int HURT_BLINK_PERIOD = 6;  // visible while hurt_timer mod 6 <= 2
constexpr int HURT_BLINK_VISIBLE = 2;

// Any landing surface along the bear's width (one column beyond each side) at row y.
bool floor_along(const EnemyBody& b, float y) {
    // Columns run from one left of the box to one right of it: a bear of width 14 probes x-1
    // through x+14, which is 16 columns.
    for (int i = -1; i <= b.width; ++i)
        if (solid_top(code_at(b.x + i, y))) return true;
    return false;
}

void ledge_jump(EnemyBody& b) {
    // A jump needs the ground or a stored air jump, and it spends both, so a second call in the
    // air does nothing.
    if (!b.on_ground && !b.can_air_jump) return;
    // The boost adds to the speed in the walking direction: a blue bear walking right at 1.0
    // leaves at 3.0, and keeps that speed in the air because step 2 only sets vx on the ground.
    if (b.vx < 0) b.vx -= b.jump_boost;
    if (b.vx > 0) b.vx += b.jump_boost;
    b.vy -= b.jump_speed;
    b.on_ground = false;
    b.can_air_jump = false;
    if (b.jump_image) {
        b.rest_image = b.image;
        b.image = b.jump_image;
    }
}

void vertical_collision(EnemyBody& b) {
    // The bear lands only when its feet are not already inside a landing surface but the next
    // position reaches one. A bear whose feet start inside a platform therefore keeps falling
    // through it instead of snapping up.
    if (b.vy > 0) {
        bool inside = false, reached = false;
        for (int i = -1; i <= b.width; ++i) {
            if (solid_top(code_at(b.x + i, b.y + b.height))) inside = true;
            if (solid_top(code_at(b.x + i, b.y + b.vy + b.height + 1))) reached = true;
        }
        if (!inside && reached) {
            b.vy = 0;
            b.y = static_cast<float>(snap_onto_cell_top(b.y, b.height));
            if (b.jump_image && b.image == b.jump_image) b.image = b.rest_image;
            b.on_ground = true;
        }
    } else if (b.vy < 0) {
        for (int i = -1; i <= b.width; ++i) {
            // When rising, the pixel row just above the new top is checked for a ceiling.
            if (solid_bottom(boundary_at(to_px(b.x + i), to_px(b.y + b.vy) - 1))) {
                b.vy = 0;
                b.y = static_cast<float>(snap_under_cell(b.y) + 1);
                break;
            }
        }
    }
}

// Rows sampled along the leading side: -1, 15, 31, ... below height + 1, and
// the bottom row itself when the stepping passes it.
template <typename Hit>
bool side_blocked(const EnemyBody& b, int column, Hit hit) {
    // Stepping by 16, a height-28 bear probes -1 and 15, then also row 28 because the last row
    // sampled (15) differs from the height. A height-35 bear probes -1, 15 and 31, then 35.
    int last = 0;
    for (int a = -1; a < b.height + 1; a += TILE_SIZE) {
        if (hit(boundary_at(column, to_px(b.y) + a))) return true;
        last = a;
    }
    return last != b.height && hit(boundary_at(column, to_px(b.y) + b.height));
}

void horizontal_collision(EnemyBody& b) {
    if (b.vx > 0) {
        int column = to_px(b.x + b.vx) + b.width + 1;
        if (side_blocked(b, column, solid_left)) {
            b.vx = 0;
            b.x = static_cast<float>(snap_beside_cell_on_left(b.x, b.width));
            // A block while moving right always sets facing left, while a block while moving left
            // toggles facing; the new facing becomes speed only on a later ground tick.
            b.facing_right = false;
        }
    } else if (b.vx < 0) {
        int column = to_px(b.x + b.vx) - 1;
        if (side_blocked(b, column, solid_right)) {
            b.vx = 0;
            b.x = static_cast<float>(snap_beside_cell_on_right(b.x) + 1);
            b.facing_right = !b.facing_right;
        }
    }
}

void ledge_rule(EnemyBody& b) {
    if (b.walks_off_edges || !b.on_ground) return;
    // Probes one pixel below the front foot. With no surface there, the bear jumps if its kind
    // jumps at edges and otherwise turns; kinds that walk off edges skip this rule.
    float foot_x = b.facing_right ? b.x + b.width : b.x;
    if (solid_top(code_at(foot_x, b.y + b.height + 1))) return;
    if (b.jumps_at_edges)
        ledge_jump(b);
    else
        b.facing_right = !b.facing_right;
}

void map_edges(EnemyBody& b) {
    // The right limit is the map's last pixel column. The box is held so that x + width stays at
    // it, and the bear turns at either edge.
    const float right_limit = static_cast<float>(TILE_SIZE * current_map.width - 1);
    if (b.x <= 0) {
        b.x = 0;
        b.vx = 0;
        b.facing_right = !b.facing_right;
    }
    if (b.x + b.width >= right_limit) {
        b.x = right_limit - b.width;
        b.vx = 0;
        b.facing_right = !b.facing_right;
    }
}

// Each bear has its own latch (last_switch), so standing on a lever toggles
// it once, and walking from one lever onto another toggles the second.
void switch_levers(EnemyBody& b) {
    const int cx = enemy_centre_x(b), cy = enemy_centre_y(b);
    // The nearer probe is checked first, and the first lever found ends the call. With no lever
    // under either probe the latch resets, so the same lever toggles again on the bear's next
    // visit.
    int32_t codes[2] = {boundary_at(cx, cy + LEVER_PROBE_NEAR), boundary_at(cx, cy + LEVER_PROBE_FAR)};
    for (int32_t code : codes) {
        if (!is_lever(code)) continue;
        const int number = code - LEVER_BASE;
        if (number != b.last_switch) {
            b.last_switch = number;
            pop_sound();
            toggle_switch(number);
        }
        return;
    }
    b.last_switch = -1;
}

// The other picture of the walking pair `image` belongs to, or nullptr.
BITMAP* other_walk_image(BITMAP* image) {
    // The jump picture belongs to no pair, so a bear in the air keeps it and only its counter
    // restarts.
    if (!image) return nullptr;
    BITMAP* pairs[3][2] = {{yellow_bear1_image, yellow_bear2_image},
                           {brown_bear1_image, brown_bear2_image},
                           {blue_bear1_image, blue_bear2_image}};
    for (auto& pair : pairs) {
        if (image == pair[0]) return pair[1];
        if (image == pair[1]) return pair[0];
    }
    return nullptr;
}

void draw_debug_box(const EnemyBody& b, int ox, int oy) {
    const int l = enemy_left(b) - ox, t = enemy_top(b) - oy;
    const int r = enemy_right(b) - ox, btm = enemy_bottom(b) - oy;
    const int cx = enemy_centre_x(b) - ox, cy = enemy_centre_y(b) - oy;
    rect(draw_buffer, l, t, r, btm, makecol(125, 255, 255));
    if (banner_font)
        textout_centre_ex(draw_buffer, banner_font, b.facing_right ? ">>" : "<<", cx, cy - text_height(banner_font) / 2,
                          makecol(125, 255, 255), -1);
    const int marker = makecol(25, 148, 148);
    const int points[4][2] = {{cx, t}, {cx, btm}, {l, cy}, {r, cy}};
    for (auto& p : points) {
        putpixel(draw_buffer, p[0], p[1], marker);
        putpixel(draw_buffer, p[0] - 1, p[1], marker);
        putpixel(draw_buffer, p[0] + 1, p[1], marker);
        putpixel(draw_buffer, p[0], p[1] - 1, marker);
        putpixel(draw_buffer, p[0], p[1] + 1, marker);
    }
}

}  // namespace

int enemy_left(const EnemyBody& b) { return to_px(b.x); }
int enemy_top(const EnemyBody& b) { return to_px(b.y); }
int enemy_right(const EnemyBody& b) { return to_px(b.x + b.width); }
int enemy_bottom(const EnemyBody& b) { return to_px(b.y + b.height); }
int enemy_centre_x(const EnemyBody& b) { return to_px(b.x + b.width / 2); }
int enemy_centre_y(const EnemyBody& b) { return to_px(b.y + b.height / 2); }

bool enemy_on_current_map(const Enemy& enemy) { return enemy.spawn.map == level.current_map; }
bool enemy_in_play(const Enemy& enemy) { return enemy_alive(enemy) && enemy_on_current_map(enemy); }

void update_enemy(EnemyBody& b) {
    if (!b.on_ground) b.vy += ENEMY_GRAVITY;                                // 1. gravity
    if (b.on_ground) b.vx = b.facing_right ? b.walk_speed : -b.walk_speed;  // 2. walking
    // The ground check only runs while vy is 0, so a falling or rising bear stays off the ground
    // until vertical_collision lands it.
    if (b.vy == 0) b.on_ground = floor_along(b, b.y + b.height + 1);        // 3. ground check
    vertical_collision(b);                                                  // 4.
    b.y += b.vy;                                                            // 5.
    horizontal_collision(b);                                                // 6.
    ledge_rule(b);                                                          // 7.
    b.x += b.vx;                                                            // 8.
    map_edges(b);                                                           // 9.
    switch_levers(b);                                                       // 10.
    if (b.hurt_timer > 0) b.hurt_timer -= 1;
}

void animate_enemy(EnemyBody& b) {
    // The swap happens once the counter exceeds anim_delay, and after a swap the counter ends the
    // tick at 1. Pictures therefore change every anim_delay + 1 ticks: every 8 ticks for the red
    // bear's 7.
    if (b.anim_counter > b.anim_delay) {
        if (BITMAP* other = other_walk_image(b.image)) b.image = other;
        b.anim_counter = 0;
    }
    b.anim_counter += 1;
}

void update_enemies() {
    for (Enemy& enemy : level.enemies) {
        if (!enemy_in_play(enemy)) continue;
        update_enemy(enemy.body);
        animate_enemy(enemy.body);
    }
}

void kill_fallen_enemies() {
    const float bottom = static_cast<float>(TILE_SIZE * current_map.height);
    for (Enemy& enemy : level.enemies) {
        // Bears below the map's last pixel row die. Health 0 takes a bear out of play, so
        // count_lost_bear and the sound happen once per bear.
        if (!enemy_in_play(enemy) || !(enemy.body.y > bottom)) continue;
        enemy.body.health = 0;
        count_lost_bear();
        splat_sound();
    }
}

void draw_enemies() {
    if (!draw_buffer) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    for (const Enemy& enemy : level.enemies) {
        if (!enemy_in_play(enemy)) continue;
        const EnemyBody& b = enemy.body;
        // A hurt bear is hidden when hurt_timer mod 6 is 3, 4 or 5 and shown for 0, 1 or 2, so it
        // blinks in a six-tick cycle.
        if (b.hurt_timer != 0 && b.hurt_timer % HURT_BLINK_PERIOD > HURT_BLINK_VISIBLE) continue;
        if (b.image) {
            if (b.facing_right)
                draw_tile(b.image, draw_buffer, enemy_left(b) - ox, enemy_top(b) - oy);
            else
                draw_sprite_h_flip(draw_buffer, b.image, enemy_left(b) - ox, enemy_top(b) - oy);
        }
        if (game.debug_mode) draw_debug_box(b, ox, oy);
    }
}
