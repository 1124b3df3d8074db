/*
 * Runs and draws the title menu and the pause menu, and passes each tick's input to whichever
 * sub-screen game.menu names. Both menus move through menu_movement and choose through
 * menu_choice. These share game.menu_selection, counted from 1, and the re-arm flags kept in game,
 * so a held key acts once. title_menu_step hands the tick to the options, assists, load, level
 * list or level maker screen before looking at its own entries. pause_menu_step does the same for
 * the assists page and the controls card, whose own arming needs a fresh press to close it.
 * Drawing follows the same dispatch, and the title entries are drawn only while game.menu is
 * MENU_TITLE.
 */
#include "game/menus.h"

#include <cstdlib>

#include "actors/player.h"
#include "records/game_status.h"
#include "game/assists_page.h"
#include "game/controls_card.h"
#include "game/level_flow.h"
#include "game/level_maker.h"
#include "game/load_screen.h"
#include "game/options_screen.h"
#include "records/resources.h"
#include "game/saved_games.h"
#include "records/sounds.h"
#include "hud/banners.h"
#include "level/world.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/blend.h"
#include "support/ttf.h"
#include "support/version.h"

const char* const CREDIT_TEXT = "a game by the Pawbrawl team";
// The order sets each entry's number from 1 and its place on screen. Code that needs a number,
// such as the return from the controls card, asks pause_entry by action, so reordering the rows
// needs no other change.
const PauseEntry PAUSE_MENU[PAUSE_MENU_ENTRIES] = {
    {"Back to the game", PauseAction::resume},
    {"Controls", PauseAction::controls},
    {"Restart this Level", PauseAction::restart},
    {"Exit to Title Screen", PauseAction::exit_to_title},
    {"Assists", PauseAction::assists},
};

