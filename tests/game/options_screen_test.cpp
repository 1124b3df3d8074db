// The options screen: actions take a new key or joystick button by pressing
// it (a key in use elsewhere is refused with a message), volumes step with a
// sample, "restore defaults", every change saved at once; and in play a
// remapped jump key jumps while the old one does not.
#include "game/options_screen.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/menus.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "game/tick.h"
#include "shell/device_calls.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "tests/game/flow_fixture.h"

namespace {

constexpr int JUMP = 1;  // index of jump in settings.keys
constexpr int LEFT = 6;

// Holds exactly these keys and runs one step of the screen.
void step_holding(std::initializer_list<int> keys) {
    script_active = true;
    active_frame = ScriptFrame{};
    for (int k : keys) active_frame.keys[k] = true;
    latches = InputLatches{};
    poll_input();
    title_menu_step();
}

int row_of(int action) {
    for (int row = 1; row <= OPTIONS_ROWS; ++row)
        if (options_row_action(row) == action) return row;
    return 0;
}

// From the options screen with `row` selected: choose it, let go, press `keys`.
void rebind(int row, std::initializer_list<int> keys) {
    game.menu_selection = row;
    step_holding({});
    step_holding({KEY_ENTER});
    ASSERT_TRUE(options_capturing());
    step_holding({KEY_ENTER});  // still held: not taken
    ASSERT_TRUE(options_capturing());
    step_holding({});
    step_holding(keys);
}

Settings saved_settings() {
    const Settings now = settings;
    load_settings();
    Settings saved = settings;
    settings = now;
    return saved;
}

JoystickView pad;
JoystickView fake_pad() { return pad; }

}  // namespace

TEST_F(FlowTest, AnActionTakesThePressedKeyAndAKeyInUseIsRefused) {
    game.state = STATE_TITLE;
    open_options_screen();
    ASSERT_EQ(game.menu, MENU_OPTIONS);

    rebind(row_of(JUMP), {KEY_Z});
    EXPECT_FALSE(options_capturing());
    EXPECT_EQ(settings.keys[JUMP], KEY_Z);
    EXPECT_EQ(saved_settings().keys[JUMP], KEY_Z) << "saved at once";
    EXPECT_NE(game.message_text.find("Z"), std::string::npos) << game.message_text;

    struct Case {
        const char* what;
        int key;
        const char* reason;
    } refused[] = {
        {"another action's key", KEY_LEFT, "already Left"},
        {"another action's digit", KEY_3, "always works as Pause"},
        {"the screenshot key", KEY_F12, "game's own"},
    };
    for (const Case& c : refused) {
        rebind(row_of(JUMP), {c.key});
        EXPECT_EQ(settings.keys[JUMP], KEY_Z) << c.what;
        EXPECT_NE(game.message_text.find(c.reason), std::string::npos) << c.what << ": " << game.message_text;
    }
    rebind(row_of(JUMP), {KEY_ESC});
    EXPECT_EQ(settings.keys[JUMP], KEY_Z) << "ESC changes nothing";

    // The joystick: a pressed button is taken, one in use is refused.
    joystick_present = true;
    read_joystick = fake_pad;
    pad = JoystickView{};
    pad.buttons = 8;
    game.menu_selection = row_of(JUMP);
    step_holding({});
    step_holding({KEY_ENTER});
    step_holding({});
    pad.button[5] = true;
    step_holding({});
    EXPECT_EQ(settings.joy_buttons[JUMP], 5);
    pad.button[5] = false;
    game.menu_selection = row_of(LEFT);
    step_holding({});
    step_holding({KEY_ENTER});
    step_holding({});
    pad.button[5] = true;
    step_holding({});
    EXPECT_EQ(settings.joy_buttons[LEFT], -1);
    EXPECT_NE(game.message_text.find("already Jump"), std::string::npos) << game.message_text;
    pad = JoystickView{};
    read_joystick = read_real_joystick;
    joystick_present = false;

    game.menu_selection = OPTIONS_DEFAULTS;
    step_holding({});
    step_holding({KEY_ENTER});
    EXPECT_EQ(settings.keys[JUMP], KEY_SPACE);
    EXPECT_EQ(saved_settings().keys[JUMP], KEY_SPACE);

    game.menu_selection = OPTIONS_BACK;
    step_holding({});
    step_holding({KEY_ENTER});
    EXPECT_EQ(game.menu, MENU_TITLE);
    EXPECT_EQ(game.menu_selection, 3);
}

