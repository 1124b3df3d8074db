/*
 * Opens a player's level in the editor or makes a new one, and gives the editor its way between
 * maps. open_level_for_making checks the path, then loads the file, or opens the look chooser when
 * the file cannot be read. make_new_level writes a fresh level, loads it back and opens it. Both
 * end in start_making, which sets the game flags the editor needs, and link_editor_to_game stores
 * these functions in the editor's and level maker's hooks.
 */
#include "game/editor_level.h"

#include <algorithm>

#include "actors/camera.h"
#include "actors/player.h"
#include "game/level_flow.h"
#include "game/level_maker.h"
#include "game/transitions.h"
#include "gameplay/doors.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/level_making.h"
#include "level/level_writer.h"
#include "level/line_reader.h"
#include "level/map.h"
#include "map/editor.h"
#include "map/editor_maps.h"
#include "records/game_status.h"
#include "shell/platform.h"
#include "support/utf8.h"

namespace {

constexpr const char* LEVEL_ENDING = ".lv2";

bool ends_with(const std::string& s, const std::string& end) {
    // The size check comes first so that the unsigned offset cannot wrap; "a" checked against
    // ".lv2" is simply false.
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// The level is open in the editor, the world waiting for it.
void start_making(const std::string& file_name) {
    game.making_level = true;
    game.edit_mode = true;
    game.debug_mode = false;
    game.menu = MENU_TITLE;
    forget_held_maps();
    editor_say("Editing " + printable_utf8(file_name) + ": H shows the keys");
}

}  // namespace

bool open_level_for_making(const std::string& file_name, std::string& problem) {
    problem.clear();
    const SafePath source = level_read_path(file_name);
    if (!source.ok) {
        problem = "level \"" + printable_utf8(file_name) + "\" refused: " + source.reason;
        return false;
    }
    std::string text;
    // A file that cannot be read whole is treated as absent, so it leads to the look chooser
    // rather than to an error.
    if (!read_whole_file(resolve_data_path(source.path), text)) {
        // None yet: the player chooses the new level's look first.
        open_level_maker(file_name);
        return true;
    }
    if (load_level(file_name) != 0) {
        problem = "level \"" + printable_utf8(file_name) + "\" cannot be read";
        return false;
    }
    start_making(file_name);
    return true;
}

bool make_new_level(const std::string& file_name, LevelLook look, std::string& problem) {
    WholeLevel whole;
    // A trailing ".lv2" (4 characters) is dropped from the title: "castle.lv2" gives "castle",
    // while "castle" stays as it is.
    std::string title = file_name.substr(0, file_name.size() - (ends_with(file_name, LEVEL_ENDING) ? 4 : 0));
    new_level(whole, look, title);
    std::string saved_to;
    if (!save_player_level(whole, file_name, saved_to, problem)) return false;
    if (load_level(file_name) != 0) {
        problem = "the new level \"" + printable_utf8(file_name) + "\" cannot be read back";
        return false;
    }
    start_making(file_name);
    editor_say("New " + std::string(look_settings(look).name) + " level " + printable_utf8(file_name) +
               " made: H shows the keys");
    return true;
}

bool go_to_map_for_editing(int number) {
    // Numbers outside 1..map_count are refused, and the map already in play counts as reached
    // without a reload.
    if (number < 1 || number > level.map_count) return false;
    if (number == level.current_map) return true;
    const int from = level.current_map;
    // The map being left is kept in memory with its edits, so a return to it finds them.
    hold_map(from, current_map);
    const SafePath source = level_read_path(game.current_level_name);
    // When the level's path is refused, the bare level name is passed instead.
    if (enter_map(number, source.ok ? source.path : game.current_level_name) != 0) return false;
    // current_map changes only after enter_map succeeds, so a failure leaves the level on its old
    // map number.
    level.current_map = number;
    place_door_markers();
    publish_view();
    // The editor's steps are the level's, whichever map they were made on.
    editor.history_generation = map_generation;
    return true;
}

void link_editor_to_game() {
    editor_go_to_map = go_to_map_for_editing;
    map_kept_in_memory = held_map;
    level_maker_actions = {open_level_for_making, make_new_level};
}
