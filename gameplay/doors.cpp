/*
 * Handles doors in play. try_door is called with the boundary code under the player and needs
 * three things: the up latch, a door press, and the whole player box inside that door's cells. It
 * then unlocks the door with a gold or silver key, refuses entry, or passes through by
 * door_passage with the clock held. door_markers mirror level.doors, one marker per door. They are
 * built at level start, placed on the first cell of each door number found on a map, and refreshed
 * with the door types after each try so draw_doors shows the right picture.
 */
#include "gameplay/doors.h"

#include <algorithm>
#include <set>

#include "actors/camera.h"
#include "actors/physics.h"
#include "actors/player.h"
#include "gameplay/particles.h"
#include "level/level.h"
#include "level/map.h"
#include "map/map_draw.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/waits.h"

std::vector<DoorMarker> door_markers;
int (*door_passage)(int code) = nullptr;

namespace {

// Codes above DOOR_BASE up to this limit can be entered. try_door also rejects DOOR_BASE itself,
// so door 0 never opens.
constexpr int32_t ENTERABLE_LAST = DOOR_BASE + 999;  // doors 1 to 999 can be entered
constexpr int32_t WHITE = pack_rgb(255, 255, 255);

// Door types without a picture already reported in this level: a broken
// level is told once per type, not on every frame.
std::set<int> reported_bad_types;

Door* find_door(int number) {
    for (Door& door : level.doors)
        if (door.number == number) return &door;
    return nullptr;
}

DoorMarker* find_marker(int number) {
    for (DoorMarker& marker : door_markers)
        if (marker.number == number) return &marker;
    return nullptr;
}

// All four corners of the player's box stand in cells with this code.
bool player_inside(int32_t code) {
    // All four corners must stand in the door's cells, so a player who only overlaps the door's
    // edge cannot enter.
    const int l = player_left(), t = player_top(), r = player_right(), b = player_bottom();
    return boundary_at(l, t) == code && boundary_at(r, t) == code && boundary_at(l, b) == code &&
           boundary_at(r, b) == code;
}

void refuse(const char* text) {
    show_message(text, WHITE);
    door_locked_sound();
}

void unlock_with_key(Door& door, bool gold) {
    // A negative count means no key of that colour was held, and the door then stays locked.
    const int left = gold ? use_gold_key() : use_silver_key();
    if (left < 0) {
        refuse(gold ? "You need a gold key to get in this door" : "You need a silver key to get in this door");
        return;
    }
    door.type = gold ? DOOR_UNLOCKED : DOOR_UNLOCKED_SILVER;
    key_sound();
    start_key_orbit(player_centre_xf(), player_centre_yf(), gold ? POWERUP_KEY : POWERUP_SILVER_KEY);
}

// A door type with no picture is reported once a level, when the marker
// takes it on (the drawing only leaves the door out).
void check_marker_type(int type) {
    if (type >= 1 && type <= DOOR_TYPE_COUNT) return;
    // insert returns true only for a type not yet in the set, so each bad type raises one alert
    // until build_door_markers clears the set.
    if (reported_bad_types.insert(type).second) show_alert("bad door images");
}

// Loading a map costs no game time: the clock is put back afterwards.
void pass_through(int32_t code) {
    // The sound plays and the clock is restored even when no door_passage is set.
    const int32_t saved = pause_clock();
    door_open_sound();
    if (door_passage) door_passage(code);
    resume_clock(saved);
}

}  // namespace

void clear_door_markers() { door_markers.clear(); }

void build_door_markers() {
    door_markers.clear();
    reported_bad_types.clear();
    for (const Door& door : level.doors) {
        DoorMarker marker;
        marker.type = door.type;
        marker.number = door.number;
        check_marker_type(marker.type);
        door_markers.push_back(marker);
    }
}

void place_door_markers() {
    // Cells are scanned row by row from the top, each row left to right. A door spanning several
    // cells is therefore marked at the leftmost cell of its topmost row.
    if (door_markers.empty()) return;
    const int w = std::clamp(current_map.width, 0, MAP_MAX_WIDTH);
    const int h = std::clamp(current_map.height, 0, MAP_MAX_HEIGHT);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int32_t code = current_map.cells[x][y].boundary;
            if (code < DOOR_BASE || code > DOOR_LAST) continue;
            DoorMarker* marker = find_marker(code - DOOR_BASE);
            if (!marker || marker->placed) continue;
            marker->x = x;
            marker->y = y;
            marker->map = level.current_map;
            marker->placed = true;
        }
    }
}

void refresh_door_markers() {
    for (const Door& door : level.doors)
        for (DoorMarker& marker : door_markers)
            if (marker.number == door.number) {
                marker.type = door.type;
                check_marker_type(marker.type);
            }
}

void try_door(int code) {
    // use_door_press is only reached once the code range and the up latch have passed.
    if (code <= DOOR_BASE || code > ENTERABLE_LAST || !latches.up || !use_door_press()) return;
    if (player_inside(code)) {
        if (Door* door = find_door(code - DOOR_BASE)) {
            switch (door->type) {
                case DOOR_LOCKED:
                    unlock_with_key(*door, true);
                    break;
                case DOOR_LOCKED_SILVER:
                    unlock_with_key(*door, false);
                    break;
                case DOOR_EXIT_ONLY:
                    refuse("This door is exit only.  Try comming from the other side.");
                    break;
                case DOOR_LOCKED_SECRET:
                    refuse("This is a secret door.  I wonder how you can get in?");
                    break;
                default:
                    pass_through(code);
                    break;
            }
        }
    }
    // This runs even when nothing opened, so an unlocked door's marker shows its new type at once.
    refresh_door_markers();
}

void draw_doors() {
    if (!draw_buffer) return;
    const int ox = to_px(view_x), oy = to_px(view_y);
    for (const DoorMarker& marker : door_markers) {
        // Unplaced markers keep -1 and are skipped, as are markers whose map is not the map in
        // play.
        if (marker.x == -1 || marker.y == -1 || marker.map != level.current_map) continue;
        if (marker.type < 1 || marker.type > DOOR_TYPE_COUNT) continue;
        if (BITMAP* image = door_images[marker.type])
            draw_tile(image, draw_buffer, TILE_SIZE * marker.x - ox, TILE_SIZE * marker.y - oy);
    }
}