TEST_F(FlowTest, VolumesStepWithASampleAndTheDisplayIsStored) {
    SAMPLE* sample = create_sample(8, 0, 11025, 16);
    pop_sample = sample;
    game.state = STATE_TITLE;
    open_options_screen();
    game.menu_selection = OPTIONS_EFFECTS;
    step_holding({});
    const int plays = last_played.count;
    step_holding({KEY_LEFT});
    step_holding({KEY_LEFT});  // held: once
    EXPECT_EQ(settings.sfx_volume, 240);
    EXPECT_EQ(last_played.count, plays + 1);
    step_holding({});
    step_holding({KEY_RIGHT});
    EXPECT_EQ(settings.sfx_volume, 255);
    for (int i = 0; i < 20; ++i) {
        step_holding({});
        step_holding({KEY_LEFT});
    }
    EXPECT_EQ(settings.sfx_volume, 0);
    EXPECT_EQ(saved_settings().sfx_volume, 0);

    game.menu_selection = OPTIONS_DISPLAY;
    step_holding({});
    step_holding({KEY_ENTER});
    EXPECT_EQ(settings.display_mode, DisplayMode::Fullscreen);
    EXPECT_EQ(saved_settings().display_mode, DisplayMode::Fullscreen);
    draw_title_menu();  // the screen draws without trouble
    pop_sample = nullptr;
    destroy_sample(sample);
}

TEST_F(FlowTest, ARemappedJumpKeyJumpsAndTheOldOneDoesNot) {
    settings.keys[JUMP] = KEY_Z;
    load_test_level();
    start_playing();
    for (int i = 0; i < 30; ++i) {
        step_holding({});
        run_tick();
    }
    ASSERT_TRUE(player.on_ground);
    for (int i = 0; i < 5; ++i) {
        script_active = true;
        active_frame = ScriptFrame{};
        active_frame.keys[KEY_SPACE] = true;
        latches = InputLatches{};
        poll_input();
        run_tick();
    }
    EXPECT_TRUE(player.on_ground) << "SPACE no longer jumps";
    EXPECT_EQ(latches.jump, 0);
    active_frame = ScriptFrame{};
    active_frame.keys[KEY_Z] = true;
    latches = InputLatches{};
    poll_input();
    run_tick();
    EXPECT_LT(player.vy, 0.0f) << "Z jumps";
}

// The scale row offers only the scales the desktop can show, and says the
// scale the window really has, also for a scale stored on a bigger desktop.
namespace {
int desk_w = 0, desk_h = 0;
int fake_desktop(int* w, int* h) {
    *w = desk_w;
    *h = desk_h;
    return 0;
}
}  // namespace

TEST_F(FlowTest, TheScaleRowOffersOnlyScalesThatFitTheDesktop) {
    const StartupHooks saved_hooks = startup_hooks;
    startup_hooks.desktop_size = fake_desktop;
    const struct Case {
        int w, h;
        std::vector<std::string> offered;  // from "best fit", RIGHT after RIGHT
    } cases[] = {
        {1920, 1080, {"Best fit (x4)", "x1", "x2", "x3", "x4", "Best fit (x4)"}},
        {1024, 768, {"Best fit (x2)", "x1", "x2", "Best fit (x2)"}},
        {640, 480, {"Best fit (x1)", "x1", "Best fit (x1)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        desk_w = c.w;
        desk_h = c.h;
        settings = default_settings();
        settings.scale = 0;
        open_options_screen();
        game.state = STATE_TITLE;
        game.menu_selection = OPTIONS_SCALE;
        std::vector<std::string> seen = {options_value_text(OPTIONS_SCALE)};
        for (size_t i = 1; i < c.offered.size(); ++i) {
            step_holding({});
            step_holding({KEY_RIGHT});
            seen.push_back(options_value_text(OPTIONS_SCALE));
        }
        EXPECT_EQ(seen, c.offered);
        // LEFT from "best fit" goes to the largest that fits.
        step_holding({});
        step_holding({KEY_LEFT});
        EXPECT_EQ(options_value_text(OPTIONS_SCALE), c.offered[c.offered.size() - 2]);
        // A scale kept from a bigger desktop shows what the window is, and
        // the next step starts from there.
        settings.scale = 6;
        EXPECT_EQ(options_value_text(OPTIONS_SCALE), c.offered[c.offered.size() - 2]);
        step_holding({});
        step_holding({KEY_RIGHT});
        EXPECT_EQ(settings.scale, 0);
    }
    startup_hooks = saved_hooks;
}
