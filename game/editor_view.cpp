/*
 * Decides when the world stands still for the editor and moves the view while it does, adding
 * EDITOR_VIEW_SPEED pixels for each arrow key held without CONTROL and for each screen edge the
 * mouse is near, then clamping the camera to the map and publishing the view.
 */
#include "game/editor_view.h"

#include "actors/camera.h"
#include "game/editor_testplay.h"
#include "records/game_status.h"
#include "shell/input.h"
#include "shell/platform.h"

bool world_waits_for_editor() {
    return game.making_level && game.edit_mode && !test_play_active() && game.state != STATE_TITLE &&
           !game.loading_title;
}

void move_editor_view() {
    int dx = 0, dy = 0;
    const bool control = key_down(KEY_LCONTROL) || key_down(KEY_RCONTROL);
    if (!control) {
        if (key_down(KEY_LEFT)) dx -= EDITOR_VIEW_SPEED;
        if (key_down(KEY_RIGHT)) dx += EDITOR_VIEW_SPEED;
        if (key_down(KEY_UP)) dy -= EDITOR_VIEW_SPEED;
        if (key_down(KEY_DOWN)) dy += EDITOR_VIEW_SPEED;
    }
    // The mouse at an edge, only while no button is down (a drag there
    // should not run away with the map).
    if (!(mouse_buttons() & 3)) {
        const int mx = mouse_pos_x(), my = mouse_pos_y();
        if (mx <= EDITOR_VIEW_EDGE) dx -= EDITOR_VIEW_SPEED;
        if (mx >= SCREEN_WIDTH - 1 - EDITOR_VIEW_EDGE) dx += EDITOR_VIEW_SPEED;
        if (my >= SCREEN_HEIGHT - 1 - EDITOR_VIEW_EDGE) dy += EDITOR_VIEW_SPEED;
    }
    // When nothing moved, the camera is left untouched and the view is not published again.
    if (!dx && !dy) return;
    camera.x += static_cast<float>(dx);
    camera.y += static_cast<float>(dy);
    clamp_to_map();
    publish_view();
}
