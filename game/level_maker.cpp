/*
 * The "Make a level" screen that appears over the title while game.menu is MENU_MAKER:
 * level_maker_step reads the keys each frame and draw_level_maker paints the screen. The state
 * between frames is kept in `maker` (the typed name, the problem shown and one latch per key), and
 * the current row is kept in game.menu_selection. On the name row, keys type into the name, and
 * ENTER checks it with level_file_for_making and then calls level_maker_actions.open. On a look
 * row, choosing calls open, then make. open_level_maker must run first, because it resets the
 * name, the problem and every latch.
 */
#include "game/level_maker.h"

#include <allegro.h>

#include "hud/banners.h"
#include "level/level_files.h"
#include "level/level_looks.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "support/blend.h"
#include "support/safe_path.h"
#include "support/ttf.h"
#include "support/utf8.h"

// Both pointers start null, and choosing a name or a look does nothing further until something
// assigns them.
LevelMakerActions level_maker_actions;

namespace {

constexpr const char* LEVEL_ENDING = ".lv2";

// The size test runs first because s.size() - end.size() is unsigned: for "ab" and ".lv2" it would
// wrap to a huge position, and compare would throw.
bool ends_with(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// SHADE is the strength of the black overlay given to blend_rect; the Y values are pixel rows,
// with the hint and problem lines measured up from the screen's bottom.
constexpr int SHADE = 160;
constexpr int HEADING_SIZE = 18;
constexpr int ROW_SIZE = 11;
constexpr int HINT_SIZE = 9;
constexpr int HEADING_Y = 18;
constexpr int FIRST_ROW_Y = 56;
constexpr int ROW_GAP = 17;
constexpr int HINT_Y = SCREEN_HEIGHT - 28;
constexpr int PROBLEM_Y = SCREEN_HEIGHT - 16;

// Each flag is handed by reference to fresh_key_press for its own key. rearm_all sets all of them
// false when the screen opens, so the true defaults of the four single keys only hold before the
// first open.
struct Maker {
    std::string name;
    std::string problem;
    bool letter_armed[26] = {};
    bool digit_armed[10] = {};
    bool minus_armed = true;
    bool backspace_armed = true;
    bool enter_armed = true;
    bool esc_armed = true;
};
Maker maker;

void rearm_all() {
    for (bool& a : maker.letter_armed) a = false;
    for (bool& a : maker.digit_armed) a = false;
    maker.minus_armed = maker.backspace_armed = maker.enter_armed = maker.esc_armed = false;
}

// Letters, digits, '-' and '_' (SHIFT with minus) type; BACKSPACE takes one away.
void type_name() {
    // A name is capped at MAKER_NAME_MAX (40) characters, and presses past that are dropped. In
    // one frame the letters a to z are added first, then the digits, then minus, and BACKSPACE
    // comes last. So "b" and BACKSPACE pressed together leave the name unchanged.
    auto add = [](char c) {
        if (maker.name.size() < MAKER_NAME_MAX) maker.name += c;
    };
    for (int i = 0; i < 26; ++i)
        if (fresh_key_press(KEY_A + i, maker.letter_armed[i])) add(static_cast<char>('a' + i));
    for (int i = 0; i < 10; ++i)
        if (fresh_key_press(KEY_0 + i, maker.digit_armed[i])) add(static_cast<char>('0' + i));
    if (fresh_key_press(KEY_MINUS, maker.minus_armed)) add(shift_held() ? '_' : '-');
    if (fresh_key_press(KEY_BACKSPACE, maker.backspace_armed) && !maker.name.empty()) maker.name.pop_back();
}

// Up and down move the selection, wrapping; a fresh confirm or jump
// chooses. The screen keeps to itself rather than use the title's menus,
// which include it.
void move_selection() {
    // The rows run from 1 to MAKER_ROWS, which is 6: name 1, looks 2 to 5, Back 6. DOWN from 6
    // reaches 7 and wraps to 1, and UP from 1 reaches 0 and wraps to 6; both pressed in one frame
    // cancel out.
    if (fresh_press(latches.down, game.menu_down_armed)) game.menu_selection += 1;
    if (fresh_press(latches.up, game.menu_up_armed)) game.menu_selection -= 1;
    if (game.menu_selection > MAKER_ROWS) game.menu_selection = 1;
    if (game.menu_selection < 1) game.menu_selection = MAKER_ROWS;
}
bool chosen() {
    // Both presses are read into locals before the OR, so the jump latch is updated even in a
    // frame where confirm fires; a short-circuit OR would skip it.
    const bool confirm = fresh_press(latches.confirm, game.menu_confirm_armed);
    const bool jump = fresh_press(latches.jump, game.menu_jump_armed);
    return confirm || jump;
}

void back_to_title() {
    game.menu = MENU_TITLE;
    game.menu_selection = 1;
}

// The name is taken: a level of that name is opened, or the looks are next.
void choose_name() {
    // A bad name leaves its reason in maker.problem and calls nothing. A good name clears the old
    // problem before open runs, so only open's own failure can show one.
    std::string problem;
    const std::string file = level_file_for_making(maker.name, problem);
    if (file.empty()) {
        maker.problem = problem;
        return;
    }
    maker.problem.clear();
    // A level of the player's by this name is opened; else the looks are next.
    if (level_maker_actions.open && !level_maker_actions.open(file, problem)) maker.problem = problem;
}

// An unusable name sends the selection back to the name row so that it can be retyped. Row 2 picks
// LEVEL_LOOKS[0] and row 5 picks LEVEL_LOOKS[3].
void choose_look(int row) {
    std::string problem;
    const std::string file = level_file_for_making(maker.name, problem);
    if (file.empty()) {
        maker.problem = problem;
        game.menu_selection = MAKER_NAME;
        return;
    }
    const LevelLook look = LEVEL_LOOKS[row - MAKER_FIRST_LOOK].look;
    // A level of the player's by this name is opened as it is.
    if (!level_maker_actions.open || !level_maker_actions.make) return;
    // open runs first. make runs only when the screen is still MENU_MAKER after open, and a false
    // from either call shows that call's problem.
    if (!level_maker_actions.open(file, problem) ||
        (game.menu == MENU_MAKER && !level_maker_actions.make(file, look, problem))) {
        maker.problem = problem;
        return;
    }
}

}  // namespace

// The checks run in order: empty, then any '/' or '\\', then the ending, then safe_path, then a
// name that is only the ending. For example, "castle" becomes "castle.lv2", "castle.lv2" stays as
// it is, and ".lv2" is refused with "it is only the ending". problem is cleared at the start, so a
// success leaves it empty.
std::string level_file_for_making(const std::string& name, std::string& problem) {
    problem.clear();
    if (name.empty()) {
        problem = "a level needs a name";
        return "";
    }
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        problem = "\"" + printable_utf8(name) + "\" is not a bare file name (no folders)";
        return "";
    }
    const std::string file = ends_with(name, LEVEL_ENDING) ? name : name + LEVEL_ENDING;
    // The one rule for names from players: no "..", no control characters.
    const SafePath checked = safe_path(LEVEL_FOLDER, file);
    if (!checked.ok || file == LEVEL_ENDING) {
        problem = "the name \"" + printable_utf8(name) + "\" cannot be used: " +
                  (checked.ok ? std::string("it is only the ending") : checked.reason);
        return "";
    }
    return file;
}

