#pragma once
// The "Make a level" screen over the title: the level's name, typed (a
// level of the player's by that name is opened as it is), then one of the
// four looks for a new one. `pawbrawl --edit NAME` of a level that is not
// there yet opens it with the name given, at the looks.
#include <string>

// Rows top to bottom.
enum MakerRow : int {
    MAKER_NAME = 1,
    MAKER_FIRST_LOOK,  // meadow, cave, castle, snow follow
    MAKER_BACK = MAKER_FIRST_LOOK + 4,
};
constexpr int MAKER_ROWS = MAKER_BACK;
// The longest name the screen takes.
constexpr size_t MAKER_NAME_MAX = 40;

// Opens the screen; `file_name` empty starts at the name row.
void open_level_maker(const std::string& file_name);
// Title state, instead of the title menu, while the screen is up.
void level_maker_step();
void draw_level_maker();

// The name typed so far.
const std::string& level_maker_name();
