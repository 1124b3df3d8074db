#pragma once
// The one rule for file names that come from data files (world entries,
// tile and background names) or from a player: a name may only lead to a
// file inside the folder it belongs to, after "." and ".." are followed.
// Pure text work (no file system access), so the same rule serves the
// game's own folders and the player's folders alike.
#include <cstddef>
#include <string>
#include <string_view>

// Longest name a data file may give (the level line limit is 255 too).
constexpr size_t SAFE_NAME_MAX_BYTES = 255;

struct SafePath {
    bool ok = false;
    std::string path;    // when ok: folder + the name with "." and ".." followed
    std::string reason;  // when refused: why, in words for the player
};

// `folder` is trusted ("levels and maps/", "images/tiles/", or an absolute
// folder of the player's); `name` is not. Backslashes count as separators,
// since Allegro treats them so. Refused: empty names, names over
// SAFE_NAME_MAX_BYTES, control bytes (NUL included), text that is not UTF-8,
// absolute names, names that climb out of the folder, names of the folder
// itself.
SafePath safe_path(std::string_view folder, std::string_view name);
