// The player's settings file and the XDG folders of the player's own files.
#include "shell/settings.h"

#include <allegro.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "shell/platform.h"
#include "shell/script.h"
#include "support/save_file.h"

// load_settings resets this to the defaults before reading, so a failed load leaves the defaults
// in place.
Settings settings = default_settings();

namespace {

// The latch names as they stand in the "[keys]" and "[joystick]" sections,
// in latch_bindings order.
const char* const latch_names[LATCH_COUNT] = {"confirm", "jump", "pause", "run", "up", "down", "left", "right"};

// Only written when merge_settings starts from empty text, as format_settings does, or when a save
// finds no file or an unreadable one.
constexpr const char* FILE_HEADER = "# Pawbrawl settings, written by the game.";

// One setting of the file: where it stands, how its value is read (false:
// a bad value, the default stays) and written. `index` is the latch of the
// key and joystick rows. A new setting is one more row of setting_rows().
struct SettingRow {
    std::string section;
    std::string name;
    int index;
    // Taking the index lets one reader or writer serve every latch of a section.
    bool (*read)(const std::string& value, Settings& s, int index);
    std::string (*write)(const Settings& s, int index);
};

// A whole decimal number within [low, high], or false.
bool read_int(const std::string& text, int low, int high, int* out) {
    // Rejected as in script.cpp's parse_int: strtol would read "" as 0. *out is written only on
    // success.
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < low || v > high) return false;
    *out = static_cast<int>(v);
    return true;
}

// "on" or "off", or false.
bool read_switch(const std::string& text, bool* out) {
    // The match is exact, so "On" or "yes" is a bad value.
    if (text != "on" && text != "off") return false;
    *out = text == "on";
    return true;
}

const char* switch_text(bool on) { return on ? "on" : "off"; }

bool read_mode(const std::string& v, Settings& s, int) {
    if (v == "window")
        s.display_mode = DisplayMode::Windowed;
    else if (v == "fullscreen")
        s.display_mode = DisplayMode::Fullscreen;
    else
        return false;
    return true;
}
std::string write_mode(const Settings& s, int) {
    return s.display_mode == DisplayMode::Fullscreen ? "fullscreen" : "window";
}
// The value is read straight into the setting only when it lies in 0..MAX_SCALE; on failure the
// old value stays.
bool read_scale(const std::string& v, Settings& s, int) { return read_int(v, 0, MAX_SCALE, &s.scale); }
std::string write_scale(const Settings& s, int) { return std::to_string(s.scale); }
// Volumes use 0..255, the range Allegro's set_volume takes.
bool read_sfx(const std::string& v, Settings& s, int) { return read_int(v, 0, 255, &s.sfx_volume); }
std::string write_sfx(const Settings& s, int) { return std::to_string(s.sfx_volume); }
bool read_music(const std::string& v, Settings& s, int) { return read_int(v, 0, 255, &s.music_volume); }
std::string write_music(const Settings& s, int) { return std::to_string(s.music_volume); }

// A key by its name ("SPACE", "LCONTROL") or, as older files have it, its number.
bool read_key(const std::string& v, Settings& s, int latch) {
    // The name is tried first, so "SPACE" gives KEY_SPACE; otherwise a number from 1 to KEY_MAX-1,
    // such as "75", is taken as the code itself.
    const int named = key_code_from_name(v);
    if (named > 0 && named < KEY_MAX) {
        s.keys[latch] = named;
        return true;
    }
    return read_int(v, 1, KEY_MAX - 1, &s.keys[latch]);
}
std::string write_key(const Settings& s, int latch) {
    const int code = s.keys[latch];
    const std::string name = key_name_of(code);
    // A code without a name is written as its number, which reads back.
    return key_code_from_name(name) == code ? name : std::to_string(code);
}
bool read_button(const std::string& v, Settings& s, int latch) {
    // The accepted range runs from -1 to the last button the joystick view has.
    return read_int(v, -1, JOYSTICK_VIEW_BUTTONS - 1, &s.joy_buttons[latch]);
}
std::string write_button(const Settings& s, int latch) { return std::to_string(s.joy_buttons[latch]); }

