#include "actors/physics.h"

#include <algorithm>

#include "actors/player.h"
#include "actors/ramps.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/assists.h"

void (*trigger_landed_on)(int number) = nullptr;

namespace {

// Wall probes run down the box every 16 pixels, plus its bottom row when the
// last step went past it, so no wall cell can slip between two probes.
template <typename Probe>
bool probe_rows(int top, int height, Probe probe) {
    int k = 0;
    for (; k < height; k += TILE_SIZE)
        if (probe(top + k)) return true;
    if (k > height && probe(top + height)) return true;
    return false;
}

// A fall out of the map with invincibility on: back to the last ground,
// standing still.
void put_back_on_ground() {
    Player& p = player;
    p.x = p.ground_x;
    p.y = p.ground_y;
    p.vx = 0;
    p.vy = 0;
    p.ramp = -1;
    p.on_ground = false;
}

}  // namespace

int collide_x() {
    Player& p = player;
    const int top = to_px(p.y);
    if (p.vx > 0) {
        const int px = to_px(p.x + p.vx) + p.width + 1;
        const int lowest = p.ramp != -1 ? ramp_probe_floor(p.ramp, px) : 1 << 30;
        if (probe_rows(top, p.height, [&](int row) { return solid_left(boundary_at(px, std::min(row, lowest))); })) {
            p.vx = 0;
            p.x = static_cast<float>(snap_beside_cell_on_left(p.x, p.width));
            return HIT_WALL_RIGHT;
        }
    } else if (p.vx < 0) {
        const int px = to_px(p.x + p.vx) - 1;
        const int lowest = p.ramp != -1 ? ramp_probe_floor(p.ramp, px) : 1 << 30;
        if (probe_rows(top, p.height, [&](int row) { return solid_right(boundary_at(px, std::min(row, lowest))); })) {
            p.vx = 0;
            p.x = static_cast<float>(snap_beside_cell_on_right(p.x));
            return HIT_WALL_LEFT;
        }
    }
    return HIT_NONE;
}

int collide_y() {
    Player& p = player;
    const bool climbing = p.climb_x != 0;
    const int centre_x = player_centre_x();
    if (p.vy > 0) {
        // A ladder reaching down through a floor can be climbed down.
        const bool ladder_below = climbing && boundary_at(centre_x, to_px(p.y + p.height + p.vy + 1)) == CODE_LADDER;
        bool ahead = false, now = false;
        const int ahead_row = to_px(p.y + p.vy) + p.height + 1;
        const int now_row = to_px(p.y) + p.height;
        for (int i = 0; i < p.width; ++i) {
            const int px = to_px(p.x) + i;
            if (solid_top(boundary_at(px, ahead_row))) ahead = true;
            if (solid_top(boundary_at(px, now_row))) now = true;
        }
        if (ladder_below) ahead = false;
        // Feet already inside a surface are not held by it: floors can be
        // passed from below and from inside.
        if (ahead && !now) {
            const int row = to_px(p.y + p.vy + 8) + p.height + 4;
            const int32_t codes[3] = {boundary_at(to_px(p.x), row), boundary_at(centre_x, row),
                                      boundary_at(to_px(p.x + p.width), row)};
            bool any_trigger = false;
            for (int32_t c : codes) any_trigger = any_trigger || is_trigger(c);
            if (any_trigger)
                for (int32_t c : codes)
                    if (is_trigger(c) && trigger_landed_on) trigger_landed_on(c - TRIGGER_BASE);
            p.y = static_cast<float>(snap_onto_cell_top(p.y + p.vy, p.height));
            p.on_ground = true;
            p.vy = 0;
            return HIT_LANDED;
        }
        return HIT_NONE;
    }
    if (p.vy < 0) {
        const int row = to_px(p.y + p.vy);
        bool contact = false;
        for (int i = 0; i < p.width; ++i) {
            if (!solid_bottom(boundary_at(to_px(p.x + 1) + i, row))) continue;
            if (climbing && boundary_at(centre_x, row - 1) == CODE_LADDER) break;
            contact = true;
            break;
        }
        if (contact) {
            p.vy = 0;
            p.y = static_cast<float>(snap_under_cell(p.y));
            return HIT_CEILING;
        }
        if (climbing && boundary_at(centre_x, to_px(player_centre_yf() + p.vy)) != CODE_LADDER) {
            p.vy = 0;  // the top of the ladder holds the climber
            return HIT_LADDER_TOP;
        }
        return HIT_NONE;
    }
    if (p.ramp != -1 && leave_ramp_onto_grid()) return HIT_LANDED;
    return HIT_NONE;
}

