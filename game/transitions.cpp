#include "game/transitions.h"

#include "actors/camera.h"
#include "actors/player.h"
#include "records/game_status.h"
#include "game/checkpoints.h"
#include "game/level_flow.h"
#include "gameplay/doors.h"
#include "gameplay/items.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/map.h"
#include "map/editor_maps.h"
#include "map/tiles.h"
#include "shell/platform.h"
#include "shell/waits.h"

namespace {

constexpr const char* LOADING_PICTURE = "images/ops/loading.gif";
constexpr int LOADING_MARGIN = 10;
constexpr int32_t ARRIVAL_MESSAGE_RED = pack_rgb(255, 96, 64);

// The loading picture in the corner while the next map is read.
void show_loading_picture() {
    if (!draw_buffer) return;
    BITMAP* picture = load_image(LOADING_PICTURE);
    if (!picture) return;
    draw_sprite(draw_buffer, picture, LOADING_MARGIN, SCREEN_HEIGHT - picture->h - LOADING_MARGIN);
    present_draw_buffer();
    destroy_bitmap(picture);
}

const Door* find_door(int code) {
    for (const Door& d : level.doors)
        if (d.number + DOOR_BASE == code) return &d;
    return nullptr;
}

void set_camera_limits_directly(float lock_x, float lock_y, float min_x, float min_y, float max_x, float max_y) {
    camera.lock_x = lock_x;
    camera.lock_y = lock_y;
    camera.min_x = min_x;
    camera.min_y = min_y;
    camera.max_x = max_x;
    camera.max_y = max_y;
}

// Until the bear first stands on this map, a fall with invincibility on
// brings it back to where it arrived.
void note_arrival_as_ground() {
    player.ground_x = player.x;
    player.ground_y = player.y;
}

}  // namespace

int enter_map(int number, const std::string& level_path) {
    // A map the editor keeps (changed or added, not saved yet) is entered as it is kept.
    if (const Map* kept = held_map(number)) {
        clear_map(current_map);
        current_map = *kept;
        load_background_pictures(current_map, level_path);
    } else if (read_map(current_map, level_path, number) == 1) {
        return 1;
    }
    rebuild_tile_set();

    player.x = static_cast<float>(current_map.spawn_x);
    player.y = static_cast<float>(current_map.spawn_y);
    player.vx = 0;
    player.vy = 0;
    player.ramp = -1;
    note_arrival_as_ground();

    // Limits of the map left behind never survive: cleared first, then the
    // new map's own are stored without a blend.
    set_limits(NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT, NO_LIMIT);

    pickup_popups.clear();
    clear_map_effects();
    clear_kill_record();

    camera.x = static_cast<float>(current_map.camera_start_x);
    camera.y = static_cast<float>(current_map.camera_start_y);
    set_camera_limits_directly(current_map.camera_lock_x, current_map.camera_lock_y, current_map.camera_min_x,
                               current_map.camera_min_y, current_map.camera_max_x, current_map.camera_max_y);
    return 0;
}

int go_through_door(int code) {
    show_loading_picture();

    const Door* found = find_door(code);
    if (!found) {
        show_alert("the door leads nowhere");
        message_box("the door leads nowhere");
        return 1;
    }
    // Entering a map does not touch the door list, but keep a copy anyway:
    // the record must outlive everything the passage changes.
    const Door door = *found;
    // The level time the door is passed at (loading the map costs none).
    const int32_t passed_at = clock_ticks.load();

    if (door.new_map != 0) {
        if (door.new_map > level.map_count) {
            show_alert("this door points to a map that is not there");
            return 1;
        }
        if (door.new_map < 1) {
            show_alert("the door does not point to a map");
            return 1;
        }
        // The other map comes from the file the level was read from.
        const SafePath source = level_read_path(game.current_level_name);
        if (!source.ok || enter_map(door.new_map, source.path) == 1) {
            show_alert("the door can not find the destination");
            return 1;
        }
        level.current_map = door.new_map;
        place_door_markers();
    }

    clear_blood();
    splat_marks.clear();

    // The arrival is kept inside the map entered, so the bear never hangs
    // outside it.
    int32_t arrive_x = door.spawn_x, arrive_y = door.spawn_y;
    if (keep_place_inside_map(current_map, arrive_x, arrive_y))
        show_message("door " + std::to_string(door.number) + " leads to (" + std::to_string(door.spawn_x) + ", " +
                         std::to_string(door.spawn_y) + "), outside this map",
                     ARRIVAL_MESSAGE_RED);
    player.x = static_cast<float>(arrive_x);
    player.y = static_cast<float>(arrive_y);
    player.vx = 0;
    player.vy = 0;
    note_arrival_as_ground();

    if (door.camera_start_x == NO_LIMIT)
        start_blend_x(camera.x);
    else
        camera.x = door.camera_start_x;
    if (door.camera_start_y == NO_LIMIT)
        start_blend_y(camera.y);
    else
        camera.y = door.camera_start_y;

    set_camera_limits_directly(door.camera_lock_x, door.camera_lock_y, door.camera_min_x, door.camera_min_y,
                               door.camera_max_x, door.camera_max_y);
    // Into another map: a lost life can start again here (the checkpoints
    // assist; kept whether or not it is on, so turning it on mid-level works).
    if (door.new_map != 0) note_checkpoint(passed_at);
    return 0;
}
