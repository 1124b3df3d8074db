/*
 * Moves and draws the world's short-lived effects, each kept in one of the global vectors below.
 * Spawn and start functions push entries. The per-tick update functions move them against the
 * map's boundary codes through the shared bounce helpers, then erase entries that went inactive;
 * blood drops are removed differently. break_blocks turns bullets that have entered destructible
 * cells into shards. world_frozen is true while a key orbit remains or a reveal is active, and
 * door_reveal_point gives the point the view follows. The draw functions turn world floats into
 * screen pixels by subtracting the view position.
 */
#include "gameplay/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "gameplay/doors.h"
#include "gameplay/items.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/input.h"
#include "shell/platform.h"

// Every list except blood_drops is pruned of inactive entries in its update function; blood drops
// leave one at a time through update_blood.
std::vector<Sparkle> sparkles;
std::vector<BloodDrop> blood_drops;
std::vector<Bullet> bullets;
std::vector<Shard> shards;
std::vector<KeyOrbit> key_orbits;
std::vector<DoorReveal> door_reveals;

namespace {

// Degrees-to-radians factor for the orbit and reveal angles.
constexpr float DEG = 0.017453292f;
constexpr float SPARKLE_GRAVITY = 0.075f;
constexpr float FALL_GRAVITY = 0.15f;  // blood, bullets and shards
// A negative factor reverses the velocity; -0.8 keeps 80% of the speed, and -0.4 keeps 40% for
// shards.
constexpr float SPARKLE_BOUNCE = -0.8f;
constexpr float BULLET_BOUNCE = -0.8f;
constexpr float SHARD_BOUNCE = -0.4f;
constexpr float BULLET_SPEED = 4.0f;
// Added to the aim, so a level shot (aim 0) starts with vy -1.75 and an upward one (aim -2) with
// -3.75.
constexpr float BULLET_LIFT = -1.75f;
constexpr float BULLET_DRAG = 0.03f;
constexpr float BULLET_MAX_FALL = 6.0f;
constexpr float BULLET_STOPPED = 0.05f;
// Compared with vy after the -0.8 bounce, so a floor bounce sounds only if the bullet fell faster
// than 1.25 pixels a tick.
constexpr float BULLET_BOUNCE_SOUND_SPEED = -1.0f;  // quieter bounces make no sound
constexpr int OFF_SCREEN_MARGIN = 64;
constexpr float BLOOD_DRAG = 0.02f;
constexpr int BLOOD_TICKS = 500;
constexpr float SHARD_SOUND_SPEED = 0.25f;
constexpr int ROCK_VOLUME = 64;
constexpr float ORBIT_RADIUS = 40.0f;
constexpr float ORBIT_START = -90.0f;
constexpr float ORBIT_STEP = 7.0f;
constexpr float ORBIT_END = 270.0f;
constexpr int REVEAL_TICKS = 150;
constexpr int REVEAL_HOLD = 50;
constexpr float REVEAL_RADIUS = 100.0f;

// a + a uniform share of (b - a). The share is taken from the low 15 bits of
// rand(), so it stays within [0, 1] whatever RAND_MAX is.
float uniform(float a, float b) { return a + (std::rand() % 32768) / 32767.0f * (b - a); }
// Inclusive on both ends, so uniform_int(800, 1000) yields 800 to 1000; with b below a it returns
// a.
int uniform_int(int a, int b) { return b < a ? a : a + std::rand() % (b - a + 1); }

// Points have no extent: they settle on the last pixel before a cell, or one
// pixel past the first pixel after it.
int snap_down(float y) { return snap_before_cell(y, 0); }
int snap_up(float y) { return snap_after_cell(y) + 1; }

// Point bounce against floors and ceilings, as sparkles do it. Returns 1 on a
// floor, 2 on a ceiling, 0 otherwise. `factor` multiplies vy; the snap uses
// the new vy.
int bounce_vertical(float& x, float& y, float& vy, float factor) {
    // A falling point bounces only if its own cell has no solid top and the cell one pixel below
    // its next position does. A rising point tests the pixel row just above its next position.
    if (vy > 0) {
        if (!solid_top(code_at(x, y)) && solid_top(code_at(x, y + vy + 1))) {
            vy *= factor;
            y = static_cast<float>(snap_down(y + vy));
            return 1;
        }
    } else if (vy < 0) {
        if (solid_bottom(boundary_at(to_px(x), to_px(y + vy) - 1))) {
            vy *= factor;
            y = static_cast<float>(snap_up(y + vy));
            return 2;
        }
    }
    return 0;
}

// Bullets and shards: the wall test on the right is solid_right, on the left
// solid_left. With `spare_blocks` a destructible block is flown into, not
// bounced off (the block-breaking step handles it).
bool bounce_horizontal(float& x, float y, float& vx, float factor, bool spare_blocks) {
    if (vx > 0) {
        // Probes one pixel past the next position. Only the rightward case also requires the
        // current cell not to be solid on the right.
        const int32_t ahead = boundary_at(to_px(x + vx) + 1, to_px(y));
        if (spare_blocks && ahead == CODE_DESTRUCTIBLE) return false;
        if (!solid_right(code_at(x, y)) && solid_right(ahead)) {
            vx *= factor;
            x = static_cast<float>(snap_down(x + vx));
            return true;
        }
    } else if (vx < 0) {
        const int32_t ahead = boundary_at(to_px(x + vx) - 1, to_px(y));
        if (spare_blocks && ahead == CODE_DESTRUCTIBLE) return false;
        if (solid_left(ahead)) {
            vx *= factor;
            x = static_cast<float>(snap_up(x + vx));
            return true;
        }
    }
    return false;
}

// Steps toward zero without crossing it: v 0.01 with step 0.02 becomes 0, and v -0.5 becomes
// -0.48.
void move_toward_zero(float& v, float step) {
    if (v > 0)
        v = v > step ? v - step : 0;
    else if (v < 0)
        v = v < -step ? v + step : 0;
}

// Truncates the position and the view separately, so x 10.2 with view 0.7 gives 10, while to_px(x
// - view_x), which the sparkle and key drawing use, gives 9.
int screen_x(float x) { return to_px(x) - to_px(view_x); }
int screen_y(float y) { return to_px(y) - to_px(view_y); }

void play_rock(const Shard& s) {
    // The offset from camera.x as a share of the screen width, scaled to 0..255: a shard half a
    // screen right of camera.x pans to 127, and one left of it clamps to 0. The pitch is random in
    // 800..1000.
    const int pan = static_cast<int>((s.x - camera.x) / SCREEN_WIDTH * 255);
    rock_sound(ROCK_VOLUME, std::clamp(pan, 0, 255), uniform_int(800, 1000));
}

// Order per tick: drag, gravity, vertical bounce, move y, horizontal bounce, move x, stop test.
void update_bullet(Bullet& b) {
    if (!b.active) return;
    // Bullets drift slowly to a stop and fall, at most 6 pixels a tick.
    move_toward_zero(b.vx, BULLET_DRAG);
    b.vy = std::min(b.vy + FALL_GRAVITY, BULLET_MAX_FALL);

    if (b.vy > 0) {
        // If the landing cell is destructible, the bounce is skipped so the bullet sinks into the
        // block, where break_blocks finds it.
        if (code_at(b.x, b.y + b.vy + 1) != CODE_DESTRUCTIBLE && bounce_vertical(b.x, b.y, b.vy, BULLET_BOUNCE) == 1 &&
            b.vy < BULLET_BOUNCE_SOUND_SPEED)
            bounce_sound(screen_x(b.x));
    } else if (b.vy < 0) {
        // The same exception for a destructible cell above. Every ceiling bounce plays the sound.
        if (boundary_at(to_px(b.x), to_px(b.y + b.vy) - 1) != CODE_DESTRUCTIBLE &&
            bounce_vertical(b.x, b.y, b.vy, BULLET_BOUNCE) == 2)
            bounce_sound(screen_x(b.x));
    }
    b.y += b.vy;
    // A factor of -1 keeps full speed off walls. Destructible blocks are flown into.
    if (bounce_horizontal(b.x, b.y, b.vx, -1.0f, true)) bounce_sound(screen_x(b.x));
    b.x += b.vx;
    // Both speeds under 0.05 end the bullet; update_bullets erases it.
    if (std::fabs(b.vx) < BULLET_STOPPED && std::fabs(b.vy) < BULLET_STOPPED) b.active = false;
}

// A bullet may stray 64 pixels past any screen edge before it is dropped.
bool off_screen(const Bullet& b) {
    const int sx = screen_x(b.x), sy = screen_y(b.y);
    return sx < -OFF_SCREEN_MARGIN || sx > SCREEN_WIDTH + OFF_SCREEN_MARGIN || sy < -OFF_SCREEN_MARGIN ||
           sy > SCREEN_HEIGHT + OFF_SCREEN_MARGIN;
}

// ticks is decremented before the active check, so a shard created with 30 ticks still moves for
// 31 ticks.
void update_shard(Shard& s) {
    s.ticks -= 1;
    if (s.ticks < 0) {
        s.ticks = 0;
        s.active = false;
    }
    if (!s.active) return;
    s.vy += FALL_GRAVITY;
    // Saved before bounce_vertical rewrites vy. A floor hit sounds only when landing faster than
    // 0.25, and a ceiling hit always sounds.
    const float falling_speed = s.vy;
    const int hit = bounce_vertical(s.x, s.y, s.vy, SHARD_BOUNCE);
    if ((hit == 1 && falling_speed > SHARD_SOUND_SPEED) || hit == 2) play_rock(s);
    s.y += s.vy;
    if (bounce_horizontal(s.x, s.y, s.vx, SHARD_BOUNCE, false)) play_rock(s);
    s.x += s.vx;
}

void break_into_shards(const Bullet& b) {
    // Each shard gets half the bullet's velocity plus a fixed offset, spreading the three apart.
    // Lifetimes are 30..69, 20..59 and 20..59 ticks, and kinds 1 to 3 pick the pictures.
    const float hx = b.vx / 2, hy = b.vy / 2;
    shards.push_back({b.x, b.y, hx - 1, hy - 3, std::rand() % 40 + 30, true, 1});
    shards.push_back({b.x, b.y, hx - 1, hy - 1, std::rand() % 40 + 20, true, 2});
    shards.push_back({b.x, b.y, hx + 1, hy + 2, std::rand() % 40 + 20, true, 3});
}

// The point the view follows during a reveal: from where the view was to the
// door as the ticks run out.
void reveal_point(const DoorReveal& r, float& x, float& y) {
    // t falls from 1 to 0 as ticks run from 150 to 0; at 75 ticks the point lies midway between
    // from and to.
    const float t = static_cast<float>(r.ticks) / REVEAL_TICKS;
    x = r.to_x + t * (r.from_x - r.to_x);
    y = r.to_y + t * (r.from_y - r.to_y);
}

void update_reveal(DoorReveal& r) {
    if (!r.active) return;
    // Once arrived, the view rests on the door while hold counts 50 down to 0, and the reveal ends
    // one tick later.
    if (r.arrived) {
        r.hold -= 1;
        if (r.hold < 0) {
            r.hold = 0;
            r.active = false;
        }
        return;
    }
    r.angle += r.step;
    r.ticks -= 1;
    // The arrived flag makes this run once: key sound, a burst of 100 sparkles at the door, and a
    // refresh of the door markers.
    if (r.ticks < 0) {
        r.ticks = 0;
        r.arrived = true;
        use_key_sound();
        spawn_sparkles(r.to_x, r.to_y, 0, -2, 30, 4, 100, 30, 100);
        refresh_door_markers();
    }
    float px, py;
    reveal_point(r, px, py);
    // The spiral's radius shrinks with the ticks, 100 at the start and 50 at 75 ticks. Two
    // sparkles a tick are spawned on it around the moving point.
    const float radius = REVEAL_RADIUS * r.ticks / REVEAL_TICKS;
    spawn_sparkles(px + std::cos(r.angle * DEG) * radius, py + std::sin(r.angle * DEG) * radius, 0, 0, 0, 4, 2, 20, 50);
}

// Fresh-press latches of the effect test keys.
struct TestKey {
    int key;
    bool armed;
};
// Each armed flag is handed by reference to fresh_key_press, which keeps the per-key latch state
// between calls.
TestKey test_keys[3] = {{KEY_C, true}, {KEY_D, true}, {KEY_J, true}};

bool pressed_afresh(TestKey& k) { return fresh_key_press(k.key, k.armed); }

void draw_centred(BITMAP* image, int x, int y) {
    // Centres the image on (x, y) by its half size. A null image draws nothing.
    if (image) draw_tile(image, draw_buffer, x - image->w / 2, y - image->h / 2);
}

}  // namespace

