/*
 * Installs the game's handlers into the hooks that lower layers call, then links the editor the
 * same way, so these must run before anything fires those hooks.
 */
#include "game/platform_links.h"

#include "actors/physics.h"
#include "game/editor_level.h"
#include "game/transitions.h"
#include "gameplay/doors.h"
#include "gameplay/triggers.h"
#include "records/game_status.h"
#include "shell/screenshots.h"
#include "shell/waits.h"

void link_game_to_platform() {
    button_wait_starting = disarm_menu_keys;
    screenshot_notice = show_message;
    trigger_landed_on = activate_trigger;
    door_passage = go_through_door;
    link_editor_to_game();
}
