// The options screen: its rows, the key and button capture, and drawing.
#include "game/options_screen.h"

#include <allegro.h>

#include <cstdio>

#include "records/game_status.h"
#include "game/assists_page.h"
#include "game/level_flow.h"
#include "game/menus.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "hud/banners.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "support/blend.h"
#include "support/ttf.h"

namespace {

// On-screen order of the actions, as indices into settings.keys.
constexpr int ACTION_ORDER[LATCH_COUNT] = {6, 7, 4, 5, 1, 3, 2, 0};
// Labels in settings.keys order: confirm, jump, pause, run, up, down, left, right.
const char* const ACTION_LABELS[LATCH_COUNT] = {"Confirm", "Jump", "Pause", "Run / fire",
                                                "Up",      "Down", "Left",  "Right"};

// Keys the game itself answers to, which no action may take: quitting, the
// screenshot, the editor and debug keys, the test keys and the keypad keys
// of the editor and the gun.
constexpr int RESERVED_KEYS[] = {KEY_ESC, KEY_LSHIFT, KEY_RSHIFT, KEY_F1,    KEY_F2,       KEY_F4,        KEY_F5,
                                 KEY_F6,  KEY_F12,    KEY_U,      KEY_I,     KEY_O,        KEY_P,
                                 KEY_C,   KEY_D,      KEY_J,      KEY_0_PAD, KEY_PLUS_PAD, KEY_MINUS_PAD};

constexpr int HEADING_SIZE = 18;
constexpr int ROW_SIZE = 10;
constexpr int ROW_GAP = 2;  // sixteen rows fit above the message line
constexpr int HEADING_Y = 6;
constexpr int FIRST_ROW_Y = 32;
constexpr int LABEL_X = 50;
constexpr int VALUE_RIGHT_X = 270;
constexpr int ROW_LEFT_X = 40;
constexpr int ROW_RIGHT_X = 280;
constexpr int SHADE = 160;
constexpr int MESSAGE_WHITE = 0xFFFFFF;
// Packed as 0xRRGGBB, red 255, green 96, blue 64: the colour of refusals and failed saves.
constexpr int MESSAGE_RED = (255 << 16) | (96 << 8) | 64;
constexpr int MAX_VOLUME = 255;

// The shared menu flags live in game; this holds the options screen's own LEFT/RIGHT arming and
// the key capture. capturing_row can use 0 for none because rows are numbered from 1.
struct OptionsInput {
    bool left_armed = false;
    bool right_armed = false;
    int capturing_row = 0;          // 0 = not waiting for a key
    bool capture_released = false;  // everything was let go since the wait began
};
OptionsInput input;

// Sound settings are applied before saving, so a failed save still leaves the change in effect for
// this run, with a red message.
void persist() {
    apply_sound_settings();
    std::string error;
    if (!save_settings(&error)) show_message("settings not saved: " + error, MESSAGE_RED);
}

int step_volume(int volume, int direction) {
    // The result is clamped to 0..255. Example with a step of 16: going down from 255 would give
    // 239 by plain subtraction, but the line below makes it 240, one of 0, 16, …, 240 that upward
    // steps pass through.
    int v = volume + direction * VOLUME_STEP;
    if (v > MAX_VOLUME) v = MAX_VOLUME;
    if (v < 0) v = 0;
    // From the top the steps land on the same values as from the bottom.
    if (direction < 0 && volume == MAX_VOLUME) v = (MAX_VOLUME / VOLUME_STEP) * VOLUME_STEP;
    return v;
}

void change(int row, int direction) {
    switch (row) {
        case OPTIONS_DISPLAY:
            // Left and right both toggle, since there are only two modes.
            settings.display_mode =
                settings.display_mode == DisplayMode::Windowed ? DisplayMode::Fullscreen : DisplayMode::Windowed;
            break;
        case OPTIONS_SCALE:
            // Only the scales this desktop can show are offered.
            settings.scale = next_window_scale(settings.scale, direction, desktop_window_scale());
            break;
        case OPTIONS_EFFECTS:
            settings.sfx_volume = step_volume(settings.sfx_volume, direction);
            break;
        case OPTIONS_MUSIC:
            settings.music_volume = step_volume(settings.music_volume, direction);
            break;
        case OPTIONS_GHOSTS:
            settings.ghosts = !settings.ghosts;
            break;
        // Rows with no value of their own return here without saving.
        default:
            return;
    }
    persist();
    // Display settings are re-applied only when they changed; a volume change plays the pop sound
    // so the new loudness is heard.
    if (row == OPTIONS_DISPLAY || row == OPTIONS_SCALE) apply_display_settings();
    if (row == OPTIONS_EFFECTS || row == OPTIONS_MUSIC) pop_sound();
}

// Unlike the controls card's check, every key code counts here.
bool any_key_down() {
    for (int k = 1; k < KEY_MAX; ++k)
        if (key_down(k)) return true;
    return false;
}

// Also true when read_joystick points at a reader other than read_real_joystick, so a replaced
// reader is polled even with no joystick present.
bool joystick_readable() { return joystick_present || read_joystick != read_real_joystick; }

int button_down(const JoystickView& j) {
    // Gives the lowest-numbered held button, bounded both by the count the joystick reports and by
    // the view's array; -1 when none is held.
    for (int b = 0; b < j.buttons && b < JOYSTICK_VIEW_BUTTONS; ++b)
        if (j.button[b]) return b;
    return -1;
}

void end_capture() {
    input.capturing_row = 0;
    // The key or button just given stays held: nothing acts on it until it
    // has been let go.
    game.menu_confirm_armed = game.menu_jump_armed = false;
    game.menu_up_armed = game.menu_down_armed = false;
    // LEFT and RIGHT are disarmed as well, so a just-captured direction does not also change a
    // value.
    input.left_armed = input.right_armed = false;
}

void capture_step() {
    const JoystickView j = joystick_readable() ? read_joystick() : JoystickView{};
    const int button = button_down(j);
    // The confirm that started the capture is still held at first, so nothing is taken until every
    // key and button has been released once.
    if (!input.capture_released) {
        if (!any_key_down() && button < 0) input.capture_released = true;
        return;
    }
    const int action = options_row_action(input.capturing_row);
    std::string refusal;
    // ESC is checked before the scan because it is reserved, and bind_action_key would otherwise
    // refuse it as one of the game's own keys.
    if (key_down(KEY_ESC)) {
        show_message("nothing changed", MESSAGE_WHITE);
        end_capture();
        return;
    }
    // The lowest-numbered held key wins, and keys come before buttons. A refused key also ends the
    // capture, so trying again means choosing the row again. While nothing is pressed, the wait
    // goes on.
    for (int k = 1; k < KEY_MAX; ++k) {
        if (!key_down(k)) continue;
        if (bind_action_key(action, k, &refusal)) {
            persist();
            show_message(std::string(action_label(action)) + ": " + key_name_of(k), MESSAGE_WHITE);
        } else {
            show_message(refusal, MESSAGE_RED);
        }
        end_capture();
        return;
    }
    if (button >= 0) {
        if (bind_action_button(action, button, &refusal)) {
            persist();
            show_message(std::string(action_label(action)) + ": button " + std::to_string(button), MESSAGE_WHITE);
        } else {
            show_message(refusal, MESSAGE_RED);
        }
        end_capture();
    }
}

void act(int row) {
    // Rows that map to an action start a capture instead of changing a value.
    if (options_row_action(row) >= 0) {
        input.capturing_row = row;
        input.capture_released = false;
        show_message("press a key or joystick button (ESC: no change)", MESSAGE_WHITE);
        return;
    }
    switch (row) {
        case OPTIONS_ASSISTS:
            open_assists_page(MENU_OPTIONS, OPTIONS_ASSISTS);
            break;
        case OPTIONS_DEFAULTS: {
            // Restoring defaults keeps the assists, which have their own page.
            const Assists kept = settings.assists;
            settings = default_settings();
            settings.assists = kept;
            persist();
            apply_display_settings();
            show_message("the default settings are back", MESSAGE_WHITE);
            break;
        }
        case OPTIONS_BACK:
            game.menu = MENU_TITLE;
            // 3 is the title's Options entry, where this screen was opened from.
            game.menu_selection = 3;
            break;
        default:
            // Confirm on a value row steps it as RIGHT would.
            change(row, +1);
            break;
    }
}

// One value: left or right on a fresh press.
void sideways(int row) {
    // Runs on whatever row is selected; on rows with no value, change does nothing.
    if (fresh_press(latches.left, input.left_armed)) change(row, -1);
    if (fresh_press(latches.right, input.right_armed)) change(row, +1);
}

std::string key_text(int key) { return key > 0 ? key_name_of(key) : "-"; }

}  // namespace