namespace {

// Title menu layout: the entries are centred on this column.
constexpr int TITLE_COLUMN_X = 220;
constexpr int TITLE_FIRST_Y = 110;
constexpr int TITLE_ENTRY_GAP = 5;
// Unselected title entries are blended at this strength; the selected one is drawn in full.
constexpr int FAINT_FACTOR = 64;
// The selection frame's translucency swings between these two bounds, kept there by
// title_pulse_step.
constexpr int PULSE_MIN = 64;
constexpr int PULSE_MAX = 255;

// The attract-mode bear starts when the title intro is down to this.
constexpr int ATTRACT_START = 40;
constexpr int DEMO_JUMP_RANGE = 200;
constexpr int DEMO_JUMP_RELEASE = 80;

constexpr int PAUSE_TEXT_SIZE = 12;
constexpr int PAUSE_BOX_HALF_WIDTH = 85;
constexpr int PAUSE_ENTRY_GAP = 5;

// Falls back to the library's default font when a loaded font is missing, so text still draws.
FONT* or_default(FONT* f) { return f ? f : font; }

// M on the title opens "Make a level"; it must be let go before it counts again.
bool title_make_armed = true;
constexpr const char* MAKE_HINT = "M: make a level";
constexpr int MAKE_HINT_X = 5;

void draw_make_hint() {
    FONT* f = or_default(small_font);
    // Sits 3 px above the bottom edge; the black copy one pixel down and right gives the hint a
    // drop shadow.
    const int y = SCREEN_HEIGHT - text_height(f) - 3;
    textout_ex(draw_buffer, f, MAKE_HINT, MAKE_HINT_X + 1, y + 1, makecol(0, 0, 0), -1);
    textout_ex(draw_buffer, f, MAKE_HINT, MAKE_HINT_X, y, makecol(255, 255, 255), -1);
}

// Moves the selection on fresh presses of down and up; wraps only in the
// menu this step serves.
void menu_movement(int32_t kind, int entries) {
    // Both presses are read before the kind check, so the selection moves and the re-arm flags
    // change whichever menu is up; only the wrap is limited to `kind`.
    if (fresh_press(latches.down, game.menu_down_armed)) {
        game.menu_selection += 1;
        menu_move_sound();
    }
    if (fresh_press(latches.up, game.menu_up_armed)) {
        game.menu_selection -= 1;
        menu_move_sound();
    }
    if (game.menu == kind) {
        // With 4 entries, down from 4 gives 5, which wraps to 1; up from 1 gives 0, which wraps to
        // 4.
        if (game.menu_selection == entries + 1) game.menu_selection = 1;
        if (game.menu_selection == 0) game.menu_selection = entries;
    }
}

// A fresh confirm or jump: tells whether this menu acts. Both pressed
// together choose once, and neither acts again until it is let go.
bool menu_choice(int32_t kind) {
    // Both presses are read into locals before they are combined, so each re-arm flag is cleared
    // on this tick. A short-circuit `||` would leave jump armed, and it could choose again on a
    // later tick while confirm is held.
    const bool confirm = fresh_press(latches.confirm, game.menu_confirm_armed);
    const bool jump = fresh_press(latches.jump, game.menu_jump_armed);
    return (confirm || jump) && game.menu == kind;
}

BITMAP* title_entry_image(int entry) {
    switch (entry) {
        case 1:
            return new_game_image;
        case 2:
            return load_game_image;
        case 3:
            return options_image;
        case 4:
            return exit_image;
        default:
            return nullptr;
    }
}

// Each entry is placed by its own height: 110, h + 115, 2h + 120, 3h + 125.
int title_entry_y(int entry, int h) { return TITLE_FIRST_Y + (entry - 1) * (h + TITLE_ENTRY_GAP); }

void cross_out(int w, int h, int y) {
    const int red = makecol(255, 0, 0);
    // Two lines along each diagonal, one pixel apart, draw a thick red X over the entry's box.
    const int l = 222 - w / 2;
    const int r = w / 2 + 218;
    line(draw_buffer, l, y + 2, r, y + h - 4, red);
    line(draw_buffer, l, y + 3, r, y + h - 3, red);
    line(draw_buffer, r, y + 2, l, y + h - 4, red);
    line(draw_buffer, r, y + 3, l, y + h - 3, red);
}

void selection_frame(int w, int h, int y) {
    const int yellow = makecol(255, 255, 0);
    // The pulse is the blend's alpha, so the two nested yellow rectangles fade in and out with
    // title_pulse.
    set_trans_blender(0, 0, 0, game.title_pulse);
    drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
    rect(draw_buffer, 218 - w / 2, y - 2, w / 2 + 222, y + h + 1, yellow);
    rect(draw_buffer, 217 - w / 2, y - 3, w / 2 + 223, y + h + 2, yellow);
    solid_mode();
}

// The controls card over the pause: any key or button pressed afresh (one
// held when the card opened must be let go first) goes back to the menu.
struct ControlsCardInput {
    // Cleared when the card opens, so fresh_press in controls_card_step needs everything released
    // before a press counts.
    bool armed = false;
};
ControlsCardInput card_input;

// A held key counts only when answers_a_prompt accepts it; every latch binding counts through its
// member pointer into latches.
bool anything_held() {
    for (int k = 1; k < KEY_MAX; ++k)
        if (answers_a_prompt(k) && key_down(k)) return true;
    for (const LatchBinding& b : latch_bindings)
        if (latches.*b.latch) return true;
    return false;
}

void open_controls_card() {
    game.menu = MENU_CONTROLS;
    card_input.armed = false;
}

void controls_card_step() {
    if (!fresh_press(anything_held(), card_input.armed)) return;
    game.menu = MENU_PAUSE;
    // The selection lands back on the Controls entry, found by its action (2 with the current
    // table).
    game.menu_selection = pause_entry(PauseAction::controls);
    // The key that closed the card must not also choose an entry.
    disarm_menu_keys();
    menu_move_sound();
}

}  // namespace

int pause_entry(PauseAction action) {
    // Entries are numbered from 1, so 0 is free to mean the action is not in the menu.
    for (int i = 0; i < PAUSE_MENU_ENTRIES; ++i)
        if (PAUSE_MENU[i].action == action) return i + 1;
    return 0;
}

void move_menu_selection(int32_t kind, int entries) { menu_movement(kind, entries); }
bool menu_chosen(int32_t kind) { return menu_choice(kind); }

