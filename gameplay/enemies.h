#pragma once
// Enemy bears in play: one tick of movement per bear (gravity, walking,
// floors, ceilings, walls, ledges, map edges, switch levers), the walking
// animation, the death of bears that fall out of the map, and their drawing.
// The records and the per-kind settings live in gameplay/enemy_types.h.

#include "gameplay/enemy_types.h"

// Box accessors, truncated toward zero (halves are integer halves).
int enemy_left(const EnemyBody& body);
int enemy_top(const EnemyBody& body);
int enemy_right(const EnemyBody& body);
int enemy_bottom(const EnemyBody& body);
int enemy_centre_x(const EnemyBody& body);
int enemy_centre_y(const EnemyBody& body);

// The bear's spawn map is the map in play (bears of other maps are frozen).
bool enemy_on_current_map(const Enemy& enemy);
// Alive and on the map in play: the bears that move, draw and can be touched.
bool enemy_in_play(const Enemy& enemy);

// One tick of one bear; lowers hurt_timer afterwards.
void update_enemy(EnemyBody& body);
// Swap to the other walking picture of the pair every anim_delay ticks.
void animate_enemy(EnemyBody& body);
// Every bear in play: update_enemy, then the walking animation.
void update_enemies();
// Bears of the map in play that dropped below the map die without points.
void kill_fallen_enemies();
// Bears of the map in play, blinking while hurt, mirrored when facing left;
// with debug_mode also their boxes.
void draw_enemies();
