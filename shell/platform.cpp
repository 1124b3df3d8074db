// The platform's globals and the small helpers every subsystem uses to find
// and load data files and to tell the player about problems.
#include "shell/platform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "shell/display.h"
#include "shell/waits.h"
#include "support/bmp_check.h"
#include "support/bmp_reader.h"
#include "support/utf8.h"

bool quit_requested = false;
bool page_flipping = true;
bool headless_mode = false;
bool sound_present = false;

std::atomic<int32_t> logic_ticks{0};
std::atomic<int32_t> clock_ticks{0};

bool keyboard_present = false;
bool mouse_present = false;
bool joystick_present = false;

BITMAP* draw_buffer = nullptr;

FONT* banner_font = nullptr;
FONT* message_font = nullptr;
FONT* small_font = nullptr;
BITMAP* datafile_bitmap = nullptr;
DATAFILE* game_datafile = nullptr;

std::string executable_path;

namespace {

// Stand-in for the screen when there is no display (headless runs, tests).
BITMAP* screen_stand_in = nullptr;
// The video page shown last when page flipping: what the player sees.
BITMAP* shown_page = nullptr;

// The framed box: its fill, the headline's lift above the middle, the
// detail line's drop below it and its colour.
constexpr int FRAMED_BOX_TOP = 100;
constexpr int FRAMED_BOX_BOTTOM_MARGIN = 100;
constexpr int FRAMED_BOX_RGB = 0x401000;
constexpr int HEADLINE_RAISE = 7;
constexpr int DETAIL_DROP = 5;
constexpr int DETAIL_RGB = 0xFFFFFF;

std::string folder_of(const std::string& path) {
    size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) return std::string();
    return path.substr(0, slash + 1);
}

// An installed game keeps its executable in PREFIX/bin (or PREFIX/games) and
// its data in PREFIX/share/pawbrawl; a game run from its build folder has
// the data beside the executable.
constexpr const char* INSTALLED_DATA_FOLDER = "share/pawbrawl/";
constexpr const char* INSTALLED_PROGRAM_FOLDERS[] = {"/bin/", "/games/"};

bool is_folder(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string format_text(const char* format, va_list args) {
    char buffer[512];
    vsnprintf(buffer, sizeof buffer, format, args);
    return buffer;
}

}  // namespace

std::string data_folder_for(const std::string& executable) {
    const std::string folder = folder_of(executable);
    for (const char* program_folder : INSTALLED_PROGRAM_FOLDERS) {
        const std::string tail = program_folder;
        if (folder.size() < tail.size() || folder.compare(folder.size() - tail.size(), tail.size(), tail) != 0)
            continue;
        const std::string installed = folder.substr(0, folder.size() - tail.size() + 1) + INSTALLED_DATA_FOLDER;
        if (is_folder(installed)) return installed;
    }
    return folder;
}

std::string game_data_folder() {
    // Asked for every file the game loads: looked up once per executable path.
    static std::string known_executable;
    static std::string known_folder;
    if (known_executable != executable_path || known_folder.empty()) {
        known_executable = executable_path;
        known_folder = data_folder_for(executable_path);
    }
    return known_folder;
}

bool real_system_running() { return system_driver && system_driver->id != SYSTEM_NONE; }

std::string resolve_data_path(const std::string& name) {
    if (!name.empty() && name[0] == '/') return name;
    return game_data_folder() + name;
}

std::string resolve_data_path_from_exe_name(const std::string& name) {
    // Once start-up knows the executable's real location, both forms agree;
    // before that (or when it is unknown) Allegro's own idea is used.
    if (!executable_path.empty()) return resolve_data_path(name);
    char exe[1024] = {0};
    get_executable_name(exe, sizeof exe);
    return folder_of(exe) + name;
}

