// The Assists page: reached from Options over the title and from the pause
// menu over the game, each change kept in the settings file and in the slot
// of the campaign in play, and Back returns where the page was opened.
#include "game/assists_page.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>

#include "game/menus.h"
#include "game/options_screen.h"
#include "game/saved_games.h"
#include "level/level_files.h"
#include "level/world.h"
#include "records/game_status.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "tests/game/flow_fixture.h"

namespace {

// Holds exactly these keys and runs one menu step of the state in play.
void step_holding(std::initializer_list<int> keys) {
    script_active = true;
    active_frame = ScriptFrame{};
    for (int k : keys) active_frame.keys[k] = true;
    latches = InputLatches{};
    poll_input();
    if (game.state == STATE_PAUSED)
        pause_menu_step();
    else
        title_menu_step();
}

// A fresh press of `key` (let go first).
void tap(int key) {
    step_holding({});
    step_holding({key});
}

Assists assists_on_disk() {
    const Settings now = settings;
    load_settings();
    const Assists saved = settings.assists;
    settings = now;
    return saved;
}

}  // namespace

TEST_F(FlowTest, TheAssistsPageFromOptionsChangesEachAssistAndKeepsIt) {
    game.state = STATE_TITLE;
    open_options_screen();
    game.menu_selection = OPTIONS_ASSISTS;
    tap(KEY_ENTER);
    ASSERT_EQ(game.menu, MENU_ASSISTS);
    EXPECT_EQ(game.menu_selection, ASSISTS_JUMP_GRACE);

    tap(KEY_ENTER);  // jump grace on
    tap(KEY_DOWN);
    tap(KEY_RIGHT);  // checkpoints on
    tap(KEY_DOWN);
    tap(KEY_RIGHT);  // 90%
    tap(KEY_RIGHT);  // 80%
    tap(KEY_LEFT);   // back to 90%
    tap(KEY_LEFT);   // 100%
    tap(KEY_LEFT);   // round to the slowest, 50%
    tap(KEY_DOWN);
    tap(KEY_ENTER);  // invincibility on
    EXPECT_STREQ(assists_row_value(ASSISTS_GAME_SPEED), "50%");
    const Assists saved = assists_on_disk();
    EXPECT_TRUE(saved.jump_grace);
    EXPECT_TRUE(saved.checkpoints);
    EXPECT_EQ(saved.game_speed, 50);
    EXPECT_TRUE(saved.invincibility);
    EXPECT_EQ(assists_text(saved), "jump grace, checkpoints, 50% speed, invincibility");

    tap(KEY_DOWN);
    ASSERT_EQ(game.menu_selection, ASSISTS_BACK);
    tap(KEY_ENTER);
    EXPECT_EQ(game.menu, MENU_OPTIONS);
    EXPECT_EQ(game.menu_selection, OPTIONS_ASSISTS);

    // Restoring the default settings leaves the assists alone.
    game.menu_selection = OPTIONS_DEFAULTS;
    tap(KEY_ENTER);
    EXPECT_TRUE(same_assists(assists_on_disk(), saved));
}

TEST_F(FlowTest, TheAssistsPageFromThePauseMenuWritesTheCampaignsSlot) {
    write_world({"flat.lv2"});
    ASSERT_EQ(read_world(WORLD_FILE), 0);
    load_test_level();
    start_playing();
    // A campaign in slot 2.
    Progress p;
    p.world = "world1.gw2";
    p.next_level = "flat.lv2";
    std::string error;
    ASSERT_TRUE(write_slot(2, p, &error)) << error;
    active_slot = 2;

    game.state = STATE_PAUSED;
    game.state_before_pause = STATE_PLAYING;
    game.menu = MENU_PAUSE;
    game.menu_selection = PAUSE_MENU_ENTRIES;
    ASSERT_EQ(PAUSE_MENU[PAUSE_MENU_ENTRIES - 1].action, PauseAction::assists);
    tap(KEY_ENTER);
    ASSERT_EQ(game.menu, MENU_ASSISTS);
    tap(KEY_DOWN);
    tap(KEY_ENTER);  // checkpoints on
    EXPECT_TRUE(read_slot(2).progress.assists.checkpoints);
    EXPECT_TRUE(assists_on_disk().checkpoints);
    EXPECT_EQ(game.state, STATE_PAUSED);

    game.menu_selection = ASSISTS_BACK;
    tap(KEY_ENTER);
    EXPECT_EQ(game.menu, MENU_PAUSE);
    EXPECT_EQ(game.menu_selection, PAUSE_MENU_ENTRIES);
    EXPECT_EQ(game.state, STATE_PAUSED);

    // Another campaign's assists come back with its slot.
    settings.assists = Assists{};
    Progress other = read_slot(2).progress;
    other.assists.game_speed = 70;
    other.assists.checkpoints = false;
    ASSERT_TRUE(write_slot(2, other, &error)) << error;
    ASSERT_EQ(continue_from_slot(2), 0);
    EXPECT_EQ(active_assists().game_speed, 70);
    EXPECT_EQ(assists_on_disk().game_speed, 70);
}