bool read_jump_grace(const std::string& v, Settings& s, int) { return read_switch(v, &s.assists.jump_grace); }
std::string write_jump_grace(const Settings& s, int) { return switch_text(s.assists.jump_grace); }
bool read_checkpoints(const std::string& v, Settings& s, int) { return read_switch(v, &s.assists.checkpoints); }
std::string write_checkpoints(const Settings& s, int) { return switch_text(s.assists.checkpoints); }
bool read_game_speed(const std::string& v, Settings& s, int) {
    // A value passes only if it lies in range and valid_game_speed maps it to itself.
    const bool ok = read_int(v, GAME_SPEEDS[GAME_SPEED_COUNT - 1], FULL_GAME_SPEED, &s.assists.game_speed) &&
                    valid_game_speed(s.assists.game_speed) == s.assists.game_speed;
    // read_int may already have stored an in-range but unlisted speed, so a failure must put the
    // full speed back explicitly.
    if (!ok) s.assists.game_speed = FULL_GAME_SPEED;
    return ok;
}
std::string write_game_speed(const Settings& s, int) { return std::to_string(s.assists.game_speed); }
bool read_invincibility(const std::string& v, Settings& s, int) { return read_switch(v, &s.assists.invincibility); }
std::string write_invincibility(const Settings& s, int) { return switch_text(s.assists.invincibility); }

bool read_ghosts(const std::string& v, Settings& s, int) { return read_switch(v, &s.ghosts); }
std::string write_ghosts(const Settings& s, int) { return switch_text(s.ghosts); }

const std::vector<SettingRow>& setting_rows() {
    // Built once, on the first call, as a function-local static, so the rows never move. FileLine
    // pointers and the pointer arithmetic in merge_settings depend on that. The row order is also
    // the order in which missing settings are added to a file.
    static const std::vector<SettingRow> rows = [] {
        std::vector<SettingRow> r = {
            {"display", "mode", 0, read_mode, write_mode},
            {"display", "scale", 0, read_scale, write_scale},
            {"sound", "effects volume", 0, read_sfx, write_sfx},
            {"sound", "music volume", 0, read_music, write_music},
        };
        // One row per latch, with the latch as its index, named from latch_names.
        for (int i = 0; i < LATCH_COUNT; ++i) r.push_back({"keys", latch_names[i], i, read_key, write_key});
        for (int i = 0; i < LATCH_COUNT; ++i) r.push_back({"joystick", latch_names[i], i, read_button, write_button});
        r.push_back({"assists", "jump grace", 0, read_jump_grace, write_jump_grace});
        r.push_back({"assists", "checkpoints", 0, read_checkpoints, write_checkpoints});
        r.push_back({"assists", "game speed", 0, read_game_speed, write_game_speed});
        r.push_back({"assists", "invincibility", 0, read_invincibility, write_invincibility});
        r.push_back({"play", "ghosts", 0, read_ghosts, write_ghosts});
        return r;
    }();
    return rows;
}

const SettingRow* row_for(const std::string& section, const std::string& name) {
    for (const SettingRow& row : setting_rows())
        if (row.section == section && row.name == name) return &row;
    return nullptr;
}

std::string trim(const std::string& s) {
    // '\r' is trimmed so that files with Windows line ends parse the same.
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Text from the file as a message may quote it: printable ASCII only (any
// other byte becomes '?'), cut to SETTINGS_QUOTE_MAX_BYTES.
std::string quoted(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size() && i < SETTINGS_QUOTE_MAX_BYTES; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
    }
    // Text longer than the limit gets "..." after the kept part, so the cut is visible.
    if (text.size() > SETTINGS_QUOTE_MAX_BYTES) out += "...";
    return out;
}

// A line of the file, as merge_settings sees it.
struct FileLine {
    std::string text;
    std::string section;  // the section it stands in
    const SettingRow* row = nullptr;  // the setting it holds, if any
    bool dropped = false;             // a second line of the same setting
};

std::vector<FileLine> split_lines(const std::string& text) {
    std::vector<FileLine> lines;
    std::string section;
    std::istringstream in(text);
    for (std::string raw; std::getline(in, raw);) {
        FileLine line;
        line.text = raw;
        const std::string t = trim(raw);
        // A header line takes on its own new section. A line like "[keys" without a closing
        // bracket leaves the section unchanged here.
        if (!t.empty() && t.front() == '[' && t.back() == ']') section = t.substr(1, t.size() - 2);
        line.section = section;
        const size_t eq = t.find('=');
        // Only key=value lines outside comments and headers can hold a setting; every other line
        // keeps its text untouched.
        if (!t.empty() && t[0] != '#' && t[0] != ';' && t[0] != '[' && eq != std::string::npos)
            line.row = row_for(section, trim(t.substr(0, eq)));
        lines.push_back(line);
    }
    return lines;
}

// For example, "scale = 3"; parse_settings trims the spaces around the '=' when reading it back.
std::string setting_line(const SettingRow& row, const Settings& s) { return row.name + " = " + row.write(s, row.index); }

// Returns the reason HOME is unusable, or nullptr: it must be set, absolute, and a folder that
// stat can see.
const char* home_problem() {
    const char* home = std::getenv("HOME");
    if (!home || !home[0]) return "HOME is not set";
    if (home[0] != '/') return "HOME is not an absolute folder";
    struct stat st;
    if (::stat(home, &st) != 0 || !S_ISDIR(st.st_mode)) return "HOME is not a folder";
    return nullptr;
}

std::string xdg_dir(const char* variable, const char* fallback_below_home) {
    const char* value = std::getenv(variable);
    // A relative value is ignored, as the XDG base directory rules require, and the HOME fallback
    // is used.
    if (value && value[0] == '/') return std::string(value) + "/pawbrawl";
    // Never a shared folder such as /tmp: without a home there are no
    // player's files at all.
    if (home_problem()) return "";
    std::string home = std::getenv("HOME");
    while (!home.empty() && home.back() == '/') home.pop_back();
    return home + "/" + fallback_below_home + "/pawbrawl";
}

}  // namespace

