// Numbered screenshots in the player's folder.
#include "shell/screenshots.h"

#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "shell/display.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "support/png_file.h"

bool screenshot_key_held = false;
void (*screenshot_notice)(const std::string& text, int32_t colour) = nullptr;

namespace {

// Enough for years of pressing F12; past it the game says the folder is full.
constexpr int MAX_SCREENSHOTS = 9999;
constexpr int32_t MESSAGE_WHITE = 0xFFFFFF;
constexpr int32_t MESSAGE_RED = (255 << 16) | (96 << 8) | 64;

void tell_player(const std::string& text, int32_t colour) {
    if (screenshot_notice) screenshot_notice(text, colour);
}

std::string numbered_name(int n) {
    char name[32];
    std::snprintf(name, sizeof name, "pawbrawl-%04d.png", n);
    return name;
}

}  // namespace

std::string screenshot_folder() {
    const std::string dir = user_data_dir();
    return dir.empty() ? std::string() : dir + "/screenshots";
}

std::string save_screenshot() {
    // In page-flipping mode the page shown last is the current draw_buffer
    // (presenting makes it so), which is exactly what the player sees.
    BITMAP* source = (page_flipping && draw_buffer && !headless_mode) ? draw_buffer : visible_surface();
    if (!source) return "";
    const std::string folder = screenshot_folder();
    if (folder.empty()) {
        tell_player("no screenshot: " + player_folders_problem(), MESSAGE_RED);
        return "";
    }
    if (!make_folders(folder)) {
        tell_player("no screenshot: cannot make " + folder, MESSAGE_RED);
        return "";
    }
    BITMAP* picture = create_sub_bitmap(source, 0, 0, SCREEN_WIDTH, SCREEN_HEIGHT);
    if (!picture) return "";
    // The picture as the player sees it: at the window's (or the full
    // screen's) scale.
    const int scale = (display.open && !headless_mode) ? display.scale : 1;
    // Written beside its name first, then linked under the first free
    // number: link() never replaces a file, so an earlier picture (or one a
    // second game just took) is never overwritten, and no reader sees half
    // a picture.
    const std::string partial = folder + "/.partial-" + std::to_string(getpid()) + ".png";
    std::string saved;
    if (write_png(partial, picture, scale, nullptr)) {
        for (int n = 1; n <= MAX_SCREENSHOTS && saved.empty(); ++n) {
            const std::string path = folder + "/" + numbered_name(n);
            if (::link(partial.c_str(), path.c_str()) == 0)
                saved = path;
            else if (errno != EEXIST)
                break;
        }
    }
    std::remove(partial.c_str());
    destroy_bitmap(picture);
    if (saved.empty())
        tell_player("no screenshot: cannot write into " + folder, MESSAGE_RED);
    else
        tell_player("screenshot: " + saved.substr(saved.rfind('/') + 1), MESSAGE_WHITE);
    return saved;
}

void screenshot_key(bool down) {
    if (down && !screenshot_key_held) save_screenshot();
    screenshot_key_held = down;
}
