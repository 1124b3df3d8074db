/*
 * Reads a world file into the shared World record. The text is read whole; a line before any
 * "[levels]" header can set the title, and each line after one becomes a level entry of a number
 * and a file name. A file that cannot be read leaves the World empty, with index -1, and shows an
 * alert.
 */
#include "level/world.h"

#include "level/error_box.h"
#include "level/line_reader.h"
#include "shell/platform.h"
#include "shell/waits.h"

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
            // A line with no blank is skipped. The file name is everything after the first blank,
            // spaces included, so "3 forest run.lvl" keeps "forest run.lvl".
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