bool ground_below() {
    const Player& p = player;
    const int row = to_px(p.y) + p.height + 1;
    for (int i = 0; i <= p.width; ++i)
        if (solid_top(boundary_at(to_px(p.x) + i, row))) return true;
    return false;
}

void keep_inside_map() {
    Player& p = player;
    const int map_right = current_map.width * TILE_SIZE - 1;
    if (p.x <= 0) {
        p.x = 0;
        p.vx = 0;
    }
    if (p.x + p.width >= map_right) {
        p.x = static_cast<float>(map_right - p.width);
        p.vx = 0;
    }
}

void update_player() {
    Player& p = player;
    const bool climbing = p.climb_x != 0;

    p.friction = p.on_ground ? p.ground_friction + p.air_friction : p.air_friction;

    if (!p.on_ground && !climbing) {
        if (p.vy > FALL_SPEED_LIMIT)
            p.vy -= p.friction;
        else
            p.vy += GRAVITY;
    }

    if (p.vx > 0) {
        p.vx -= p.friction;
        if (p.vx < 0) p.vx = 0;
    } else if (p.vx < 0) {
        p.vx += p.friction;
        if (p.vx > 0) p.vx = 0;
    }

    // A bear ducking on the ground stands still, unless a low ceiling keeps
    // it ducked: then it crawls, so it can always get out from under.
    if (!(p.ducking && p.on_ground) || p.kept_ducked) {
        if (p.direction == DIRECTION_LEFT && p.vx > -p.max_speed) {
            p.vx -= p.acceleration;
            if (p.vx < -p.max_speed) p.vx = -p.max_speed;
        }
        if (p.direction == DIRECTION_RIGHT && p.vx < p.max_speed) {
            p.vx += p.acceleration;
            if (p.vx > p.max_speed) p.vx = p.max_speed;
        }
    }

    collide_x();
    p.x += p.vx;

    const int hit = collide_y();

    update_ramps();

    if (p.vy == 0 && p.ramp == -1) {
        if (!ground_below())
            p.on_ground = false;
        else if (p.climb_x == 0)
            p.on_ground = true;
    } else if (p.ramp != -1) {
        p.on_ground = true;
    }

    if (p.ramp == -1)
        p.y += p.vy;
    else if (hit != HIT_LANDED && hit != HIT_CEILING)
        p.y = ramp_ride_y(p.ramp, player_centre_x()) - p.height;

    // Spikes hurt wherever they meet the bear's middle column: under the
    // centre, at the feet (spikes on a floor are one cell high, lower than
    // the centre of a bear standing in them) and at the head (spikes hanging
    // from a ceiling).
    // With invincibility on, spikes do nothing and a fall out of the map
    // puts the bear back where it last stood.
    const bool invincible = active_assists().invincibility;
    const int centre_x = player_centre_x();
    const bool on_spikes = boundary_at(centre_x, player_centre_y()) == CODE_DEADLY ||
                           boundary_at(centre_x, to_px(p.y + p.height)) == CODE_DEADLY ||
                           boundary_at(centre_x, to_px(p.y)) == CODE_DEADLY;
    if (on_spikes && !invincible) p.health = 0;
    // A bear that drops out of the bottom of the map is lost like one on
    // spikes; otherwise it would fall for ever with nothing left to do but quit.
    if (p.y > static_cast<float>(current_map.height * TILE_SIZE)) {
        if (invincible)
            put_back_on_ground();
        else
            p.health = 0;
    }
    if (p.on_ground && !climbing && !on_spikes) {
        p.ground_x = p.x;
        p.ground_y = p.y;
    }

    keep_inside_map();

    if (p.hurt_timer > 0) p.hurt_timer -= 1;
}
