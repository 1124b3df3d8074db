#pragma once
// The Assists page: jump grace, checkpoints, game speed and invincibility,
// opened from Options over the title and from the pause menu over the
// frozen game. Left, right or confirm change the selected assist; every
// change applies at once and is kept in the settings file and in the slot of
// the campaign being played. The line under the rows says what the selected
// assist does.
#include <cstdint>

// Rows top to bottom.
enum AssistsRow : int {
    ASSISTS_JUMP_GRACE = 1,
    ASSISTS_CHECKPOINTS,
    ASSISTS_GAME_SPEED,
    ASSISTS_INVINCIBILITY,
    ASSISTS_BACK,
};
constexpr int ASSISTS_ROWS = ASSISTS_BACK;

// Opens the page; "Back" returns to `return_menu` with `return_selection`.
void open_assists_page(int32_t return_menu, int return_selection);
// Each tick while game.menu is MENU_ASSISTS (Title or Paused state).
void assists_page_step();
// On draw_buffer.
void draw_assists_page();

// The on-screen label and value of a row, and the line that explains it.
const char* assists_row_label(int row);
const char* assists_row_help(int row);
// "On", "Off", "70%"; "" for Back.
const char* assists_row_value(int row);
