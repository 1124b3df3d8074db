#include "game/editor_level.h"

#include <algorithm>

#include "actors/camera.h"
#include "actors/player.h"
#include "game/editor_testplay.h"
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
#include "shell/input.h"
#include "shell/platform.h"
#include "support/safe_path.h"
#include "support/utf8.h"

namespace {

constexpr const char* LEVEL_ENDING = ".lv2";

bool ends_with(const std::string& s, const std::string& end) {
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

bool open_level_for_making(const std::string& file_name, std::string& problem) {
    problem.clear();
    const SafePath source = level_read_path(file_name);
    if (!source.ok) {
        problem = "level \"" + printable_utf8(file_name) + "\" refused: " + source.reason;
        return false;
    }
    std::string text;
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

bool world_waits_for_editor() {
    return game.making_level && game.edit_mode && !test_play_active() && game.state != STATE_TITLE &&
           !game.loading_title;
}

void move_editor_view() {
    int dx = 0, dy = 0;
    const bool control = key_down(KEY_LCONTROL) || key_down(KEY_RCONTROL);
    if (!control) {
        if (key_down(KEY_LEFT)) dx -= EDITOR_VIEW_SPEED;
        if (key_down(KEY_RIGHT)) dx += EDITOR_VIEW_SPEED;
        if (key_down(KEY_UP)) dy -= EDITOR_VIEW_SPEED;
        if (key_down(KEY_DOWN)) dy += EDITOR_VIEW_SPEED;
    }
    // The mouse at an edge, only while no button is down (a drag there
    // should not run away with the map).
    if (!(mouse_buttons() & 3)) {
        const int mx = mouse_pos_x(), my = mouse_pos_y();
        if (mx <= EDITOR_VIEW_EDGE) dx -= EDITOR_VIEW_SPEED;
        if (mx >= SCREEN_WIDTH - 1 - EDITOR_VIEW_EDGE) dx += EDITOR_VIEW_SPEED;
        if (my >= SCREEN_HEIGHT - 1 - EDITOR_VIEW_EDGE) dy += EDITOR_VIEW_SPEED;
    }
    if (!dx && !dy) return;
    camera.x += static_cast<float>(dx);
    camera.y += static_cast<float>(dy);
    clamp_to_map();
    publish_view();
}

bool go_to_map_for_editing(int number) {
    if (number < 1 || number > level.map_count) return false;
    if (number == level.current_map) return true;
    const int from = level.current_map;
    hold_map(from, current_map);
    const SafePath source = level_read_path(game.current_level_name);
    if (enter_map(number, source.ok ? source.path : game.current_level_name) != 0) return false;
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
}