void title_menu_step() {
    // The load, slot, options and assists screens take the title's menu input.
    if (game.menu == MENU_ASSISTS) {
        assists_page_step();
        return;
    }
    if (game.menu == MENU_OPTIONS) {
        options_screen_step();
        return;
    }
    if (game.menu == MENU_LOAD || game.menu == MENU_SLOTS) {
        load_screen_step();
        return;
    }
    if (game.menu == MENU_LEVELS) {
        level_select_step();
        return;
    }
    if (game.menu == MENU_MAKER) {
        level_maker_step();
        return;
    }
    // The level author's way in, beside the entries: M makes a level.
    if (fresh_key_press(KEY_M, title_make_armed) && game.menu == MENU_TITLE) {
        open_level_maker("");
        return;
    }
    menu_movement(MENU_TITLE, TITLE_MENU_ENTRIES);
    // Entries are 1 New game, 2 Load, 3 Options and 4 Exit, matching title_entry_image; Exit only
    // sets quit_requested.
    if (menu_choice(MENU_TITLE)) {
        if (game.menu_selection == 1) start_new_game();
        if (game.menu_selection == 2) open_load_screen();
        if (game.menu_selection == 3) open_options_screen();
        if (game.menu_selection == 4) quit_requested = true;
    }
}

void title_pulse_step() {
    // The step grows with the pulse itself, so the fade is slow near PULSE_MIN and fast near the
    // top. Example: rising from 250 with a step of 10 gives 260, which is at least PULSE_MAX + 1,
    // so the pulse is clamped to 255 and starts falling.
    const int step = static_cast<int>(game.title_pulse * game.title_pulse_rate);
    if (game.title_pulse_rising) {
        game.title_pulse += step;
        if (game.title_pulse >= PULSE_MAX + 1) {
            game.title_pulse = PULSE_MAX;
            game.title_pulse_rising = false;
        }
    } else {
        game.title_pulse -= step;
        if (game.title_pulse < PULSE_MIN) {
            game.title_pulse = PULSE_MIN;
            game.title_pulse_rising = true;
        }
    }
}

void attract_step() {
    // The bear holds right only once the intro countdown has fallen to ATTRACT_START.
    if (game.intro_countdown > ATTRACT_START) return;
    hold_right();
    game.demo_jump_timer -= 1;
    // When the timer runs out, a new one is drawn in 0..199 and jump is pressed. Jump stays held
    // while the timer is above 80, so a draw of 150 holds it for about 70 ticks, and a draw of 80
    // or less lets it go on the same tick.
    if (game.demo_jump_timer < 0) {
        game.demo_jump_timer = std::rand() % DEMO_JUMP_RANGE;
        try_jump();
    }
    if (game.demo_jump_timer <= DEMO_JUMP_RELEASE) release_jump();
    // Stopped by a wall: jump.
    if (player.vx == 0.0f && game.intro_countdown != ATTRACT_START) try_jump();
}

void pause_menu_step() {
    // The Assists page opens over the pause and comes back to it.
    if (game.menu == MENU_ASSISTS) {
        assists_page_step();
        return;
    }
    if (game.menu == MENU_CONTROLS) {
        controls_card_step();
        return;
    }
    menu_movement(MENU_PAUSE, PAUSE_MENU_ENTRIES);
    if (!menu_choice(MENU_PAUSE)) return;
    // Guards the table index below, since menu_selection is shared and may still hold another
    // menu's value.
    if (game.menu_selection < 1 || game.menu_selection > PAUSE_MENU_ENTRIES) return;
    const int entry = game.menu_selection;
    switch (PAUSE_MENU[entry - 1].action) {
        case PauseAction::resume:
            unpause_sound();
            // Resume restores the state saved at pausing and the clock's paused reading; restart
            // and exit drop that reading instead.
            game.state = game.state_before_pause;
            resume_clock(game.paused_clock);
            break;
        case PauseAction::controls:
            pop_sound();
            open_controls_card();
            break;
        case PauseAction::restart:
            unpause_sound();
            game.state = STATE_INTRO;
            drop_clock_pause();
            // The loading picture is drawn before restart_level or exit_to_title, so it is on
            // screen while they run.
            show_loading_picture();
            restart_level();
            break;
        case PauseAction::exit_to_title:
            unpause_sound();
            drop_clock_pause();
            show_loading_picture();
            exit_to_title();
            // The title reopens on New game.
            game.menu = MENU_TITLE;
            game.menu_selection = 1;
            break;
        case PauseAction::assists:
            pop_sound();
            // MENU_PAUSE and the entry number tell the assists page which menu and row to return
            // to.
            open_assists_page(MENU_PAUSE, entry);
            break;
    }
}

std::string version_text() { return std::string("v") + game_version; }

