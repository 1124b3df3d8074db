#include "actors/ramps.h"

#include "actors/physics.h"
#include "actors/player.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"

namespace {

// How deep (pixels) feet may have ended inside a landing surface when they
// leave a ramp and still be lifted onto it.
constexpr int RAMP_SETTLE_DEPTH = 3;

const Ramp* find_ramp(int number) {
    for (const Ramp& r : current_map.ramps)
        if (r.number == number) return &r;
    return nullptr;
}

}  // namespace

RampLine ramp_line(const Ramp& ramp) {
    RampLine line;
    line.rises_right = ramp.top_x >= ramp.bottom_x;
    if (line.rises_right) {
        line.left = cell_to_px(ramp.bottom_x);
        line.right = cell_to_px(ramp.top_x) + TILE_SIZE - 1;
        line.bx = cell_to_px(ramp.bottom_x);
        line.tx = cell_to_px(ramp.top_x) + TILE_SIZE - 1;
    } else {
        line.left = cell_to_px(ramp.top_x);
        line.right = cell_to_px(ramp.bottom_x) + TILE_SIZE - 1;
        line.bx = cell_to_px(ramp.bottom_x) + TILE_SIZE - 1;
        line.tx = cell_to_px(ramp.top_x);
    }
    line.by = cell_to_px(ramp.bottom_y) + TILE_SIZE - 1;
    line.ty = cell_to_px(ramp.top_y);
    return line;
}

float ramp_line_y(const RampLine& line, float x) {
    // tx - bx is at least 15 in size, never 0.
    const float slope = static_cast<float>(line.ty - line.by) / static_cast<float>(line.tx - line.bx);
    return static_cast<float>(line.by) + slope * (x - static_cast<float>(line.bx));
}

float ramp_surface(int number, float x) {
    const Ramp* r = find_ramp(number);
    if (!r) {
        message_box("cannot find ramp");
        return -1;
    }
    return ramp_line_y(ramp_line(*r), x);
}

float ramp_ride_y(int number, int centre_x) {
    const Ramp* r = find_ramp(number);
    if (!r) return ramp_surface(number, static_cast<float>(centre_x));
    const RampLine line = ramp_line(*r);
    int x = centre_x;
    if (x < line.left) x = line.left;
    if (x > line.right) x = line.right;
    return ramp_line_y(line, static_cast<float>(x));
}

int ramp_probe_floor(int number, int probe_x) {
    const Ramp* r = find_ramp(number);
    if (!r) return 1 << 30;
    return to_px(ramp_line_y(ramp_line(*r), static_cast<float>(probe_x)));
}

namespace {

// Leaving a ramp at an end whose line meets the grid: a feet height that
// ended a pixel or two inside a landing surface is lifted onto it, so the
// bear stands on a plateau at the ramp's top instead of sinking into it.
void settle_on_surface() {
    Player& p = player;
    const int feet = to_px(p.y + p.height);
    const int cell_top = cell_to_px(px_to_cell(feet));
    if (feet - cell_top > RAMP_SETTLE_DEPTH) return;
    for (int i = 0; i < p.width; ++i) {
        if (solid_top(boundary_at(to_px(p.x) + i, feet))) {
            p.y = static_cast<float>(cell_top - 1 - p.height);
            return;
        }
    }
}

}  // namespace

void update_ramps() {
    Player& p = player;
    const int cx = player_centre_x();
    const float feet = p.y + p.height;
    for (const Ramp& r : current_map.ramps) {
        const RampLine line = ramp_line(r);
        if (r.number == p.ramp) {
            const bool stays = line.left <= cx && cx <= line.right && static_cast<float>(line.ty) <= feet &&
                               p.y <= static_cast<float>(line.by);
            if (!stays) {
                p.ramp = -1;
                settle_on_surface();
            }
            continue;
        }
        if (r.number < 0) continue;  // such a ramp can never be walked on
        const float next_x = static_cast<float>(cx) + p.vx;
        const bool above_now = ramp_surface(r.number, static_cast<float>(cx)) >= feet;
        if (!above_now) continue;
        const bool below_next = ramp_surface(r.number, next_x) <= feet + p.vy;
        const bool inside_next = static_cast<float>(line.left) <= next_x && next_x <= static_cast<float>(line.right) &&
                                 static_cast<float>(line.ty) <= feet + p.vy &&
                                 p.y + p.vy <= static_cast<float>(line.by);
        if (below_next && inside_next) {
            p.vy = 0;
            p.ramp = r.number;
            p.on_ground = true;
            break;
        }
    }
}

bool leave_ramp_onto_grid() {
    Player& p = player;
    if (p.ramp == -1 || !(p.vx < 0)) return false;
    // Only walking down a ramp (one that rises to the right) meets the grid
    // at its foot; walking left up a ramp that rises to the left, the solid
    // ground under the line would otherwise pull the bear down onto the floor.
    const Ramp* r = find_ramp(p.ramp);
    if (r && !ramp_line(*r).rises_right) return false;
    const int ry = to_px(ramp_surface(p.ramp, static_cast<float>(player_centre_x())));
    for (int i = 0; i < p.width; ++i) {
        if (solid_top(boundary_at(to_px(p.x) + i, ry))) {
            p.y = static_cast<float>(snap_onto_cell_top(p.y, p.height));
            p.on_ground = true;
            p.vy = 0;
            p.ramp = -1;
            return true;
        }
    }
    return false;
}