// A non-empty name is shown already typed, and the selection starts on the first look instead of
// the name row.
void open_level_maker(const std::string& file_name) {
    maker.name = file_name;
    maker.problem.clear();
    rearm_all();
    game.menu = MENU_MAKER;
    game.menu_selection = file_name.empty() ? MAKER_NAME : MAKER_FIRST_LOOK;
}

const std::string& level_maker_name() { return maker.name; }

void level_maker_step() {
    // Only an unshifted ESC leaves the screen; SHIFT+ESC is ignored.
    if (fresh_key_press(KEY_ESC, maker.esc_armed) && !shift_held()) {
        back_to_title();
        return;
    }
    if (game.menu_selection == MAKER_NAME) {
        type_name();
        if (fresh_key_press(KEY_ENTER, maker.enter_armed)) choose_name();
        // Up and down only: the confirm keys are letters that type.
        move_selection();
        return;
    }
    // Away from the name row, ENTER's latch is set false every frame, just as rearm_all leaves it.
    maker.enter_armed = false;
    move_selection();
    if (!chosen()) return;
    const int row = game.menu_selection;
    if (row == MAKER_BACK) {
        back_to_title();
    } else if (row >= MAKER_FIRST_LOOK && row < MAKER_BACK) {
        choose_look(row);
    }
}

// The shade is drawn even without a font. The rows go down from y 56: the name at 56, the looks at
// 77, 94, 111 and 128, which leaves y at 145, and Back at 149.
void draw_level_maker() {
    blend_rect(draw_buffer, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT, makecol(0, 0, 0), SHADE);
    if (!hud_font) return;
    const int cx = SCREEN_WIDTH / 2;
    const int white = makecol(255, 255, 255), yellow = makecol(255, 255, 0), grey = makecol(190, 190, 190);
    print_outlined_centre(cx, HEADING_Y, hud_font, HEADING_SIZE, makecol(255, 229, 0), "Make a level");
    // The size set here holds for every following print until the hint's size replaces it.
    ttf_set_size(hud_font, ROW_SIZE);
    int y = FIRST_ROW_Y;
    const bool typing = game.menu_selection == MAKER_NAME;
    const std::string shown = "Name: " + printable_utf8(maker.name) + (typing ? "_" : "");
    ttf_print_centre_aa(draw_buffer, hud_font, cx, y, typing ? yellow : white, "%s", shown.c_str());
    y += ROW_GAP + 4;
    for (int i = 0; i < 4; ++i, y += ROW_GAP) {
        const int row = MAKER_FIRST_LOOK + i;
        ttf_print_centre_aa(draw_buffer, hud_font, cx, y, game.menu_selection == row ? yellow : white, "New %s level",
                            LEVEL_LOOKS[i].name);
    }
    ttf_print_centre_aa(draw_buffer, hud_font, cx, y + 4, game.menu_selection == MAKER_BACK ? yellow : white, "Back");
    ttf_set_size(hud_font, HINT_SIZE);
    ttf_print_centre_aa(draw_buffer, hud_font, cx, HINT_Y, grey, "%s",
                        typing ? "Type a name, ENTER: your level of that name or a new one"
                               : "Choose the new level's look  -  ESC: back");
    if (!maker.problem.empty())
        ttf_print_centre_aa(draw_buffer, hud_font, cx, PROBLEM_Y, makecol(255, 96, 64), "%s", maker.problem.c_str());
}
