/*
 * Builds the controls card's text from the settings in force and draws it. Each CARD_ROWS entry
 * names one or two actions; action_keys and action_pad turn an action's index into its keyboard
 * and joystick text, and controls_lines joins a two-action row into a single line.
 * draw_controls_card veils the target, then writes the heading, the lines in three columns, the
 * fixed extra lines, the joystick line and the prompt, using Allegro's default font when a font is
 * missing.
 */
#include "game/controls_card.h"

#include "shell/input.h"
#include "shell/platform.h"
#include "shell/script.h"
#include "shell/settings.h"
#include "support/blend.h"

const char* const CONTROLS_HEADING = "CONTROLS";
const char* const CONTROLS_PROMPT = "press any key";

namespace {

// Indices into settings.keys (the order of latch_bindings).
enum Action { CONFIRM = 0, JUMP = 1, PAUSE = 2, RUN = 3, UP = 4, DOWN = 5, LEFT = 6, RIGHT = 7 };

// One row of the card: the actions it shows (one, or two sharing a row).
struct CardRow {
    const char* what;
    // first and second are Action values, used as indices into settings.keys, settings.joy_buttons
    // and latch_bindings.
    int first;
    int second;  // -1 when the row shows one action
};

const CardRow CARD_ROWS[] = {
    {"Walk", LEFT, RIGHT},
    {"Jump (hold: higher)", JUMP, -1},
    {"Run, fire the gun", RUN, -1},
    {"Up: enter a door, climb", UP, -1},
    {"Down: duck, climb down", DOWN, -1},
    {"Pause and its menu", PAUSE, -1},
    {"Confirm in menus", CONFIRM, -1},
};

const char* const EXTRA_LINES[] = {
    "The keys 1 2 3 4 also run, jump, pause, confirm.",
    "Shift+ESC quits, F12 saves a screenshot.",
};

constexpr int SHADE = 210;
constexpr int HEADING_Y = 14;
constexpr int FIRST_ROW_Y = 44;
constexpr int ROW_STEP = 14;
constexpr int WHAT_X = 14;
constexpr int KEYS_X = 164;
constexpr int PAD_X = 252;
constexpr int EXTRA_STEP = 12;
constexpr int PROMPT_FROM_BOTTOM = 20;

// The keys of one action: the player's key and the extra keys that are no
// digit (the digits have their own line).
std::string action_keys(int action) {
    // A key code of 0 or less shows as "-". Extra slots holding 0 are skipped, and so are the
    // digit keys, since EXTRA_LINES already lists them; an action with a set key plus a digit
    // therefore shows only the set key.
    std::string text = settings.keys[action] > 0 ? key_name_of(settings.keys[action]) : "-";
    for (int extra : latch_bindings[action].extra_keys)
        if (extra != 0 && (extra < KEY_0 || extra > KEY_9)) text += ", " + key_name_of(extra);
    return text;
}

std::string action_pad(int action) {
    const int button = settings.joy_buttons[action];
    // A set button is shown first; otherwise a bound stick axis shows "stick", and neither gives
    // "-".
    if (button >= 0) return "button " + std::to_string(button);
    return latch_bindings[action].joy_axis >= 0 ? "stick" : "-";
}

// Falls back to Allegro's built-in font, so text still draws when a font is missing.
FONT* or_default(FONT* f) { return f ? f : font; }

}  // namespace

std::vector<ControlsLine> controls_lines() {
    std::vector<ControlsLine> lines;
    for (const CardRow& row : CARD_ROWS) {
        ControlsLine line{row.what, action_keys(row.first), action_pad(row.first)};
        if (row.second >= 0) {
            line.keys += " / " + action_keys(row.second);
            // Two buttons share the column as "buttons 4/5".
            const int a = settings.joy_buttons[row.first], b = settings.joy_buttons[row.second];
            if (a >= 0 && b >= 0) {
                line.pad = "buttons " + std::to_string(a) + "/" + std::to_string(b);
            } else if (action_pad(row.second) != line.pad) {
                line.pad += "/" + action_pad(row.second);
            }
        }
        lines.push_back(line);
    }
    return lines;
}

std::string joystick_state_text() {
    if (!joystick_present) return "No joystick: the keyboard plays.";
    const JoystickView j = read_joystick();
    return "Joystick ready, " + std::to_string(j.buttons) + " buttons.";
}

void draw_controls_card(BITMAP* target) {
    if (!target) return;
    // Darkens the whole screen area towards a deep blue at strength SHADE, over what is already
    // there.
    blend_rect(target, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 16), SHADE);
    FONT* heading = or_default(banner_font);
    FONT* text = or_default(message_font);
    const int gold = makecol(255, 229, 0);
    const int white = makecol(255, 255, 255);
    const int blue = makecol(150, 200, 255);
    const int grey = makecol(190, 190, 190);
    // A background of -1 leaves the pixels behind the text as they are.
    textout_centre_ex(target, heading, CONTROLS_HEADING, SCREEN_WIDTH / 2, HEADING_Y, gold, -1);
    int y = FIRST_ROW_Y;
    for (const ControlsLine& line : controls_lines()) {
        textout_ex(target, text, line.what.c_str(), WHAT_X, y, gold, -1);
        textout_ex(target, text, line.keys.c_str(), KEYS_X, y, white, -1);
        textout_ex(target, text, line.pad.c_str(), PAD_X, y, blue, -1);
        y += ROW_STEP;
    }
    // Half a step of space separates the action rows from the extra lines.
    y += EXTRA_STEP / 2;
    for (const char* extra : EXTRA_LINES) {
        textout_ex(target, text, extra, WHAT_X, y, grey, -1);
        y += EXTRA_STEP;
    }
    textout_ex(target, text, joystick_state_text().c_str(), WHAT_X, y, grey, -1);
    textout_centre_ex(target, text, CONTROLS_PROMPT, SCREEN_WIDTH / 2, SCREEN_HEIGHT - PROMPT_FROM_BOTTOM, white, -1);
}