void spawn_sparkles(float x, float y, float vx, float vy, float spread, float speed_spread, int count, int min_ticks,
                    int max_ticks) {
    for (int i = 0; i < count; ++i) {
        Sparkle s;
        // Positions jitter by up to half of spread each way, and velocities by up to half of
        // speed_spread.
        s.x = x + uniform(0, spread) - spread / 2;
        s.y = y + uniform(0, spread) - spread / 2;
        s.vx = vx + uniform(0, speed_spread) - speed_spread / 2;
        // The extra term adds between +1 and -1.5, leaning upward: vy 0 with speed_spread 4 lands
        // in -3.5..3.
        s.vy = vy + uniform(0, speed_spread) - speed_spread / 2 - uniform(-1, 1.5f);
        s.ticks = uniform_int(min_ticks, max_ticks);
        s.active = true;
        s.image = sparkle_images[std::rand() % 4];
        sparkles.push_back(s);
    }
}

// Drops start at the truncated point. vy is r1 % 400 / 100 - 4, in -4..-0.01, so always upward; vx
// is in -2.5..2.49.
void spawn_blood(int count, float x, float y) {
    for (int i = 0; i < count; ++i) {
        BloodDrop d;
        const int r1 = std::rand();
        const int r2 = std::rand();
        d.x = static_cast<float>(to_px(x));
        d.y = static_cast<float>(to_px(y));
        d.vy = (r1 % 400) / 100.0f - 4.0f;
        d.vx = (r2 % 500) / 100.0f - 2.5f;
        d.ticks = BLOOD_TICKS;
        d.on_ground = false;
        blood_drops.push_back(d);
    }
}

