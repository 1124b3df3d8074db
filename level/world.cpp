#include "level/world.h"

#include "game/level_flow.h"
#include "level/error_box.h"
#include "level/level_files.h"
#include "level/line_reader.h"
#include "shell/platform.h"
#include "shell/waits.h"
#include "support/safe_path.h"
#include "support/utf8.h"

World world;

void read_world_text(World& w, std::string_view text) {
    w.title.clear();
    w.levels.clear();
    w.current_level_index = -1;
    LineReader in(text);
    Line line;
    bool in_list = false;
    while (in.next(line)) {
        if (line.empty()) continue;
        // A repeated "[levels]" line is only a header: the list goes on.
        if (line.starts_with("[levels]")) {
            in_list = true;
        } else if (!in_list) {
            if (line.starts_with("title: ")) w.title = std::string(line.rest(7));
        } else {
            std::string_view v = line.view();
            size_t blank = v.find(' ');
            if (blank == std::string_view::npos) continue;
            w.levels.push_back(WorldEntry{read_int(line.text), std::string(v.substr(blank + 1))});
        }
    }
    w.current_level_index = 0;
}

int read_world(const std::string& path) {
    std::string text;
    if (!read_whole_file(resolve_data_path(path), text)) {
        world.levels.clear();
        world.title.clear();
        world.current_level_index = -1;
        show_alert("unable to load world \"" + path + "\". file not found");
        return 1;
    }
    read_world_text(world, text);
    return 0;
}

namespace {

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

int start_world() { return play_entry(0); }

int next_level() {
    // A level outside the world (index -1) goes on to the first entry.
    const int last = static_cast<int>(world.levels.size()) - 1;
    return play_entry(world.current_level_index < last ? world.current_level_index + 1 : last);
}

int load_current_level() { return play_entry(world.current_level_index); }