BITMAP* load_image(const std::string& name) {
    // Allegro reads file names as UTF-8 and runs past the end of a broken
    // sequence, so a name from a level file that is not UTF-8 is never loaded.
    if (!valid_utf8(name) || name.find('\0') != std::string::npos) {
        show_alert(printable_utf8(name));
        return nullptr;
    }
    const std::string path = resolve_data_path(name);
    // Allegro's BMP loader trusts the header; a hostile one never reaches it.
    std::string problem = picture_file_problem(path);
    if (!problem.empty()) {
        show_alert("\"" + name + "\": " + problem);
        return nullptr;
    }
    BITMAP* image = load_picture(path);
    if (!image) show_alert(name);
    return image;
}

BITMAP* visible_surface() {
    if (screen && !headless_mode) {
        // With two pages, (0, 0) of the screen is only one of them; draw
        // where the player is looking.
        if (page_flipping && shown_page) return shown_page;
        // A scaled screen: the frame buffer is the picture the player sees
        // (presenting shows it), so drawing "on the screen" draws there.
        if (!page_flipping && display.open && draw_buffer) return draw_buffer;
        return screen;
    }
    if (!screen_stand_in) screen_stand_in = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
    return screen_stand_in;
}

void forget_shown_page() { shown_page = nullptr; }

void free_visible_stand_in() {
    if (screen_stand_in) destroy_bitmap(screen_stand_in);
    screen_stand_in = nullptr;
}

void framed_box(const std::string& headline, int headline_rgb, const std::string& detail, int side_margin) {
    // Allegro draws UTF-8 and must never be given anything else.
    const std::string shown_headline = printable_utf8(headline);
    const std::string shown_detail = printable_utf8(detail);
    BITMAP* surface = visible_surface();
    FONT* f = message_font ? message_font : font;
    if (surface && f) {
        const int depth = bitmap_color_depth(surface);
        auto colour = [depth](int rgb) {
            return makecol_depth(depth, (rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
        };
        const int centre_x = SCREEN_WIDTH / 2;
        int left = side_margin;
        int right = SCREEN_WIDTH - side_margin;
        if (side_margin == FITTED_TO_HEADLINE) {
            const int len = text_length(f, shown_headline.c_str());
            left = centre_x - (len + 40) / 2;
            right = centre_x + (len + 20) / 2;
        }
        rectfill(surface, left, FRAMED_BOX_TOP, right, SCREEN_HEIGHT - FRAMED_BOX_BOTTOM_MARGIN,
                 colour(FRAMED_BOX_RGB));
        const int line_y = SCREEN_HEIGHT / 2 - text_height(f) / 2;
        textout_centre_ex(surface, f, shown_headline.c_str(), centre_x, line_y - HEADLINE_RAISE, colour(headline_rgb),
                          -1);
        if (!detail.empty())
            textout_centre_ex(surface, f, shown_detail.c_str(), centre_x, line_y + DETAIL_DROP, colour(DETAIL_RGB), -1);
    }
    if (keyboard_present) clear_keybuf();
    wait_for_key(detail.empty() ? headline : headline + " | " + detail);
}

void message_box(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    framed_box(text, MESSAGE_HEADLINE_RGB);
}

void present_draw_buffer() {
    if (!draw_buffer) return;
    if (page_flipping && !headless_mode && is_video_bitmap(draw_buffer)) {
        show_video_bitmap(draw_buffer);
        shown_page = draw_buffer;
    } else if (display.open && !headless_mode) {
        present_on_display(draw_buffer);
    } else if (BITMAP* surface = visible_surface()) {
        blit(draw_buffer, surface, 0, 0, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    }
}

void show_visible_surface() {
    if (display.open && !page_flipping && !headless_mode && draw_buffer) present_on_display(draw_buffer);
}

void status_line(FONT* f, int x, int y, int colour, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = format_text(format, args);
    va_end(args);
    if (!draw_buffer) return;
    if (!f) f = font;
    textout_ex(draw_buffer, f, text.c_str(), x, y, colour, -1);
    present_draw_buffer();
}