void fire_bullet(float aim) {
    Bullet b;
    b.x = player_centre_xf();
    b.y = player_centre_yf();
    // Four pixels a tick in the facing direction, plus the player's own horizontal speed.
    b.vx = (player.facing_right ? BULLET_SPEED : -BULLET_SPEED) + player.vx;
    b.vy = aim + BULLET_LIFT;
    b.active = true;
    bullets.push_back(b);
}

void start_key_orbit(float x, float y, int kind) {
    KeyOrbit k;
    k.cx = x;
    k.cy = y;
    k.kind = kind;
    k.radius = ORBIT_RADIUS;
    k.angle = ORBIT_START;
    k.step = ORBIT_STEP;
    k.active = true;
    // Angle -90 puts the key straight above the centre, since y grows downward here. At 7 degrees
    // a tick, it passes 270 after 52 ticks.
    k.x = x + std::cos(k.angle * DEG) * k.radius;
    k.y = y + std::sin(k.angle * DEG) * k.radius;
    key_orbits.push_back(k);
}

void start_door_reveal(float from_x, float from_y, float to_x, float to_y) {
    // Clearing first keeps at most one reveal. Angle, step, active and arrived come from the
    // struct defaults.
    door_reveals.clear();
    DoorReveal r;
    r.from_x = from_x;
    r.from_y = from_y;
    r.to_x = to_x;
    r.to_y = to_y;
    r.ticks = REVEAL_TICKS;
    r.hold = REVEAL_HOLD;
    door_reveals.push_back(r);
}

