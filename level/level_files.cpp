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

bool running_installed() {
    if (executable_path.empty()) return false;
    const size_t slash = executable_path.find_last_of('/');
    const std::string own_folder = slash == std::string::npos ? std::string() : executable_path.substr(0, slash + 1);
    return game_data_folder() != own_folder;
}

std::string player_level_folder() {
    const std::string data = user_data_dir();
    return data.empty() ? std::string() : data + "/" + LEVEL_FOLDER;
}

SafePath level_read_path(const std::string& name) {
    const std::string folder = player_level_folder();
    if (!folder.empty()) {
        SafePath own = safe_path(folder, name);
        if (own.ok && is_file(own.path)) return own;
    }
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
    const std::string folder = player_level_folder();
    SafePath own;
    if (!folder.empty()) {
        own = safe_path(folder, name);
        if (!own.ok || is_file(own.path)) return own;
    }
    // A level author's game in its build folder saves beside the level it
    // read, when that folder can be written; an installed game never writes
    // below its prefix (a reinstall would lose the edit, and the package
    // would no longer match what was installed).
    if (!running_installed()) {
        const std::string game_folder = resolve_data_path(LEVEL_FOLDER);
        if (::access(game_folder.c_str(), W_OK) == 0) return safe_path(LEVEL_FOLDER, name);
    }
    if (folder.empty()) {
        own.ok = false;
        own.path.clear();
        own.reason = "there is no folder for the player's levels (" + player_folders_problem() + ")";
        return own;
    }
    make_folders(folder.substr(0, folder.size() - 1));
    return own;
}
