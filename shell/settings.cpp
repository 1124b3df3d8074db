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

#include "shell/platform.h"
#include "support/save_file.h"

Settings settings = default_settings();

namespace {

// The latch names as they stand in the "[keys]" and "[joystick]" sections,
// in latch_bindings order.
const char* const latch_names[LATCH_COUNT] = {"confirm", "jump", "pause", "run", "up", "down", "left", "right"};

std::string xdg_dir(const char* variable, const char* fallback_below_home) {
    const char* value = std::getenv(variable);
    if (value && value[0] == '/') return std::string(value) + "/pawbrawl";
    const char* home = std::getenv("HOME");
    std::string base = (home && home[0] == '/') ? home : "/tmp";
    return base + "/" + fallback_below_home + "/pawbrawl";
}

std::string trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// A whole decimal number within [low, high], or false.
bool read_int(const std::string& text, int low, int high, int* out) {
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
    if (text != "on" && text != "off") return false;
    *out = text == "on";
    return true;
}

const char* switch_text(bool on) { return on ? "on" : "off"; }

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
std::string settings_path() { return user_config_dir() + "/pawbrawl.cfg"; }

std::string shown_path(const std::string& path) {
    const char* home = std::getenv("HOME");
    if (!home || home[0] != '/') return path;
    std::string h = home;
    while (h.size() > 1 && h.back() == '/') h.pop_back();
    if (path.size() > h.size() && path.compare(0, h.size(), h) == 0 && path[h.size()] == '/')
        return "~" + path.substr(h.size());
    return path;
}

bool make_folders(const std::string& dir) {
    if (dir.empty()) return false;
    struct stat st;
    if (::stat(dir.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
    size_t slash = dir.find_last_of('/');
    if (slash != std::string::npos && slash > 0 && !make_folders(dir.substr(0, slash))) return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

Settings parse_settings(const std::string& text, std::string* problem) {
    Settings s = default_settings();
    std::string section;
    std::string bad;
    std::istringstream in(text);
    std::string line;
    auto complain = [&](const std::string& what) {
        if (!bad.empty()) bad += ", ";
        bad += what;
    };
    while (std::getline(in, line)) {
        line = trim(line);
        if (line.empty() || line[0] == '#' || line[0] == ';') continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                complain("\"" + line + "\"");
                section.clear();
                continue;
            }
            section = line.substr(1, line.size() - 2);
            continue;
        }
        size_t eq = line.find('=');
        if (eq == std::string::npos) {
            complain("\"" + line + "\"");
            continue;
        }
        std::string name = trim(line.substr(0, eq));
        std::string value = trim(line.substr(eq + 1));
        bool ok = true;
        if (section == "display" && name == "mode") {
            if (value == "window")
                s.display_mode = DisplayMode::Windowed;
            else if (value == "fullscreen")
                s.display_mode = DisplayMode::Fullscreen;
            else
                ok = false;
        } else if (section == "display" && name == "scale") {
            ok = read_int(value, 0, MAX_SCALE, &s.scale);
        } else if (section == "sound" && name == "effects volume") {
            ok = read_int(value, 0, 255, &s.sfx_volume);
        } else if (section == "sound" && name == "music volume") {
            ok = read_int(value, 0, 255, &s.music_volume);
        } else if (section == "assists" && name == "jump grace") {
            ok = read_switch(value, &s.assists.jump_grace);
        } else if (section == "assists" && name == "checkpoints") {
            ok = read_switch(value, &s.assists.checkpoints);
        } else if (section == "assists" && name == "game speed") {
            ok = read_int(value, GAME_SPEEDS[GAME_SPEED_COUNT - 1], FULL_GAME_SPEED, &s.assists.game_speed) &&
                 valid_game_speed(s.assists.game_speed) == s.assists.game_speed;
            if (!ok) s.assists.game_speed = FULL_GAME_SPEED;
        } else if (section == "assists" && name == "invincibility") {
            ok = read_switch(value, &s.assists.invincibility);
        } else if (section == "keys" || section == "joystick") {
            for (int i = 0; i < LATCH_COUNT; ++i) {
                if (name != latch_names[i]) continue;
                if (section == "keys")
                    ok = read_int(value, 1, KEY_MAX - 1, &s.keys[i]);
                else
                    ok = read_int(value, -1, JOYSTICK_VIEW_BUTTONS - 1, &s.joy_buttons[i]);
            }
        }
        if (!ok) complain(section + "/" + name);
    }
    if (problem) *problem = bad;
    return s;
}

std::string format_settings(const Settings& s) {
    std::ostringstream out;
    out << "# Pawbrawl settings, written by the game.\n";
    out << "[display]\n";
    out << "mode = " << (s.display_mode == DisplayMode::Fullscreen ? "fullscreen" : "window") << "\n";
    out << "scale = " << s.scale << "\n";
    out << "\n[sound]\n";
    out << "effects volume = " << s.sfx_volume << "\n";
    out << "music volume = " << s.music_volume << "\n";
    out << "\n[keys]\n";
    for (int i = 0; i < LATCH_COUNT; ++i) out << latch_names[i] << " = " << s.keys[i] << "\n";
    out << "\n[joystick]\n";
    for (int i = 0; i < LATCH_COUNT; ++i) out << latch_names[i] << " = " << s.joy_buttons[i] << "\n";
    out << "\n[assists]\n";
    out << "jump grace = " << switch_text(s.assists.jump_grace) << "\n";
    out << "checkpoints = " << switch_text(s.assists.checkpoints) << "\n";
    out << "game speed = " << s.assists.game_speed << "\n";
    out << "invincibility = " << switch_text(s.assists.invincibility) << "\n";
    return out.str();
}

std::string load_settings() {
    const std::string path = settings_path();
    settings = default_settings();
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return "";
        return "cannot read " + path + ": " + std::strerror(errno) + " - using the default settings";
    }
    if (!S_ISREG(st.st_mode)) return path + " is not a file - using the default settings";
    std::ifstream in(path, std::ios::binary);
    if (!in) return "cannot read " + path + ": " + std::strerror(errno) + " - using the default settings";
    std::ostringstream text;
    text << in.rdbuf();
    std::string problem;
    settings = parse_settings(text.str(), &problem);
    if (problem.empty()) return "";
    return path + ": bad " + problem + " - using the defaults there";
}

bool save_settings(std::string* error) {
    const std::string dir = user_config_dir();
    if (!make_folders(dir)) {
        if (error) *error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    if (!save_file_replacing(settings_path(), format_settings(settings))) {
        if (error) *error = "cannot write " + settings_path() + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

void apply_sound_settings() {
    if (sound_present) set_volume(settings.sfx_volume, -1);
}