void update_key_orbits() {
    for (KeyOrbit& k : key_orbits) {
        if (!k.active) continue;
        k.angle += k.step;
        k.x = std::cos(k.angle * DEG) * k.radius + k.cx;
        k.y = std::sin(k.angle * DEG) * k.radius + k.cy;
        // The finishing key plays the key sound, bursts 70 sparkles and is erased in this same
        // call.
        if (k.angle > ORBIT_END) {
            k.active = false;
            use_key_sound();
            spawn_sparkles(k.x, k.y, 0, 0, 30, 4, 70, 30, 100);
        }
    }
    std::erase_if(key_orbits, [](const KeyOrbit& k) { return !k.active; });
}

void update_door_reveals() {
    // Back to front: a finished reveal never hides a later one.
    for (size_t i = door_reveals.size(); i-- > 0;) update_reveal(door_reveals[i]);
}

bool door_reveal_active() {
    return std::any_of(door_reveals.begin(), door_reveals.end(), [](const DoorReveal& r) { return r.active; });
}

// Orbits are erased as soon as they end, so any entry left means one is still turning.
bool world_frozen() { return !key_orbits.empty() || door_reveal_active(); }

// Takes the first active reveal. x and y are left untouched when it returns false.
bool door_reveal_point(float& x, float& y) {
    for (const DoorReveal& r : door_reveals) {
        if (!r.active) continue;
        reveal_point(r, x, y);
        return true;
    }
    return false;
}