Settings default_settings() {
    Settings s;
    for (int i = 0; i < LATCH_COUNT; ++i) {
        s.keys[i] = latch_bindings[i].key;
        s.joy_buttons[i] = latch_bindings[i].joy_button;
    }
    return s;
}

std::string user_config_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config"); }
std::string user_data_dir() { return xdg_dir("XDG_DATA_HOME", ".local/share"); }

std::string player_folders_problem() {
    // Returns empty when both folders could be named; otherwise it gives the HOME reason, or a
    // general one when HOME shows no fault.
    if (!user_config_dir().empty() && !user_data_dir().empty()) return "";
    const char* why = home_problem();
    return why ? why : "no folder for the player's files";
}

std::string settings_path() {
    const std::string dir = user_config_dir();
    return dir.empty() ? std::string() : dir + "/pawbrawl.cfg";
}

std::string shown_path(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return path;
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    // The character after the home part must be '/', so with HOME "/home/p" a path under
    // "/home/pete" is not shortened to "~ete".
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

bool make_folders(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st;
    // An existing path counts only if it is a folder, so a plain file of that name makes this
    // fail.
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    // Parents are made first, as with mkdir -p; slash > 0 stops the recursion at a path like "/a",
    // whose parent is the root.
    if (slash != std::string::npos && slash > 0 && !make_folders(dir.substr(0, slash))) return false;
    // The folders are 0700, readable by their owner only. EEXIST counts as success, since another
    // process may make the folder between the stat and the mkdir.
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

Settings parse_settings(const std::string& text, std::string* problem) {
    // Unknown sections and names are skipped silently. A bad value keeps its default and is
    // reported; a setting given twice takes the later value.
    Settings s = default_settings();
    std::string section;
    std::vector<std::string> bad;
    int bad_count = 0;
    int line_number = 0;
    // Only the first few are kept: a file of a million bad lines costs no
    // more than one of a few.
    auto complain = [&](const std::string& what) {
        // Messages are capped at SETTINGS_PROBLEMS_QUOTED, but bad_count still counts every bad
        // line for the "and N more" tail.
        if (static_cast<int>(bad.size()) < SETTINGS_PROBLEMS_QUOTED)
            bad.push_back("line " + std::to_string(line_number) + " " + what);
        ++bad_count;
    };
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        ++line_number;
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                complain("\"" + quoted(line) + "\"");
                // Clearing the section makes the lines after a broken header match no row until
                // the next good header.
                section.clear();
                continue;
            }
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            complain("\"" + quoted(line) + "\"");
            continue;
        }
        const std::string name = trim(line.substr(0, eq));
        const std::string value = trim(line.substr(eq + 1));
        const SettingRow* row = row_for(section, name);
        if (row && !row->read(value, s, row->index)) complain(quoted(section + "/" + name));
    }
    if (problem) {
        std::string text_out;
        for (const std::string& b : bad) text_out += (text_out.empty() ? "" : ", ") + b;
        if (bad_count > static_cast<int>(bad.size()))
            text_out += " and " + std::to_string(bad_count - static_cast<int>(bad.size())) + " more";
        *problem = text_out;
    }
    return s;
}

