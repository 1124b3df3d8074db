/*
 * Turns level-file data into bears, matching names and kinds through the ENEMY_KINDS table.
 * add_enemy starts a bear from the EnemyBody defaults with a yellow walking picture. It overwrites
 * those with the kind's settings when the kind is in the table, then sets the spawn position and
 * facing. Last, it appends the bear together with its spawn record.
 */
#include "gameplay/enemy_types.h"

#include <cstdlib>
#include <cstring>

#include "records/resources.h"
#include "level/level.h"

const EnemyKindSettings* enemy_kind_settings(int32_t kind) {
    for (const EnemyKindSettings& s : ENEMY_KINDS)
        if (s.kind == kind) return &s;
    return nullptr;
}

int32_t enemy_kind_from_name(const char* name, size_t n) {
    for (const EnemyKindSettings& s : ENEMY_KINDS)
        if (std::strlen(s.name) == n && std::memcmp(s.name, name, n) == 0) return s.kind;
    return 0;
}

const char* enemy_kind_name(int32_t kind) {
    const EnemyKindSettings* s = enemy_kind_settings(kind);
    return s ? s->name : nullptr;
}

BITMAP* enemy_walk_image(EnemyLook look, int frame) {
    // Any frame other than 0 gives the second picture.
    bool first = frame == 0;
    switch (look) {
        case LOOK_YELLOW:
            return first ? yellow_bear1_image : yellow_bear2_image;
        case LOOK_BROWN:
            return first ? brown_bear1_image : brown_bear2_image;
        case LOOK_BLUE:
            return first ? blue_bear1_image : blue_bear2_image;
    }
    return nullptr;
}

BITMAP* enemy_jump_image() { return blue_bear_jump_image; }

void add_enemy(Level& lv, int32_t map, int32_t kind, int32_t x, int32_t y, bool facing_right) {
    Enemy e;
    EnemyBody& b = e.body;
    b.image = enemy_walk_image(LOOK_YELLOW, 0);
    if (const EnemyKindSettings* s = enemy_kind_settings(kind)) {
        b.width = s->width;
        b.height = s->height;
        b.walk_speed = s->walk_speed;
        b.health = s->health;
        b.contact_damage = s->contact_damage;
        b.jump_speed = s->jump_speed;
        b.anim_delay = s->anim_delay;
        // The mask keeps the start at or below anim_delay - 1 but only allows certain values: a
        // delay of 14 masks with 13 and yields 0, 1, 4, 5, 8, 9, 12 or 13.
        if (s->random_anim_phase) b.anim_counter = std::rand() & (s->anim_delay - 1);
        b.image = enemy_walk_image(s->look, 0);
        b.jump_image = s->has_jump_image ? enemy_jump_image() : nullptr;
        b.walks_off_edges = s->walks_off_edges;
        b.jumps_at_edges = s->jumps_at_edges;
        b.jump_boost = s->jump_boost;
        b.kill_value = s->kill_value;
    }
    // rest_image starts as the walking picture, which is what vertical_collision restores when the
    // bear lands from a jump.
    b.rest_image = b.image;
    b.x = static_cast<float>(x);
    b.y = static_cast<float>(y);
    b.facing_right = facing_right;
    e.spawn = EnemySpawn{map, kind, x, y};
    lv.enemies.push_back(e);
}
