#include "game/platform_links.h"

#include "records/game_status.h"
#include "game/level_flow.h"
#include "shell/screenshots.h"
#include "shell/waits.h"

void link_game_to_platform() {
    button_wait_starting = disarm_menu_keys;
    screenshot_notice = show_message;
}