void draw_version_text() {
    const std::string shown = version_text();
    const char* const text = shown.c_str();
    FONT* f = or_default(small_font);
    // Right-aligned 5 px from the right edge; the four black copies, each offset one pixel, draw
    // an outline under the white text.
    const int x = SCREEN_WIDTH - text_length(f, text) - 5;
    const int y = SCREEN_HEIGHT - text_height(f) - 3;
    const int black = makecol(0, 0, 0);
    textout_ex(draw_buffer, f, text, x, y + 1, black, -1);
    textout_ex(draw_buffer, f, text, x, y - 1, black, -1);
    textout_ex(draw_buffer, f, text, x + 1, y, black, -1);
    textout_ex(draw_buffer, f, text, x - 1, y, black, -1);
    textout_ex(draw_buffer, f, text, x, y, makecol(255, 255, 255), -1);
}

void draw_title_menu() {
    draw_version_text();
    // The open sub-screen is drawn over the version text; the hint, entries and credit appear only
    // on MENU_TITLE.
    if (game.menu == MENU_OPTIONS) draw_options_screen();
    if (game.menu == MENU_ASSISTS) draw_assists_page();
    if (game.menu == MENU_LOAD || game.menu == MENU_SLOTS) draw_load_screen();
    if (game.menu == MENU_LEVELS) draw_level_select();
    if (game.menu == MENU_MAKER) draw_level_maker();
    if (game.menu != MENU_TITLE) return;
    draw_make_hint();

    for (int entry = 1; entry <= TITLE_MENU_ENTRIES; ++entry) {
        BITMAP* image = title_entry_image(entry);
        if (!image) continue;
        const int y = title_entry_y(entry, image->h);
        const int x = TITLE_COLUMN_X - image->w / 2;
        if (entry == game.menu_selection) {
            draw_sprite(draw_buffer, image, x, y);
        } else {
            blend_sprite(image, draw_buffer, x, y, FAINT_FACTOR);
        }
    }

    BITMAP* selected = title_entry_image(game.menu_selection);
    if (selected) {
        const int y = title_entry_y(game.menu_selection, selected->h);
        // Loading is crossed out only while there is nothing to load.
        if (game.menu_selection == 2 && !any_saved_game()) cross_out(selected->w, selected->h, y);
        selection_frame(selected->w, selected->h, y);
    }

    print_outlined_plain(SCREEN_WIDTH / 2, SCREEN_HEIGHT - 17, or_default(message_font), makecol(255, 255, 255), "%s",
                         CREDIT_TEXT);
}

void draw_pause_menu() {
    if (game.menu == MENU_CONTROLS) {
        draw_controls_card(draw_buffer);
        return;
    }
    draw_version_text();
    // Half-strength black dims the frozen game under the banner and the entries.
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), 127);
    if (paused_banner_image) {
        draw_sprite(draw_buffer, paused_banner_image, SCREEN_WIDTH / 2 - paused_banner_image->w / 2,
                    SCREEN_HEIGHT / 3 - 5);
    }

    // Row height is the HUD font's real size at PAUSE_TEXT_SIZE. Without that font it is
    // PAUSE_TEXT_SIZE itself, and only the black boxes are drawn.
    int f = PAUSE_TEXT_SIZE;
    if (hud_font) {
        ttf_set_size(hud_font, PAUSE_TEXT_SIZE);
        f = ttf_get_size(hud_font);
    }
    const int cx = SCREEN_WIDTH / 2;
    int y = SCREEN_HEIGHT / 3 + 30;
    for (int entry = 1; entry <= PAUSE_MENU_ENTRIES; ++entry) {
        rectfill(draw_buffer, cx - PAUSE_BOX_HALF_WIDTH, y, cx + PAUSE_BOX_HALF_WIDTH, y + f, makecol(0, 0, 0));
        const int colour = entry == game.menu_selection ? makecol(255, 255, 0) : makecol(255, 255, 255);
        if (hud_font) ttf_print_centre_aa(draw_buffer, hud_font, cx, y, colour, "%s", PAUSE_MENU[entry - 1].text);
        y += f + PAUSE_ENTRY_GAP;
    }
    // The assists page is drawn last, over the pause menu it came from.
    if (game.menu == MENU_ASSISTS) draw_assists_page();
}

void show_loading_picture() {
    // Loaded and freed on every call; a missing file shows nothing.
    BITMAP* picture = load_image("images/ops/loading.gif");
    if (!picture) return;
    masked_blit(picture, visible_surface(), 0, 0, 10, SCREEN_HEIGHT - picture->h - 10, picture->w, picture->h);
    destroy_bitmap(picture);
}
