#pragma once
// The "Make a level" screen over the title: the level's name, typed (a
// level of the player's by that name is opened as it is), then one of the
// four looks for a new one. `pawbrawl --edit NAME` of a level that is not
// there yet opens it with the name given, at the looks.
#include <string>

#include "level/level_looks.h"

// The file name a level to be made is kept under: NAME with ".lv2" added
// when it has no such ending. Empty, with the reason for the player in
// `problem`, for a name that is not a bare file name (a folder in it, "..",
// control characters, too long).
std::string level_file_for_making(const std::string& name, std::string& problem);

// What choosing on the screen does: opening a level of the player's and
// making a new one (game/editor_level.h; linked at start-up, since loading
// a level is above the menus).
struct LevelMakerActions {
    bool (*open)(const std::string& file_name, std::string& problem) = nullptr;
    bool (*make)(const std::string& file_name, LevelLook look, std::string& problem) = nullptr;
};
extern LevelMakerActions level_maker_actions;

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
