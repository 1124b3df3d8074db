#include "actors/player.h"

#include "actors/physics.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "records/sounds.h"
#include "map/tiles.h"
#include "shell/assists.h"
#include "shell/input.h"

Player player;

int player_left() { return to_px(player.x); }
int player_top() { return to_px(player.y); }
int player_right() { return to_px(player.x + player.width); }
int player_bottom() { return to_px(player.y + player.height); }
int player_centre_x() { return to_px(player_centre_xf()); }
int player_centre_y() { return to_px(player_centre_yf()); }
float player_centre_xf() { return player.x + player.width / 2; }
float player_centre_yf() { return player.y + player.height / 2; }
bool player_climbing() { return player.climb_x != 0; }

void reset_player() {
    Player fresh;
    fresh.x = player.x;
    fresh.y = player.y;
    fresh.width = player.width;
    player = fresh;
}

void restart_player() {
    player = Player{};
    player_image = BearPicture::walk_a;
}

void hold_left() {
    player.direction = DIRECTION_LEFT;
    player.facing_right = false;
}

void hold_right() {
    player.direction = DIRECTION_RIGHT;
    player.facing_right = true;
}

void player_stand() { player.direction = DIRECTION_NONE; }
void use_walk_speed() { player.max_speed = player.walk_speed; }
void use_run_speed() { player.max_speed = player.run_speed; }

// The bear behind the title menu hops by itself; its jumps stay silent.
static void jump_sound_unless_title() {
    if (game.state != STATE_TITLE) jump_sound();
}

// A jump has started: the grace of the ledge and a kept press are used up.
static void end_jump_grace() {
    player.ledge_grace = 0;
    player.jump_buffer = 0;
}

void try_jump() {
    if (!player.on_ground || !player.jump_ready) return;
    player.vy -= player.jump_speed;
    player.on_ground = false;
    player.ramp = -1;
    player.jump_ready = false;
    end_jump_grace();
    jump_sound_unless_title();
}

void release_jump() {
    if (player.vy < 0) player.vy += player.jump_release;
    if (player.on_ground) player.jump_ready = true;
}

void jump_off_ladder() {
    end_jump_grace();
    player.climb_x = 0;
    player.vy -= player.jump_speed;
    player.on_ground = false;
    player.jump_ready = false;
    jump_sound_unless_title();
}

void duck() {
    player.kept_ducked = false;
    if (!player.ducking) {
        player.height = PLAYER_HEIGHT - PLAYER_DUCK_DROP;
        player.y += PLAYER_DUCK_DROP;
    }
    player.ducking = true;
}

bool room_to_stand() {
    // The rows the standing box adds above the ducked one, probed the way a
    // rising bear meets a ceiling: the duck's drop is less than a cell, so
    // its top and bottom rows see every cell it reaches into.
    const int top = to_px(player.y) - PLAYER_DUCK_DROP;
    const int rows[2] = {top, to_px(player.y) - 1};
    for (int row : rows)
        for (int i = 0; i < player.width; ++i)
            if (solid_bottom(boundary_at(to_px(player.x + 1) + i, row))) return false;
    return true;
}

void stand_up() {
    // A bear never stands up into a ceiling: it stays ducked until there is
    // room above it.
    if (player.ducking && !room_to_stand()) {
        player.kept_ducked = true;
        return;
    }
    if (player.ducking) {
        player.height += PLAYER_DUCK_DROP;
        player.y -= PLAYER_DUCK_DROP;
    }
    player.ducking = false;
    player.kept_ducked = false;
}

void grab_ladder(int column_x) {
    player.climb_x = column_x;
    player.x = static_cast<float>(column_x - player.width / 2);
    player.vx = 0;
    player.vy = 0;
    player_image = BearPicture::climb_1;
}

void leave_ladder() {
    player.climb_x = 0;
    player.vx = 0;
    player.vy = 0;
}

void hurt_player(float damage) {
    if (!active_assists().invincibility) player.health -= damage;
    if (player.health > 0) hurt_sound();  // a fatal hit is heard as the death instead
    if (player.hurt_timer == 0) player.hurt_timer = HURT_PROTECTION_TICKS;
    if (player.knockback) player.vx = player.facing_right ? -KNOCKBACK_SPEED : KNOCKBACK_SPEED;
}

