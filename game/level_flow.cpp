#include "game/level_flow.h"

#include "actors/camera.h"
#include "actors/player.h"
#include "actors/player_draw.h"
#include "records/game_status.h"
#include "game/checkpoints.h"
#include "game/lifetimes.h"
#include "game/music.h"
#include "game/replays.h"
#include "records/resources.h"
#include "game/tick.h"
#include "gameplay/doors.h"
#include "gameplay/particles.h"
#include "gameplay/stomps.h"
#include "gameplay/triggers.h"
#include "hud/hud.h"
#include "level/level.h"
#include "level/level_files.h"
#include "level/world.h"
#include "map/tiles.h"
#include "game/transitions.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/safe_path.h"
#include "support/utf8.h"

namespace {

constexpr int32_t UNPLAYABLE_RED = (255 << 16) | (96 << 8) | 64;

// The world entry of the level now in play: the entry the world already
// points at when it names this file (a file listed twice keeps its place),
// else the first entry naming it, else -1 for a level outside the world.
void record_world_entry(const std::string& name) {
    const int index = world.current_level_index;
    if (index >= 0 && index < static_cast<int>(world.levels.size()) &&
        world.levels[static_cast<size_t>(index)].file == name)
        return;
    world.current_level_index = -1;
    for (size_t i = 0; i < world.levels.size(); ++i)
        if (world.levels[i].file == name) {
            world.current_level_index = static_cast<int32_t>(i);
            return;
        }
}

// Plays world entry `index`. The world's place moves only when the level
// really started, so a listed file that is missing changes nothing in play.
int play_entry(int index) {
    if (world.levels.empty()) {
        show_alert("no levels to load");
        return 2;
    }
    if (index < 0 || index >= static_cast<int>(world.levels.size())) {
        show_alert("current_level_index out of bounds");
        return 1;
    }
    const WorldEntry& entry = world.levels[static_cast<size_t>(index)];
    // A downloaded world must not point the game (or F4) at files elsewhere:
    // such an entry is skipped like a missing level and the level in play stays.
    SafePath checked = safe_path(LEVEL_FOLDER, entry.file);
    if (!checked.ok) {
        show_alert(std::string("world \"") + WORLD_FILE + "\", entry " + std::to_string(index + 1) + " \"" +
                   printable_utf8(entry.file) + "\" refused: " + checked.reason);
        return 3;
    }
    const int32_t before = world.current_level_index;
    world.current_level_index = index;
    if (load_level(entry.file) != 0) {
        world.current_level_index = before;
        return 3;
    }
    return 0;
}

}  // namespace

int load_level(const std::string& name) {
    // The file is read before anything in play changes: a level that cannot
    // be read leaves the level in play whole, so its name, its enemies and
    // items, and what F4 would save all still belong together.
    // A name that would lead outside the level folder is treated as a
    // level that is not there.
    SafePath checked = level_read_path(name);
    if (!checked.ok) {
        show_alert("level \"" + printable_utf8(name) + "\" refused: " + checked.reason);
        return 1;
    }
    const std::string& path = checked.path;
    Level fresh;
    if (read_level(fresh, path) != 0) return 1;
    note_level_loaded(name, path);

    reset_level();
    clear_checkpoint();

    // A whole new record: nothing of the level before (its levelshot, its
    // items) survives into this one.
    level = std::move(fresh);
    game.current_level_name = name;
    record_world_entry(name);

    enter_map(level.current_map, path);
    choose_level_music();
    build_door_markers();
    build_triggers();
    game.enemies_alive = static_cast<int32_t>(level.enemies.size());
    place_door_markers();
    reset_player();

    run_tick();
    return 0;
}

int restart_level() {
    if (load_level(game.current_level_name) == 0) return 0;
    // The level's file went away while it was played: rather than lose a
    // life on every tick to a level that cannot come back, go to the title.
    exit_to_title();
    return 1;
}

int restart_after_death() {
    // Only a death in the intro counts: there the player's keys cannot reach
    // the bear (nor pause the game), so a level that kills it there again and
    // again would go on for ever.
    if (game.state != STATE_INTRO) {
        game.deaths_before_play = 0;
        return restart_level();
    }
    game.deaths_before_play += 1;
    if (game.deaths_before_play < DEATHS_BEFORE_GIVING_UP) return restart_level();
    game.deaths_before_play = 0;
    const std::string text = "the level \"" + printable_utf8(game.current_level_name) +
                             "\" cannot be played: the bear dies before it can move";
    if (game.level_from_command_line) {
        show_alert(text);
        game.unplayable_level_stop = true;
        quit_requested = true;
        return 1;
    }
    message_box("%s", text.c_str());
    exit_to_title();
    show_message(text, UNPLAYABLE_RED);
    return 1;
}

void exit_to_title() {
    clear_map_effects();
    load_catalogue();
    reset_hud_slide();

    read_world(WORLD_FILE);
    game.current_level_name = game.title_level_name;
    game.loading_title = true;
    load_level(game.current_level_name);
    game.loading_title = false;
    game.state = STATE_TITLE;
}

void free_loaded_files() {
    free_catalogue();
    free_music();
    free_tile_set();
    free_see_through_pictures();
}

int start_world() { return play_entry(0); }

int next_level() {
    // A level outside the world (index -1) goes on to the first entry.
    const int last = static_cast<int>(world.levels.size()) - 1;
    return play_entry(world.current_level_index < last ? world.current_level_index + 1 : last);
}

int load_current_level() { return play_entry(world.current_level_index); }
