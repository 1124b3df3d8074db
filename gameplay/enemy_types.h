#pragma once
// The enemy bear records and the per-kind settings every new bear starts
// with. The behaviour of the bears (movement, animation, drawing) lives in
// the enemy module; this header only holds what the level reader builds.
#include <allegro.h>

#include <cstdint>

struct Level;

// Enemy kinds as the level file names them.
enum EnemyKind : int32_t {
    ENEMY_YELLOW_BEAR = 2021,
    ENEMY_RED_BEAR = 2022,
    ENEMY_BLUE_BEAR = 2023,
};

// Where and what the level file placed.
struct EnemySpawn {
    int32_t map = 0;
    int32_t kind = 0;
    int32_t x = 0;
    int32_t y = 0;
};

// The live bear.
struct EnemyBody {
    float x = 20.0f;
    float y = 20.0f;
    int32_t width = 14;
    int32_t height = 28;
    float vx = 0.0f;
    float vy = 0.0f;
    float walk_speed = 1.5f;
    bool facing_right = false;
    bool can_air_jump = false;
    float health = 1.0f;
    float contact_damage = 5.0f;
    float jump_speed = 0.0f;
    int32_t anim_counter = 0;
    int32_t anim_delay = 15;
    BITMAP* rest_image = nullptr;
    BITMAP* image = nullptr;
    BITMAP* jump_image = nullptr;
    bool on_ground = false;
    bool walks_off_edges = true;
    bool jumps_at_edges = false;
    float jump_boost = 0.0f;
    int32_t hurt_timer = 0;
    float knockback_speed = 0.0f;
    int32_t kill_value = 250;
    int32_t last_switch = -1;
};

struct Enemy {
    EnemySpawn spawn;
    EnemyBody body;
};

// Which walking pair a kind is drawn with.
enum EnemyLook : int32_t {
    LOOK_YELLOW = 0,
    LOOK_BROWN = 1,
    LOOK_BLUE = 2,
};

// Settings that differ between the kinds; everything else keeps the
// EnemyBody defaults.
struct EnemyKindSettings {
    int32_t kind;
    const char* name;  // as written in the level file
    int32_t width;
    int32_t height;
    float walk_speed;
    float health;
    float contact_damage;
    float jump_speed;
    int32_t anim_delay;
    bool random_anim_phase;  // rand() & (anim_delay - 1), so bears side by side don't step in time
    EnemyLook look;
    bool has_jump_image;
    bool walks_off_edges;
    bool jumps_at_edges;
    float jump_boost;
    int32_t kill_value;
};

constexpr EnemyKindSettings ENEMY_KINDS[] = {
    //  kind               name           w   h   walk  hp   dmg  jump   delay rnd    look         jimg   off    jumps
    //  boost kill
    {ENEMY_YELLOW_BEAR, "yellow bear", 14, 28, 0.5f, 1.0f, 5.0f, 0.0f, 18, true, LOOK_YELLOW, false, false, false, 0.0f,
     250},
    {ENEMY_RED_BEAR, "red bear", 12, 24, 1.5f, 2.0f, 5.0f, 4.0f, 7, false, LOOK_BROWN, false, true, false, 0.0f, 500},
    {ENEMY_BLUE_BEAR, "blue bear", 12, 35, 1.0f, 1.0f, 5.0f, 3.75f, 14, true, LOOK_BLUE, true, false, true, 2.0f, 250},
};

// The settings of `kind`, or nullptr for a kind outside the table.
const EnemyKindSettings* enemy_kind_settings(int32_t kind);
// The kind named exactly `name` (n characters), or 0 when none is.
int32_t enemy_kind_from_name(const char* name, size_t n);
// The level-file name of `kind`, or nullptr.
const char* enemy_kind_name(int32_t kind);

// Walking images of a look (frame 0 or 1) and the blue bear's jump image,
// taken from the resource catalogue; nullptr while it is not loaded.
BITMAP* enemy_walk_image(EnemyLook look, int frame);
BITMAP* enemy_jump_image();

// Builds a bear from the defaults, then its kind's settings, then the given
// position, and appends it to the level's enemies.
void add_enemy(Level& level, int32_t map, int32_t kind, int32_t x, int32_t y, bool facing_right);

inline bool enemy_alive(const EnemyBody& body) { return body.health > 0.0f; }
inline bool enemy_alive(const Enemy& enemy) { return enemy.body.health > 0.0f; }
