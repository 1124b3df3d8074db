// The player's levels before the game's own.
#include "level/level_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "shell/settings.h"
#include "shell/shell.h"

namespace {

constexpr const char* GAME_LEVEL_FOLDER = "levels and maps/";

bool is_file(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string player_level_folder() { return user_data_dir() + "/" + GAME_LEVEL_FOLDER; }

std::string level_read_path(const std::string& name) {
    const std::string own = player_level_folder() + name;
    if (!name.empty() && is_file(own)) return own;
    return GAME_LEVEL_FOLDER + name;
}

std::string level_save_path(const std::string& name) {
    const std::string own = player_level_folder() + name;
    if (is_file(own)) return own;
    const std::string game_folder = resolve_data_path(GAME_LEVEL_FOLDER);
    if (::access(game_folder.c_str(), W_OK) == 0) return GAME_LEVEL_FOLDER + name;
    make_folders(player_level_folder().substr(0, player_level_folder().size() - 1));
    return own;
}