std::string options_value_text(int row) {
    char text[96];
    switch (row) {
        case OPTIONS_DISPLAY:
            return settings.display_mode == DisplayMode::Fullscreen ? "Full screen" : "Window";
        case OPTIONS_SCALE:
            // What the window is (or will be): a stored scale too big for
            // this desktop shows as the one the window really has.
            if (settings.scale == 0) {
                // Example: a stored x4 on a desktop that can only show x2 reads "x2".
                std::snprintf(text, sizeof text, "Best fit (x%d)", window_scale_on_desktop(0));
            } else {
                std::snprintf(text, sizeof text, "x%d", window_scale_on_desktop(settings.scale));
            }
            return text;
        case OPTIONS_EFFECTS:
            // The integer percentage rounds down: a volume of 128 shows 50%.
            std::snprintf(text, sizeof text, "%d%%", settings.sfx_volume * 100 / MAX_VOLUME);
            return text;
        case OPTIONS_MUSIC:
            std::snprintf(text, sizeof text, "%d%%", settings.music_volume * 100 / MAX_VOLUME);
            return text;
        case OPTIONS_ASSISTS:
            return any_assist(settings.assists) ? "some on" : "all off";
        case OPTIONS_GHOSTS:
            return settings.ghosts ? "On" : "Off";
        default:
            break;
    }
    const int action = options_row_action(row);
    if (action < 0) return "";
    if (row == input.capturing_row) return "press a key or button...";
    // The directions always follow the stick as well.
    const int button = settings.joy_buttons[action];
    std::string pad = button >= 0 ? "button " + std::to_string(button) : "";
    // An action with button 2 and a stick axis gives "stick, button 2", and one with neither gives
    // "no button"; the whole line reads "<key>  /  stick, button 2".
    if (latch_bindings[action].joy_axis >= 0) pad = pad.empty() ? "stick" : "stick, " + pad;
    if (pad.empty()) pad = "no button";
    std::snprintf(text, sizeof text, "%s  /  %s", key_text(settings.keys[action]).c_str(), pad.c_str());
    return text;
}

