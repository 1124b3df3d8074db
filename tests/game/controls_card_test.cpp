// The controls card tells a new player every key as Options has set it,
// keyboard and joystick, and says plainly whether a joystick is there.
#include "game/controls_card.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>

#include "shell/input.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "tests/game/flow_fixture.h"

namespace {

// Returns the first line whose text begins with `start`, or null when none does. A reverse search
// from position 0 can only match at 0, so `rfind(start, 0) == 0` is a prefix test. The first match
// wins, so each label in the table must be a prefix of exactly one line.
const ControlsLine* line_starting(const std::vector<ControlsLine>& lines, const std::string& start) {
    for (const ControlsLine& l : lines)
        if (l.what.rfind(start, 0) == 0) return &l;
    return nullptr;
}

JoystickView six_buttons() {
    JoystickView v;
    v.buttons = 6;
    return v;
}

}  // namespace

TEST_F(FlowTest, TheControlsCardShowsTheKeysAsOptionsSetThem) {
    struct Case {
        const char* line;
        const char* keys_default;
        const char* pad_default;
        const char* keys_rebound;
        const char* pad_rebound;
    };
    // Each row gives the expected key and joystick text, first with default settings and then
    // after the rebinding below. Rows that repeat their default show that changing one action
    // leaves the others as they were.
    const Case cases[] = {
        {"Walk", "LEFT / RIGHT", "stick", "H / K", "buttons 8/9"},
        {"Jump", "SPACE", "button 2", "Z", "button 5"},
        {"Run, fire", "LCONTROL", "button 0", "LCONTROL", "button 0"},
        {"Up: enter a door", "UP", "stick", "UP", "stick"},
        {"Down: duck", "DOWN", "stick", "DOWN", "stick"},
        {"Pause", "X", "button 1", "Q", "-"},
        {"Confirm", "A, ENTER", "button 3", "A, ENTER", "button 3"},
    };
    settings = default_settings();
    // `controls_lines` reads `settings` when it is called, so it is called again after the
    // rebinding.
    std::vector<ControlsLine> lines = controls_lines();
    for (const Case& c : cases) {
        const ControlsLine* l = line_starting(lines, c.line);
        ASSERT_NE(l, nullptr) << c.line;
        EXPECT_EQ(l->keys, c.keys_default) << c.line;
        EXPECT_EQ(l->pad, c.pad_default) << c.line;
    }
    // Indices into settings.keys: confirm, jump, pause, run, up, down, left, right.
    settings.keys[1] = KEY_Z;
    settings.joy_buttons[1] = 5;
    settings.keys[2] = KEY_Q;
    // A joystick button of -1 means the action has none, and the Pause row then expects "-" in its
    // pad column.
    settings.joy_buttons[2] = -1;
    settings.keys[6] = KEY_H;
    settings.keys[7] = KEY_K;
    // The two Walk entries are joined into one line, so keys H and K read "H / K" and buttons 8
    // and 9 read "buttons 8/9".
    settings.joy_buttons[6] = 8;
    settings.joy_buttons[7] = 9;
    lines = controls_lines();
    for (const Case& c : cases) {
        const ControlsLine* l = line_starting(lines, c.line);
        ASSERT_NE(l, nullptr) << c.line;
        EXPECT_EQ(l->keys, c.keys_rebound) << c.line;
        EXPECT_EQ(l->pad, c.pad_rebound) << c.line;
    }
    // Defaults are restored before the joystick checks so the rebinding does not carry over into
    // them.
    settings = default_settings();

    joystick_present = false;
    EXPECT_EQ(joystick_state_text(), "No joystick: the keyboard plays.");
    joystick_present = true;
    // The text takes the button count from `read_joystick`, which `six_buttons` answers with 6.
    read_joystick = six_buttons;
    EXPECT_EQ(joystick_state_text(), "Joystick ready, 6 buttons.");
    joystick_present = false;
    // The real reader and the absent flag are put back so later tests do not see the six-button
    // pad.
    read_joystick = read_real_joystick;
}