void update_bullets() {
    for (Bullet& b : bullets) {
        update_bullet(b);
        // Checked after moving, so a bullet that leaves the margin this tick is erased this tick.
        if (off_screen(b)) b.active = false;
    }
    std::erase_if(bullets, [](const Bullet& b) { return !b.active; });
}

void update_shards() {
    for (Shard& s : shards) update_shard(s);
    std::erase_if(shards, [](const Shard& s) { return !s.active; });
}

void update_sparkles() {
    for (Sparkle& s : sparkles) {
        if (!s.active) continue;
        s.vy += SPARKLE_GRAVITY;
        // Sparkles have no wall test: they bounce off floors and ceilings only and pass through
        // walls.
        bounce_vertical(s.x, s.y, s.vy, SPARKLE_BOUNCE);
        s.x += s.vx;
        s.y += s.vy;
        s.ticks -= 1;
        if (s.ticks < 0) {
            s.ticks = 0;
            s.active = false;
        }
    }
    std::erase_if(sparkles, [](const Sparkle& s) { return !s.active; });
}

// Looks at the cell under the bullet's truncated pixel. Cells outside the map array are skipped.
void break_blocks() {
    for (Bullet& b : bullets) {
        const int x = to_px(b.x), y = to_px(b.y);
        if (boundary_at(x, y) != CODE_DESTRUCTIBLE) continue;
        const int cx = px_to_cell(x), cy = px_to_cell(y);
        if (cx < 0 || cx >= MAP_MAX_WIDTH || cy < 0 || cy >= MAP_MAX_HEIGHT) continue;
        // Clearing the boundary removes the block for every later probe. The bullet is erased on
        // the next update_bullets.
        current_map.cells[cx][cy].boundary = CODE_NONE;
        break_into_shards(b);
        b.active = false;
    }
}

void update_blood() {
    bool any_left = false;
    for (size_t i = blood_drops.size(); i-- > 0;) {
        BloodDrop& d = blood_drops[i];
        // A drop resting on the ground loses that state when no solid top lies one pixel below, so
        // it falls again from a vanished floor.
        if (!solid_top(boundary_at(to_px(d.x), to_px(d.y) + 1))) d.on_ground = false;
        if (!d.on_ground) d.vy += FALL_GRAVITY;
        // Blood sticks where it lands instead of bouncing.
        if (bounce_vertical(d.x, d.y, d.vy, 0.0f) == 1) d.on_ground = true;
        d.y += d.vy;
        move_toward_zero(d.vx, BLOOD_DRAG);
        d.x += d.vx;
        d.ticks -= 1;
        // ticks stops at 0, which draw_blood treats as hidden.
        if (d.ticks <= 0) d.ticks = 0;
        if (d.ticks > 0) any_left = true;
    }
    // Drops are removed only once all have run out, and then just the last one per tick.
    if (!any_left && !blood_drops.empty()) blood_drops.pop_back();
}