namespace {

const char* row_label(int row) {
    switch (row) {
        case OPTIONS_DISPLAY:
            return "Display";
        case OPTIONS_SCALE:
            return "Window scale";
        case OPTIONS_EFFECTS:
            return "Effects volume";
        case OPTIONS_MUSIC:
            return "Music volume";
        case OPTIONS_ASSISTS:
            return "Assists";
        case OPTIONS_GHOSTS:
            return "Ghosts";
        case OPTIONS_DEFAULTS:
            return "Restore defaults";
        case OPTIONS_BACK:
            return "Back";
        default:
            break;
    }
    const int action = options_row_action(row);
    return action >= 0 ? action_label(action) : "";
}

}  // namespace

int options_row_action(int row) {
    // Action rows follow one another from OPTIONS_FIRST_ACTION. The first shows ACTION_ORDER[0] =
    // 6, Left, and the last shows Confirm; any other row gives -1.
    const int i = row - OPTIONS_FIRST_ACTION;
    return (i >= 0 && i < LATCH_COUNT) ? ACTION_ORDER[i] : -1;
}

// An out-of-range action gives an empty label.
const char* action_label(int action) { return (action >= 0 && action < LATCH_COUNT) ? ACTION_LABELS[action] : ""; }

bool options_capturing() { return input.capturing_row != 0; }

