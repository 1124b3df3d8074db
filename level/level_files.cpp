// The player's levels before the game's own, both behind the path rule.
#include "level/level_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "level/level.h"
#include "level/line_reader.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "support/utf8.h"

namespace {

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string player_level_folder() { return user_data_dir() + "/" + LEVEL_FOLDER; }

SafePath level_read_path(const std::string& name) {
    SafePath own = safe_path(player_level_folder(), name);
    if (own.ok && is_file(own.path)) return own;
    return safe_path(LEVEL_FOLDER, name);
}

std::string level_file_title(const std::string& name) {
    const SafePath checked = level_read_path(name);
    std::string text;
    if (!checked.ok || !read_whole_file(resolve_data_path(checked.path), text)) return "";
    Level lv;
    read_level_text(lv, text, name);
    return printable_utf8(lv.title);
}

SafePath level_save_path(const std::string& name) {
    SafePath own = safe_path(player_level_folder(), name);
    if (!own.ok || is_file(own.path)) return own;
    const std::string game_folder = resolve_data_path(LEVEL_FOLDER);
    if (::access(game_folder.c_str(), W_OK) == 0) return safe_path(LEVEL_FOLDER, name);
    const std::string folder = player_level_folder();
    make_folders(folder.substr(0, folder.size() - 1));
    return own;
}