void effect_test_keys() {
    if (pressed_afresh(test_keys[0])) start_key_orbit(player_centre_xf(), player_centre_yf(), POWERUP_KEY);
    if (pressed_afresh(test_keys[1])) start_key_orbit(player_centre_xf(), player_centre_yf(), POWERUP_SILVER_KEY);
    if (pressed_afresh(test_keys[2])) spawn_sparkles(player_centre_xf(), player_centre_yf(), 0, 0, 20, 3, 10, 20, 50);
}

void clear_map_effects() {
    // Blood and door reveals survive a map load; clear_all_effects also empties those.
    sparkles.clear();
    bullets.clear();
    shards.clear();
    key_orbits.clear();
}

void clear_blood() { blood_drops.clear(); }

void clear_all_effects() {
    clear_map_effects();
    clear_blood();
    door_reveals.clear();
}

void draw_blood() {
    if (!draw_buffer) return;
    const int dark = makecol(120, 0, 0), mid = makecol(160, 0, 0), light = makecol(200, 132, 132);
    const int spot = makecol(175, 0, 0), shine = makecol(200, 128, 128);
    for (size_t i = blood_drops.size(); i-- > 0;) {
        const BloodDrop& d = blood_drops[i];
        if (d.ticks == 0) continue;
        const int sx = screen_x(d.x), sy = screen_y(d.y);
        // A fresh drop starts as a big splash that shrinks within 40 ticks.
        const int a = d.ticks > 490 ? 5 : d.ticks > 480 ? 2 : d.ticks > 460 ? 1 : 0;
        // A landed drop is a small puddle seven pixels wide with a highlight, whatever its age.
        if (d.on_ground) {
            hline(draw_buffer, sx - 3, sy, sx + 3, dark);
            hline(draw_buffer, sx - 2, sy - 1, sx + 1, mid);
            putpixel(draw_buffer, sx + 2, sy - 1, light);
            continue;
        }
        // Whole pixels of vertical speed: vy -3.5 gives 3 and a tall ellipse, 1.2 gives a wide
        // one, and below 1 a two-by-two cluster is drawn.
        const int s = std::abs(to_px(d.vy));
        if (s >= 3) {
            ellipsefill(draw_buffer, sx, sy, 2 * a + 2, 2 * a + 4, mid);
        } else if (s >= 1) {
            ellipsefill(draw_buffer, sx, sy, 2 * a + 3, 2 * a + 2, mid);
        } else {
            putpixel(draw_buffer, sx, sy, dark);
            putpixel(draw_buffer, sx + 1, sy + 1, dark);
            putpixel(draw_buffer, sx, sy + 1, spot);
            putpixel(draw_buffer, sx + 1, sy, shine);
        }
    }
}

void draw_bullets() {
    if (!draw_buffer) return;
    for (const Bullet& b : bullets)
        if (b.active) draw_centred(bullet_image, screen_x(b.x), screen_y(b.y));
}

void draw_sparkles() {
    if (!draw_buffer) return;
    for (const Sparkle& s : sparkles)
        if (s.active && s.image) draw_tile(s.image, draw_buffer, to_px(s.x - view_x), to_px(s.y - view_y));
}

void draw_orbiting_keys() {
    if (!draw_buffer) return;
    for (const KeyOrbit& k : key_orbits)
        if (k.active) draw_centred(item_image(k.kind), to_px(k.x - view_x), to_px(k.y - view_y));
}

void draw_shards() {
    if (!draw_buffer) return;
    // Kinds 1 to 3 map to the shard pictures 0 to 2; any other kind is not drawn.
    for (const Shard& s : shards)
        if (s.active && s.kind >= 1 && s.kind <= 3)
            draw_centred(tile_set.shards[s.kind - 1], screen_x(s.x), screen_y(s.y));
}