bool bind_action_key(int action, int key_code, std::string* refusal) {
    // Out-of-range input returns false without setting refusal.
    if (action < 0 || action >= LATCH_COUNT || key_code <= 0 || key_code >= KEY_MAX) return false;
    const std::string name = key_name_of(key_code);
    for (int reserved : RESERVED_KEYS) {
        if (key_code == reserved) {
            if (refusal) *refusal = name + " is one of the game's own keys";
            return false;
        }
    }
    // A clash with another action's key, or with any of its fixed extra keys, is refused rather
    // than swapped; the action's own current key is accepted again.
    for (int other = 0; other < LATCH_COUNT; ++other) {
        if (other != action && settings.keys[other] == key_code) {
            if (refusal) *refusal = name + " is already " + action_label(other);
            return false;
        }
        for (int extra : latch_bindings[other].extra_keys) {
            if (other != action && extra == key_code) {
                if (refusal) *refusal = name + " always works as " + action_label(other);
                return false;
            }
        }
    }
    settings.keys[action] = key_code;
    return true;
}

bool bind_action_button(int action, int button, std::string* refusal) {
    // Only clashes with other actions' buttons are checked; no button is reserved.
    if (action < 0 || action >= LATCH_COUNT || button < 0 || button >= JOYSTICK_VIEW_BUTTONS) return false;
    for (int other = 0; other < LATCH_COUNT; ++other) {
        if (other != action && settings.joy_buttons[other] == button) {
            if (refusal) *refusal = "button " + std::to_string(button) + " is already " + action_label(other);
            return false;
        }
    }
    settings.joy_buttons[action] = button;
    return true;
}

void open_options_screen() {
    game.menu = MENU_OPTIONS;
    game.menu_selection = 1;
    // Resetting input drops any capture left unfinished.
    input = OptionsInput{};
}

void options_screen_step() {
    // While a capture waits it takes all input, so the arrows and confirm do not move the menu.
    if (input.capturing_row) {
        capture_step();
        return;
    }
    // Movement runs first, so LEFT/RIGHT and confirm act on the row selected after this tick's
    // move.
    move_menu_selection(MENU_OPTIONS, OPTIONS_ROWS);
    sideways(game.menu_selection);
    if (menu_chosen(MENU_OPTIONS)) act(game.menu_selection);
}

void draw_options_screen() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SHADE);
    // Without the HUD font only the shade is drawn.
    if (!hud_font) return;
    print_outlined_centre(SCREEN_WIDTH / 2, HEADING_Y, hud_font, HEADING_SIZE, makecol(255, 229, 0), "Options");
    ttf_set_size(hud_font, ROW_SIZE);
    const int f = ttf_get_size(hud_font);
    int y = FIRST_ROW_Y;
    for (int row = 1; row <= OPTIONS_ROWS; ++row) {
        const bool selected = row == game.menu_selection;
        rectfill(draw_buffer, ROW_LEFT_X, y, ROW_RIGHT_X, y + f, makecol(0, 0, 0));
        const int colour = selected ? makecol(255, 255, 0) : makecol(255, 255, 255);
        ttf_print_aa(draw_buffer, hud_font, LABEL_X, y, colour, "%s", row_label(row));
        const std::string value = options_value_text(row);
        // Rows with an empty value, such as Restore defaults and Back, show only their label.
        if (!value.empty()) ttf_print_right_aa(draw_buffer, hud_font, VALUE_RIGHT_X, y, colour, "%s", value.c_str());
        y += f + ROW_GAP;
    }
}
