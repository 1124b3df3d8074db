// The Assists page: its rows, their changes and drawing.
#include "game/assists_page.h"

#include <allegro.h>

#include <cstdio>
#include <string>

#include "game/level_flow.h"
#include "game/menus.h"
#include "game/saved_games.h"
#include "hud/banners.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "records/sounds.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/timers.h"
#include "support/blend.h"
#include "support/ttf.h"

namespace {

// Pairs a row with its on-screen label and the help line shown under the rows while it is
// selected; row_text searches the entries one by one, so their order here does not matter.
struct RowText {
    AssistsRow row;
    const char* label;
    const char* help;
};

const RowText ROW_TEXTS[] = {
    {ASSISTS_JUMP_GRACE, "Jump grace", "a jump pressed just after a ledge or just before landing still jumps"},
    {ASSISTS_CHECKPOINTS, "Checkpoints", "a lost life starts again at the door of the last map entered"},
    {ASSISTS_GAME_SPEED, "Game speed", "the whole game runs slower; every jump keeps its shape"},
    {ASSISTS_INVINCIBILITY, "Invincibility", "bears, spikes and falls cost no heart and no life"},
    {ASSISTS_BACK, "Back", "results and best times say which assists were on"},
};

constexpr int HEADING_SIZE = 18;
constexpr int ROW_SIZE = 12;
constexpr int HELP_SIZE = 9;
constexpr int ROW_GAP = 5;
constexpr int HEADING_Y = 30;
constexpr int FIRST_ROW_Y = 70;
constexpr int HELP_GAP = 14;
constexpr int LABEL_X = 70;
constexpr int VALUE_RIGHT_X = 250;
constexpr int ROW_LEFT_X = 60;
constexpr int ROW_RIGHT_X = 260;
// SHADE is the strength passed to blend_rect for the black veil laid over whatever is behind the
// page.
constexpr int SHADE = 160;
// Packs red 255, green 96 and blue 64 as 0xRRGGBB, the colour both save failures are shown in.
constexpr int MESSAGE_RED = (255 << 16) | (96 << 8) | 64;

// The state of one opening of the page: the armed flags let fresh_press report left or right only
// once per press, and the return fields say where Back leads.
struct PageInput {
    bool left_armed = false;
    bool right_armed = false;
    int32_t return_menu = MENU_TITLE;
    int return_selection = 1;
};
PageInput input;

// The change is kept in the settings file and in the campaign's slot.
void persist() {
    // The speed is applied before the saves, so a change takes effect even when a save fails; each
    // failure gets its own message, and the first does not stop the second save.
    apply_game_speed();
    std::string error;
    if (!save_settings(&error)) show_message("settings not saved: " + error, MESSAGE_RED);
    if (!save_assists_to_slot(&error)) show_message("the saved game keeps its assists: " + error, MESSAGE_RED);
}

// For the three toggles the direction is ignored, so left and right both flip them. Back and any
// unknown row return before the sound and the saves, so nothing is written for them.
void change(int row, int direction) {
    Assists& a = active_assists();
    switch (row) {
        case ASSISTS_JUMP_GRACE:
            a.jump_grace = !a.jump_grace;
            break;
        case ASSISTS_CHECKPOINTS:
            a.checkpoints = !a.checkpoints;
            break;
        case ASSISTS_GAME_SPEED:
            // Right (or confirm) goes slower, left faster.
            a.game_speed = next_game_speed(a.game_speed, direction);
            break;
        case ASSISTS_INVINCIBILITY:
            a.invincibility = !a.invincibility;
            break;
        default:
            return;
    }
    pop_sound();
    persist();
}

void go_back() {
    game.menu = input.return_menu;
    game.menu_selection = input.return_selection;
}

// nullptr for a row with no entry; the two lookups below turn that into an empty string.
const RowText* row_text(int row) {
    for (const RowText& t : ROW_TEXTS)
        if (t.row == row) return &t;
    return nullptr;
}

}  // namespace

const char* assists_row_label(int row) {
    const RowText* t = row_text(row);
    return t ? t->label : "";
}

const char* assists_row_help(int row) {
    const RowText* t = row_text(row);
    return t ? t->help : "";
}

const char* assists_row_value(int row) {
    // The speed text lives in a static buffer. The pointer stays valid after return, but each call
    // overwrites it, so it must be used before the next call; a speed of 70 gives "70%" (%% prints
    // the sign).
    static char speed[16];
    const Assists& a = active_assists();
    switch (row) {
        case ASSISTS_JUMP_GRACE:
            return a.jump_grace ? "On" : "Off";
        case ASSISTS_CHECKPOINTS:
            return a.checkpoints ? "On" : "Off";
        case ASSISTS_GAME_SPEED:
            std::snprintf(speed, sizeof speed, "%d%%", a.game_speed);
            return speed;
        case ASSISTS_INVINCIBILITY:
            return a.invincibility ? "On" : "Off";
        default:
            return "";
    }
}

void open_assists_page(int32_t return_menu, int return_selection) {
    // Resetting to PageInput{} first clears the armed flags left over from an earlier opening.
    input = PageInput{};
    input.return_menu = return_menu;
    input.return_selection = return_selection;
    game.menu = MENU_ASSISTS;
    game.menu_selection = 1;
}

void assists_page_step() {
    // The selection moves first, so the left, right and confirm checks below act on the row that
    // is now highlighted.
    move_menu_selection(MENU_ASSISTS, ASSISTS_ROWS);
    const int row = game.menu_selection;
    if (fresh_press(latches.left, input.left_armed)) change(row, -1);
    if (fresh_press(latches.right, input.right_armed)) change(row, +1);
    if (menu_chosen(MENU_ASSISTS)) {
        // Confirm leaves from Back. On any other row it acts like right, so on the speed row it
        // steps slower.
        if (row == ASSISTS_BACK)
            go_back();
        else
            change(row, +1);
    }
}

void draw_assists_page() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SHADE);
    // Without the font only the veil is drawn.
    if (!hud_font) return;
    print_outlined_centre(SCREEN_WIDTH / 2, HEADING_Y, hud_font, HEADING_SIZE, makecol(255, 229, 0), "Assists");
    ttf_set_size(hud_font, ROW_SIZE);
    // The height the font reports at ROW_SIZE sizes each row's black box and its step: with f
    // pixels, the rows sit f + ROW_GAP apart.
    const int f = ttf_get_size(hud_font);
    int y = FIRST_ROW_Y;
    for (int row = 1; row <= ASSISTS_ROWS; ++row) {
        const bool selected = row == game.menu_selection;
        rectfill(draw_buffer, ROW_LEFT_X, y, ROW_RIGHT_X, y + f, makecol(0, 0, 0));
        const int colour = selected ? makecol(255, 255, 0) : makecol(255, 255, 255);
        ttf_print_aa(draw_buffer, hud_font, LABEL_X, y, colour, "%s", assists_row_label(row));
        const char* value = assists_row_value(row);
        // Back's value is empty, so nothing is printed at its right.
        if (value[0]) ttf_print_right_aa(draw_buffer, hud_font, VALUE_RIGHT_X, y, colour, "%s", value);
        y += f + ROW_GAP;
    }
    // y has already stepped past the last row, so the help line sits HELP_GAP below where a
    // further row would have started.
    print_outlined_centre(SCREEN_WIDTH / 2, y + HELP_GAP, hud_font, HELP_SIZE, makecol(255, 255, 255), "%s",
                          assists_row_help(game.menu_selection));
}
