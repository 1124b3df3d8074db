#pragma once
// The world's small moving things: sparkles, blood drops, bullets, block
// shards, and the two short scenes that freeze play (the key orbit after a
// key opens a door, the door reveal after a secret door opens).
#include <allegro.h>

#include <vector>

struct Sparkle {
    float x = 0, y = 0, vx = 0, vy = 0;
    int ticks = 0;
    bool active = true;
    BITMAP* image = nullptr;
};

struct BloodDrop {
    float vx = 0, vy = 0, x = 0, y = 0;
    int ticks = 500;
    bool on_ground = false;
};

struct Bullet {
    float x = 0, y = 0, vx = 0, vy = 0;
    bool active = true;
};

struct Shard {
    float x = 0, y = 0, vx = 0, vy = 0;
    int ticks = 0;
    bool active = true;
    int kind = 1;  // 1..3, the map's shard picture
};

struct KeyOrbit {
    float x = 0, y = 0;    // where it is drawn
    float cx = 0, cy = 0;  // centre of the turn
    int kind = 2;          // item kind of the key picture: 2 gold, 3 silver
    float radius = 40;
    float angle = -90;  // degrees
    float step = 7;     // degrees per tick
    bool active = true;
};

struct DoorReveal {
    float from_x = 0, from_y = 0, to_x = 0, to_y = 0;
    int ticks = 150;
    float angle = -90, step = 7;
    bool active = true;
    int hold = 50;
    bool arrived = false;
};

extern std::vector<Sparkle> sparkles;
extern std::vector<BloodDrop> blood_drops;
extern std::vector<Bullet> bullets;
extern std::vector<Shard> shards;
extern std::vector<KeyOrbit> key_orbits;
extern std::vector<DoorReveal> door_reveals;

void spawn_sparkles(float x, float y, float vx, float vy, float spread, float speed_spread, int count, int min_ticks,
                    int max_ticks);
void spawn_blood(int count, float x, float y);
// A bullet from the player's centre; aim is -2 (up), 0 or +2 (down).
// The caller plays the shot sound.
void fire_bullet(float aim);
void start_key_orbit(float x, float y, int kind);
void start_door_reveal(float from_x, float from_y, float to_x, float to_y);

// The scenes that freeze the world.
void update_key_orbits();
void update_door_reveals();
bool door_reveal_active();
// True while a key orbit exists or a door reveal is active.
bool world_frozen();
// The point the view follows: that of the first active reveal.
bool door_reveal_point(float& x, float& y);

void update_bullets();
void update_shards();
void update_sparkles();
// Bullets inside destructible blocks break them into three shards.
void break_blocks();
void update_blood();

// Test keys C (gold key orbit), D (silver key orbit), J (sparkles), each
// once per press.
void effect_test_keys();

// Map load: sparkles, bullets, shards and key orbits go.
void clear_map_effects();
// Level load and every door passage.
void clear_blood();
// A new run: every list above empty.
void clear_all_effects();

// Drawing, relative to the view. The frame composition calls these at their
// places in the frame (its particle, key orbit and shard steps forward here).
void draw_blood();
void draw_bullets();
void draw_sparkles();
void draw_orbiting_keys();
void draw_shards();