void heal(float amount) {
    player.health += amount;
    if (player.health > static_cast<float>(player.max_health)) player.health = static_cast<float>(player.max_health);
}

void give_gun() { player.has_gun = true; }
void give_turbo_jump() { player.jump_speed = TURBO_JUMP_SPEED; }

void give_running_shoes() {
    player.walk_speed = SHOES_WALK_SPEED;
    player.run_speed = SHOES_RUN_SPEED;
    player.acceleration = SHOES_ACCELERATION;
}

void add_gold_key() { player.gold_keys += 1; }
void add_silver_key() { player.silver_keys += 1; }

namespace {
int use_key(int& count) {
    if (count <= 0) return -1;
    count -= 1;
    return count;
}
}  // namespace

int use_gold_key() { return use_key(player.gold_keys); }
int use_silver_key() { return use_key(player.silver_keys); }

void stomp_bounce() {
    // Off the ladder first, so leaving it does not cancel the bounce.
    if (player.climb_x != 0) leave_ladder();
    player.vy = STOMP_BOUNCE_SPEED;
    end_jump_grace();
}

bool ducked_under_ceiling() {
    if (!player.ducking) return false;
    const int left = player_left();
    const int top = player_top();
    for (int i = 0; i < player.width; ++i) {
        if (solid_bottom(boundary_at(left + i, top - 1))) return true;
        if (solid_bottom(boundary_at(left + i, top - PLAYER_DUCK_DROP))) return true;
    }
    return false;
}

namespace {

// A jump the grace gives: the same take-off as from the ground, whatever the
// bear's fall speed was.
void grace_jump() {
    player.vy = -player.jump_speed;
    player.on_ground = false;
    player.ramp = -1;
    player.jump_ready = false;
    end_jump_grace();
    jump_sound_unless_title();
}

// After the classic jump step of a tick, while not climbing.
void jump_grace_step(bool jump) {
    Player& p = player;
    const bool fresh = jump && !p.jump_was_held;
    p.jump_was_held = jump;
    if (ducked_under_ceiling()) {
        end_jump_grace();
        return;
    }
    if (p.on_ground) {
        // The classic step did not jump (the bear has not let go of jump on
        // the ground since its last jump): a press kept from the air, or one
        // made on this very tick, does.
        if (p.jump_buffer > 0 || fresh) grace_jump();
        if (p.on_ground) p.ledge_grace = GRACE_AFTER_LEDGE;
        p.jump_buffer = 0;
        return;
    }
    if (p.jump_buffer > 0) p.jump_buffer -= 1;
    if (fresh) {
        if (p.ledge_grace > 0)
            grace_jump();
        else
            p.jump_buffer = GRACE_BEFORE_LANDING;
    }
    if (p.ledge_grace > 0) p.ledge_grace -= 1;
}

}  // namespace

bool player_run_button(bool run) {
    const bool fresh = fresh_press(run, game.fire_armed);
    if (!run) {
        use_walk_speed();
        return false;
    }
    use_run_speed();
    return player.has_gun && fresh;
}

void player_direction(bool left, bool right) {
    if (right) hold_right();
    if (left) hold_left();
    if (!left && !right) player_stand();
}

void player_jump_duck_ladder(bool jump, bool up, bool down, int centre_code) {
    if (!player_climbing()) {
        if (jump)
            try_jump();
        else
            release_jump();
        if (active_assists().jump_grace) jump_grace_step(jump);
        if (down)
            duck();
        else
            stand_up();
        if ((up || down) && centre_code == CODE_LADDER) grab_ladder(TILE_SIZE * (player_centre_x() / TILE_SIZE) + 7);
    }
    if (!player_climbing()) return;
    // No grace on a ladder: the ladder has its own jump.
    end_jump_grace();
    player.jump_was_held = jump;
    if (down) {
        player.vy = player.climb_speed;
        player.vx = 0;
        if (player.on_ground) leave_ladder();
    } else if (up) {
        player.vy = -player.climb_speed;
        player.vx = 0;
    } else {
        player.vx = 0;
        player.vy = 0;
    }
    if (centre_code != CODE_LADDER) leave_ladder();
    if (jump && use_ladder_jump_press()) jump_off_ladder();
}
