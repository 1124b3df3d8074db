#pragma once
// The hero bear: one record for the whole run, the small operations through
// which the rest of the game changes it, and the per-tick control steps that
// turn the held buttons into those operations.
#include <cstdint>

// Held direction values.
constexpr int DIRECTION_LEFT = 4;
constexpr int DIRECTION_NONE = 5;
constexpr int DIRECTION_RIGHT = 6;

constexpr int PLAYER_WIDTH = 14;
constexpr int PLAYER_HEIGHT = 37;
constexpr int PLAYER_DUCK_DROP = 12;  // ducking takes this much off the height
constexpr int HURT_PROTECTION_TICKS = 70;
constexpr float KNOCKBACK_SPEED = 2.0f;
constexpr float STOMP_BOUNCE_SPEED = -5.5f;
constexpr float TURBO_JUMP_SPEED = 6.75f;
constexpr float SHOES_WALK_SPEED = 3.5f;
constexpr float SHOES_RUN_SPEED = 4.5f;
constexpr float SHOES_ACCELERATION = 0.225f;

struct Player {
    float x = 20, y = 20;
    int width = PLAYER_WIDTH, height = PLAYER_HEIGHT;
    float vx = 0, vy = 0;
    float walk_speed = 2.0f;
    float run_speed = 3.0f;
    float max_speed = 2.0f;
    float climb_speed = 1.5f;
    float jump_speed = 4.5f;
    float jump_release = 0.15f;
    float acceleration = 0.15f;
    float friction = 0;
    float air_friction = 0.0f;
    float ground_friction = 0.075f;
    bool ducking = false;
    // Ducked because a ceiling is too low to stand under, not because down
    // is held: the bear then crawls instead of standing still.
    bool kept_ducked = false;
    bool has_gun = false;
    bool facing_right = true;
    bool on_ground = false;
    bool jump_ready = true;
    int ramp = -1;
    int climb_x = 0;
    int direction = DIRECTION_NONE;
    float health = 30.0f;
    int max_health = 30;
    int anim_counter = 0;
    int anim_rate = 0;
    int hurt_timer = 0;
    bool knockback = true;
    float stomp_damage = 1.0f;
    int gold_keys = 0;
    int silver_keys = 0;
    // Jump grace (an assist; read only while it is on): ticks left in which
    // a jump may still be made after walking off a ledge, ticks left in which
    // a jump pressed in the air is kept for the landing, and the jump button
    // of the last tick (a press is fresh when it was up then).
    int ledge_grace = 0;
    int jump_buffer = 0;
    bool jump_was_held = false;
    // Invincibility (an assist): where the bear last stood on the ground,
    // away from spikes; a fall out of the map puts it back there.
    float ground_x = 20, ground_y = 20;
};

extern Player player;

// Integer box values: left = int(x), top = int(y), right = int(x + width),
// bottom = int(y + height); the centre adds the integer half sizes.
int player_left();
int player_top();
int player_right();
int player_bottom();
int player_centre_x();
int player_centre_y();
// The centre as floats (x + width/2 with the integer half), for the camera and bullets.
float player_centre_xf();
float player_centre_yf();
bool player_climbing();

// Level start: every motion parameter, flag, key, power-up and counter back
// to its start value; the position and width stay.
void reset_player();
// A new run's bear: every field at its first value, the standing picture.
void restart_player();

void hold_left();
void hold_right();
void player_stand();
void use_walk_speed();
void use_run_speed();
void try_jump();
void release_jump();
void jump_off_ladder();
void duck();
void stand_up();  // stays ducked while a ceiling is in the way (see room_to_stand)
// Whether the cells above a ducked bear leave room for its standing box.
bool room_to_stand();
void grab_ladder(int column_x);
void leave_ladder();
// With invincibility on, a hit still throws the bear back and makes it
// blink, but takes no health.
void hurt_player(float damage);
void heal(float amount);
void give_gun();
void give_turbo_jump();
void give_running_shoes();
void add_gold_key();
void add_silver_key();
// Takes one key; returns the count left, or -1 when there was none.
int use_gold_key();
int use_silver_key();
// A stomp throws the bear up and ends a climb.
void stomp_bounce();

// --- Control steps of one tick of play, in the order the tick runs them. ---

// Run button: run speed while held, walk speed otherwise. Returns true when a
// bullet is to be fired now (the gun is held and `run` was let go since the
// last shot); `fire_armed` of the game status is kept here.
bool player_run_button(bool run);
// Direction from the held arrows: left wins when both are held.
void player_direction(bool left, bool right);
// Jump, duck and the ladder, with the boundary code under the centre read at
// the start of the tick. Uses and keeps `ladder_jump_armed` of the game status.
// With the jump grace assist on, a fresh jump press up to GRACE_AFTER_LEDGE
// ticks after walking off a ledge jumps as from the ground, and one up to
// GRACE_BEFORE_LANDING ticks before landing fires on the first tick on the
// ground (shell/assists.h). Neither applies once a jump has started, on a
// ladder, or while the bear is ducking under a ceiling.
void player_jump_duck_ladder(bool jump, bool up, bool down, int centre_code);

// The bear is ducking with a ceiling within a standing bear's height.
bool ducked_under_ceiling();
