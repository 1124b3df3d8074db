/*
 * Draws the debug read-outs over the frame in draw_buffer. Camera and player positions sit in two
 * black boxes at the top. The level's title, time limit and one line per door run down the left,
 * and the bear count, ground and ramp state sit at the right. The camera's set limits are listed
 * from mid-screen down. It then frames the cell under the mouse and hands over to the editor's
 * mouse read-out and code overlay. Every text goes through print, which draws nothing while
 * small_font is not loaded.
 */
#include "map/debug_overlay.h"

#include <allegro.h>

#include <cstdarg>
#include <cstdio>

#include "actors/camera.h"
#include "actors/player.h"
#include "level/level.h"
#include "map/editor.h"
#include "shell/platform.h"

namespace {

constexpr int CELL = 16;
constexpr int FRAME_CODE = 11;  // all four edges
constexpr int DOOR_LIST_TOP = 39;
constexpr int DOOR_LINE_STEP = 7;
constexpr int CAMERA_LINE_STEP = 10;

// The camera's limits, in the order the overlay lists them.
struct CameraValueLine {
    // The format takes the float read through the member pointer `value`, so one loop can print
    // all six limits.
    const char* format;
    float Camera::*value;
};
constexpr CameraValueLine CAMERA_VALUE_LINES[] = {
    {"camera lock_x: %f3", &Camera::lock_x}, {"camera lock_y: %f3", &Camera::lock_y},
    {"camera max_x: %f3", &Camera::max_x},   {"camera min_x: %f3", &Camera::min_x},
    {"camera max_y: %f3", &Camera::max_y},   {"camera min_y: %f3", &Camera::min_y},
};

// The attribute lets the compiler check each call's arguments against its format string; vsnprintf
// cuts text longer than 511 bytes.
void print(BITMAP* buf, int x, int y, int colour, const char* format, ...) __attribute__((format(printf, 5, 6)));
void print(BITMAP* buf, int x, int y, int colour, const char* format, ...) {
    if (!small_font) return;
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    textout_ex(buf, small_font, text, x, y, colour, -1);
}

void draw_camera_state(BITMAP* buf) {
    const int colour = makecol(255, 128, 128);
    // Lines stack down from mid-screen, and each line shown moves the next one CAMERA_LINE_STEP
    // lower, so an item left out leaves no gap.
    int y = SCREEN_HEIGHT / 2;
    if (camera.block != -1) {
        print(buf, 2, y, colour, "camera block: %d", camera.block);
        y += CAMERA_LINE_STEP;
    }
    if (camera.y_free_beomming_restrained) {
        print(buf, 2, y, colour, "y_free_beomming_restrained");
        y += CAMERA_LINE_STEP;
    }
    if (camera.x_free_beomming_restrained) {
        print(buf, 2, y, colour, "x_free_beomming_restrained");
        y += CAMERA_LINE_STEP;
    }
    for (const CameraValueLine& entry : CAMERA_VALUE_LINES) {
        const float value = camera.*entry.value;
        // -1 marks a limit that is not set, so only set limits are listed; a camera with only
        // lock_x at 120 gets a single line.
        if (value == -1.0f) continue;
        print(buf, 2, y, colour, entry.format, value);
        y += CAMERA_LINE_STEP;
    }
}

}  // namespace

void draw_debug_overlay() {
    BITMAP* buf = draw_buffer;
    if (!buf) return;
    const int black = makecol(0, 0, 0), white = makecol(255, 255, 255);
    const int camera_colour = makecol(255, 128, 128), player_colour = makecol(128, 255, 128);
    const int level_colour = makecol(128, 128, 255);

    rectfill(buf, 1, 1, 90, 13, black);
    print(buf, 2, 4, camera_colour, "camera |");
    print(buf, 35, 1, camera_colour, "-x=%f", camera.x);
    print(buf, 35, 7, camera_colour, "-y=%f", camera.y);

    rectfill(buf, 101, 1, 190, 13, black);
    print(buf, 102, 4, player_colour, "player |");
    print(buf, 132, 1, player_colour, "-x=%f", player.x);
    print(buf, 132, 7, player_colour, "-y=%f", player.y);

    print(buf, SCREEN_WIDTH - 100, 50, white, "bears %d", static_cast<int>(level.enemies.size()));
    print(buf, 2, 16, level_colour, "Level: %s", level.title.c_str());
    print(buf, 2, 26, level_colour, "time limit:%d", level.time_limit);
    for (size_t i = 0; i < level.doors.size(); ++i) {
        const Door& door = level.doors[i];
        // Door i is drawn at DOOR_LIST_TOP + 7·i, so the third door (i = 2) sits at y 53.
        print(buf, 2, DOOR_LIST_TOP + DOOR_LINE_STEP * static_cast<int>(i), level_colour, "Door %d: (%d,%d) on map %d",
              door.number, door.spawn_x, door.spawn_y, door.new_map);
    }

    if (player.on_ground) print(buf, SCREEN_WIDTH - 50, SCREEN_HEIGHT - 10, white, "ON_GROUND");
    print(buf, SCREEN_WIDTH - 50, SCREEN_HEIGHT - 18, white, "Ramp: %d", player.ramp);
    draw_camera_state(buf);

    const int vx = static_cast<int>(view_x), vy = static_cast<int>(view_y);
    // The cell under the mouse, in map pixels minus the view's whole-pixel top-left, gets the
    // four-edge frame glyph.
    draw_code_glyph(buf, CELL * mouse_cell_x() - vx, CELL * mouse_cell_y() - vy, FRAME_CODE, level_colour);
    if (small_font)
        textout_ex(buf, small_font, "Debug Mode", 2, SCREEN_HEIGHT - text_height(small_font), makecol(128, 128, 128),
                   -1);
    draw_mouse_readout();
    draw_code_overlay();
}
