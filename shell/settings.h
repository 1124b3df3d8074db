#pragma once
// The player's settings and the folders that hold the player's own files.
//
// Settings live in "$XDG_CONFIG_HOME/pawbrawl/pawbrawl.cfg" (default
// "~/.config/pawbrawl/pawbrawl.cfg") as "key = value" lines under "[section]"
// headers, the same shape Allegro's config files have. Keys are stored by
// name ("jump = SPACE"; numbers are read too). The file is written
// atomically and keeps the player's comments and any section or key the game
// does not know. A missing file gives the defaults silently, a damaged one
// gives the defaults for what could not be read and one short message.
#include <cstddef>
#include <string>

#include "shell/assists.h"
#include "shell/input.h"

enum class DisplayMode { Windowed, Fullscreen };

struct Settings {
    DisplayMode display_mode = DisplayMode::Windowed;
    int scale = 0;                      // window scale 1-8; 0 = the largest that fits the desktop
    int sfx_volume = 255;               // 0-255
    int music_volume = 160;             // 0-255
    int keys[LATCH_COUNT] = {};         // bound key (KEY_*) of each latch, in latch_bindings order
    int joy_buttons[LATCH_COUNT] = {};  // joystick button of each latch, -1 = none
    Assists assists;                    // all off: the classic game
    bool ghosts = true;                 // a trial races the best run's ghost
};

constexpr int MIN_SCALE = 1;
constexpr int MAX_SCALE = 8;

extern Settings settings;

// Today's defaults: a window at the best scale, full volumes, the keys of latch_bindings.
Settings default_settings();

// A settings file larger than this is refused whole (the defaults are used).
constexpr size_t SETTINGS_FILE_MAX_BYTES = 1024 * 1024;
// A damaged file's message quotes at most this many problems, each cut to
// SETTINGS_QUOTE_MAX_BYTES, and counts the rest.
constexpr int SETTINGS_PROBLEMS_QUOTED = 3;
constexpr size_t SETTINGS_QUOTE_MAX_BYTES = 40;

// "$XDG_CONFIG_HOME/pawbrawl" and "$XDG_DATA_HOME/pawbrawl" (XDG defaults below
// $HOME when unset or not absolute). Neither is created here. Empty when
// there is no usable folder (no absolute XDG variable and no HOME that is
// an absolute folder): the game then keeps no files of the player's.
std::string user_config_dir();
std::string user_data_dir();
// Empty when the player's files can be kept; else why not, for the player
// ("HOME is not set").
std::string player_folders_problem();
// Empty when there is no usable folder.
std::string settings_path();
// A path as the player reads it on screen: $HOME at its start shown as "~".
std::string shown_path(const std::string& path);

// Creates `dir` and its missing parents (mode 0700 for new ones); false on failure.
bool make_folders(const std::string& dir);

// Parses settings text over the defaults. Unknown keys are ignored; bad values
// keep their default and are named in `problem` (empty when all was well):
// at most SETTINGS_PROBLEMS_QUOTED of them, shortened and printable, and a
// count of the rest.
Settings parse_settings(const std::string& text, std::string* problem);
// The settings as a whole file of today's layout.
std::string format_settings(const Settings& s);
// `old_text` (the file as it was) with every setting's value made that of
// `s`: comments, blank lines, unknown sections and keys stay as they were;
// settings the old text lacks are added to their section.
std::string merge_settings(const std::string& old_text, const Settings& s);

// Reads settings_path() into `settings`; returns a message for the player when
// the file was damaged or unreadable (empty otherwise, also for a missing file).
std::string load_settings();
// Writes `settings` atomically over the file as it is now (see
// merge_settings); false with `error` set (the system's reason).
bool save_settings(std::string* error);

// Gives the sound driver the effects volume (music reads music_volume itself).
void apply_sound_settings();
