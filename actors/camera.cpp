#include "actors/camera.h"

#include <cmath>

#include "actors/player.h"
#include "level/map.h"
#include "map/tiles.h"
#include "shell/platform.h"

float view_x = 0;
float view_y = 0;

namespace {

bool is_none(float v) { return v == NO_LIMIT; }

// Where the view would be if it simply followed the player's centre.
float free_target_x() { return player_centre_xf() - SCREEN_WIDTH / 2; }
float free_target_y() { return player_centre_yf() - SCREEN_HEIGHT / 2; }

float restrict_axis(float t, float min_v, float max_v, float lock) {
    if (!is_none(min_v) && t < min_v) t = min_v;
    if (!is_none(max_v) && t > max_v) t = max_v;
    if (!is_none(lock)) t = lock;
    return t;
}

void clamp_axis(float& v, int map_pixels, int screen) {
    if (v < 0) v = 0;
    if (v + screen > map_pixels) {
        v = static_cast<float>(map_pixels - screen);
        // A map smaller than the screen is centred.
        if (v < 0) v = static_cast<float>(map_pixels / 2 - screen / 2);
    }
}

bool set_limits_of(Camera& c, float lock_x, float lock_y, float min_x, float min_y, float max_x, float max_y) {
    const bool x_changed = lock_x != c.lock_x || min_x != c.min_x || max_x != c.max_x;
    const bool y_changed = lock_y != c.lock_y || min_y != c.min_y || max_y != c.max_y;
    if (!x_changed && !y_changed) return false;
    if (x_changed) c.x_free_beomming_restrained = is_none(c.lock_x) && is_none(c.min_x) && is_none(c.max_x);
    if (y_changed) c.y_free_beomming_restrained = is_none(c.lock_y) && is_none(c.min_y) && is_none(c.max_y);
    c.lock_x = lock_x;
    c.lock_y = lock_y;
    c.min_x = min_x;
    c.min_y = min_y;
    c.max_x = max_x;
    c.max_y = max_y;
    if (x_changed) {
        c.from_x = c.x;
        c.blend_x = 1;
    }
    if (y_changed) {
        c.from_y = c.y;
        c.blend_y = 1;
    }
    return true;
}

}  // namespace

// Built with all limits at 0 and then set to none, so the first 40 updates
// of the run blend in from the map's top-left corner.
Camera make_camera() {
    Camera c;
    set_limits_of(c, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT);
    return c;
}

Camera camera = make_camera();

void start_blend_x(float value) {
    camera.from_x = value;
    camera.blend_x = 1;
}

void start_blend_y(float value) {
    camera.from_y = value;
    camera.blend_y = 1;
}

bool set_limits(float lock_x, float lock_y, float min_x, float min_y, float max_x, float max_y) {
    return set_limits_of(camera, lock_x, lock_y, min_x, min_y, max_x, max_y);
}

void restart_camera() {
    camera = make_camera();
    view_x = 0;
    view_y = 0;
}

void reset_camera() { set_limits(NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT); }

void enter_camera_code(int code) {
    if (code == CODE_CAMERA_RESET) {
        reset_camera();
        camera.block = -1;
        return;
    }
    if (!is_camera_zone(code)) return;
    const int number = code - CAMERA_ZONE_BASE;
    int found = -1;
    for (int i = 0; i < static_cast<int>(current_map.camera_zones.size()); ++i)
        if (current_map.camera_zones[i].number == number) found = i;  // the last one wins
    if (found < 0) return;
    const CameraZone& z = current_map.camera_zones[found];
    set_limits(z.lock_x, z.lock_y, z.min_x, z.min_y, z.max_x, z.max_y);
    camera.block = found;
}

void update_camera() {
    Camera& c = camera;
    c.blend_x -= c.blend_step;
    if (c.blend_x < 0) c.blend_x = 0;
    c.blend_y -= c.blend_step;
    if (c.blend_y < 0) c.blend_y = 0;

    const float fx = free_target_x();
    const float fy = free_target_y();
    const float tx = restrict_axis(fx, c.min_x, c.max_x, c.lock_x);
    const float ty = restrict_axis(fy, c.min_y, c.max_y, c.lock_y);

    // While an axis blends from free to restrained, a start point further
    // from the new target than the player's own free view is pulled in, so
    // the camera never lags behind the player it was following.
    if (c.x_free_beomming_restrained && std::fabs(c.from_x - tx) > std::fabs(fx - tx)) c.from_x = fx;
    if (c.y_free_beomming_restrained && std::fabs(c.from_y - ty) > std::fabs(fy - ty)) c.from_y = fy;

    c.x = tx + (c.from_x - tx) * c.blend_x;
    c.y = ty + (c.from_y - ty) * c.blend_y;
    clamp_to_map();
    publish_view();
}

void clamp_to_map() {
    clamp_axis(camera.x, current_map.width * TILE_SIZE, SCREEN_WIDTH);
    clamp_axis(camera.y, current_map.height * TILE_SIZE, SCREEN_HEIGHT);
}

void publish_view() {
    view_x = camera.x;
    view_y = camera.y;
}