std::string merge_settings(const std::string& old_text, const Settings& s) {
    // Keeps every line of the old text, rewrites the known settings with the values in s, drops
    // later copies of a setting and adds any setting the file lacks.
    std::vector<FileLine> lines = split_lines(old_text);
    if (lines.empty()) lines.push_back({FILE_HEADER, "", nullptr, false});
    std::vector<bool> written(setting_rows().size(), false);
    for (FileLine& line : lines) {
        if (!line.row) continue;
        // The row pointers point into the one static vector, so their distance from data() is the
        // row's index.
        const size_t at = static_cast<size_t>(line.row - setting_rows().data());
        // A key given twice: the first line holds the value, the second goes.
        if (written[at]) {
            line.dropped = true;
            line.row = nullptr;
            continue;
        }
        line.text = setting_line(*line.row, s);
        written[at] = true;
    }
    for (size_t r = 0; r < setting_rows().size(); ++r) {
        if (written[r]) continue;
        const SettingRow& row = setting_rows()[r];
        // After the last line of its section that is not blank; a section
        // the file lacks comes at the end.
        size_t insert_at = lines.size();
        bool found = false;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (lines[i].section != row.section) continue;
            found = true;
            if (!trim(lines[i].text).empty()) insert_at = i + 1;
        }
        if (!found) {
            // lines is never empty here because of the header line pushed above. A blank line
            // separates a new section from the text before it, unless the last line is already
            // blank.
            if (!trim(lines.back().text).empty()) lines.push_back({"", lines.back().section, nullptr, false});
            lines.push_back({"[" + row.section + "]", row.section, nullptr, false});
            insert_at = lines.size();
        }
        lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insert_at), {setting_line(row, s), row.section, &row, false});
    }
    std::string out;
    for (const FileLine& line : lines) {
        if (line.dropped) continue;
        out += line.text + "\n";
    }
    return out;
}

// From empty text this gives the header, then each section after a blank line, with its settings
// in table order.
std::string format_settings(const Settings& s) { return merge_settings("", s); }

namespace {

// The file's text, or a message for the player (and `text` empty).
std::string read_settings_file(const std::string& path, std::string& text, bool* missing) {
    text.clear();
    *missing = false;
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) {
            *missing = true;
            return "";
        }
        return "cannot read " + path + ": " + std::strerror(errno);
    }
    if (!S_ISREG(st.st_mode)) return path + " is not a file";
    if (static_cast<unsigned long long>(st.st_size) > SETTINGS_FILE_MAX_BYTES)
        return path + " is larger than " + std::to_string(SETTINGS_FILE_MAX_BYTES / (1024 * 1024)) +
               " MB, too large for settings";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path + ": " + std::strerror(errno);
    // Read no more than the cap, even from a file that grows meanwhile.
    text.resize(SETTINGS_FILE_MAX_BYTES + 1);
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<size_t>(in.gcount()));
    if (text.size() > SETTINGS_FILE_MAX_BYTES) {
        text.clear();
        return path + " is larger than " + std::to_string(SETTINGS_FILE_MAX_BYTES / (1024 * 1024)) +
               " MB, too large for settings";
    }
    return "";
}

}  // namespace

std::string load_settings() {
    settings = default_settings();
    const std::string path = settings_path();
    if (path.empty()) return "";
    std::string text;
    bool missing = false;
    // Every return below leaves settings holding the defaults or the values parsed from the file.
    // No folder, or no file, gives an empty message.
    const std::string unreadable = read_settings_file(path, text, &missing);
    if (missing) return "";
    if (!unreadable.empty()) return unreadable + " - using the default settings";
    std::string problem;
    settings = parse_settings(text, &problem);
    if (problem.empty()) return "";
    return path + ": bad " + problem + " - using the defaults there";
}

bool save_settings(std::string* error) {
    const std::string dir = user_config_dir();
    if (dir.empty()) {
        if (error) *error = "settings not kept: " + player_folders_problem();
        return false;
    }
    if (!make_folders(dir)) {
        if (error) *error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    // The player's own lines (comments, sections of other versions) stay;
    // a file that cannot be read as settings is replaced by a clean one.
    std::string old_text;
    bool missing = false;
    // Any read error makes the old text count as empty, so the file is written fresh. A missing
    // file already leaves old_text empty, so the missing flag is not needed here.
    if (!read_settings_file(settings_path(), old_text, &missing).empty()) old_text.clear();
    if (!save_file_replacing(settings_path(), merge_settings(old_text, settings))) {
        if (error) *error = "cannot write " + settings_path() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void apply_sound_settings() {
    // The -1 leaves the MIDI volume unchanged in Allegro's set_volume; music_volume is not applied
    // here.
    if (sound_present) set_volume(settings.sfx_volume, -1);
}
