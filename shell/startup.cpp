// Start-up: Allegro, the text layer, the graphics mode, the datafile, the two
// timers, the input devices, the refresh rate and sound, in that order; and
// the shutdown that releases everything once.
#include "shell/startup.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "game/controls_card.h"
#include "game/level_flow.h"
#include "level/map.h"
#include "shell/assists.h"
#include "shell/display.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/stop_requests.h"
#include "shell/timers.h"
#include "shell/waits.h"
#include "support/datafile_check.h"
#include "support/gif_reader.h"
#include "support/text_wrap.h"
#include "support/ttf.h"

BITMAP* page_a = nullptr;
BITMAP* page_b = nullptr;
bool page_memory_short = false;
bool windowed_fallback = false;
std::string display_notice;
std::string sound_notice;

namespace {

// Datafile objects the game uses by index.
constexpr int DATAFILE_BITMAP_INDEX = 0;
constexpr int DATAFILE_BANNER_FONT_INDEX = 1;
constexpr int DATAFILE_MESSAGE_FONT_INDEX = 4;
constexpr int DATAFILE_SMALL_FONT_INDEX = 7;
constexpr const char* DATAFILE_NAME = "dat/data_001.dat";
constexpr const char* LOADING_IMAGE = "images/ops/loading.gif";


// A display still coming up (the game started with the desktop) or too busy
// to answer at once gets a few more chances before the game gives up.
constexpr int ALLEGRO_START_ATTEMPTS = 3;
constexpr unsigned ALLEGRO_RETRY_PAUSE_US = 300000;

constexpr int STATUS_X = 10;
constexpr int LOADING_MARGIN = 10;
constexpr int DATAFILE_TEXT_X = 5;
// Above the status lines, which take the rows from 86 pixels above the bottom down.
// Real problems of the start-up (no sound, a display that fell back) stay
// on the controls card, one line over its prompt.
constexpr int NOTICE_FROM_BOTTOM = 34;

int status_colour_warning() { return makecol(223, 64, 0); }
int status_colour_advice() { return makecol(223, 128, 23); }
int status_colour_good() { return makecol(64, 223, 0); }


std::string error_text() { return allegro_error; }

bool start_allegro() {
    if (headless_mode) return install_allegro(SYSTEM_NONE, &errno, atexit) == 0;
    for (int attempt = 1; attempt <= ALLEGRO_START_ATTEMPTS; ++attempt) {
        if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) == 0) return true;
        // Allegro leaves its error text empty when no system driver starts.
        const char* reason = allegro_error[0] ? allegro_error : "no display could be opened (is DISPLAY set?)";
        fprintf(stderr, "cannot start Allegro: %s (attempt %d of %d)\n", reason, attempt, ALLEGRO_START_ATTEMPTS);
        if (attempt < ALLEGRO_START_ATTEMPTS) usleep(ALLEGRO_RETRY_PAUSE_US);
    }
    return false;
}

bool make_memory_draw_buffer() {
    draw_buffer = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
    if (draw_buffer) clear_to_color(draw_buffer, makecol(0, 0, 0));
    return draw_buffer != nullptr;
}

void free_pages() {
    forget_shown_page();
    if (draw_buffer == page_a || draw_buffer == page_b) draw_buffer = nullptr;
    if (page_a) destroy_bitmap(page_a);
    if (page_b) destroy_bitmap(page_b);
    page_a = page_b = nullptr;
}

}  // namespace

void switch_to_double_buffering() {
    page_flipping = false;
    free_pages();
    if (!draw_buffer) make_memory_draw_buffer();
}

bool set_up_graphics() {
    set_color_depth(16);
    set_color_conversion(COLORCONV_TOTAL);
    if (headless_mode) {
        page_flipping = false;
        draw_buffer = create_bitmap_ex(16, SCREEN_WIDTH, SCREEN_HEIGHT);
        if (!draw_buffer) return false;
        clear_to_color(draw_buffer, makecol(0, 0, 0));
        return true;
    }
    windowed_fallback = false;
    page_memory_short = false;
    display_notice.clear();
    if (!open_display(display_request, &display_notice)) {
        std::string why = error_text();
        startup_hooks.set_mode(GFX_TEXT, 0, 0);
        show_alert("Error setting video mode\n" + why + "\n");
        return false;
    }
    if (!display_notice.empty()) fprintf(stderr, "pawbrawl: %s\n", display_notice.c_str());
    windowed_fallback = display.fullscreen_refused;
    // Video pages only make sense when the screen is the frame itself
    // (1x at 16 bit); everywhere else the frame is composed in memory and
    // the presenter scales and converts it onto the screen.
    if (display.width != SCREEN_WIDTH || display.height != SCREEN_HEIGHT || display.depth != 16) page_flipping = false;
    if (page_flipping) {
        page_a = startup_hooks.create_page(SCREEN_WIDTH, SCREEN_HEIGHT);
        page_b = page_a ? startup_hooks.create_page(SCREEN_WIDTH, SCREEN_HEIGHT) : nullptr;
        if (page_a && page_b) {
            draw_buffer = page_b;
        } else {
            // Not enough video memory for two pages (X11 gives only one):
            // compose in memory and blit instead.
            page_memory_short = true;
            switch_to_double_buffering();
        }
    } else {
        make_memory_draw_buffer();
    }
    if (!draw_buffer) {
        startup_hooks.set_mode(GFX_TEXT, 0, 0);
        show_alert("unable to allocate video memory.");
        return false;
    }
    clear_to_color(draw_buffer, makecol(0, 0, 0));
    return true;
}

void show_loading_screen() {
    if (!draw_buffer) return;
    BITMAP* loading = load_image(LOADING_IMAGE);
    if (!loading) return;
    masked_blit(loading, draw_buffer, 0, 0, LOADING_MARGIN, SCREEN_HEIGHT - loading->h - LOADING_MARGIN, loading->w,
                loading->h);
    present_draw_buffer();
    destroy_bitmap(loading);
}

namespace {

void datafile_problem_screen(const char* text) {
    // The keyboard comes later in start-up; this key wait needs it now.
    if (!headless_mode && !keyboard_present && real_system_running() && startup_hooks.install_keyboard() == 0) {
        keyboard_present = true;
    }
    BITMAP* surface = visible_surface();
    if (surface) {
        clear_to_color(surface, 0);
        textout_ex(surface, font, text, DATAFILE_TEXT_X, SCREEN_HEIGHT / 2 - 20, makecol(255, 255, 255), -1);
    }
    if (keyboard_present) clear_keybuf();
    wait_for_key(text);
}

template <typename T>
T* datafile_object(int index, int type) {
    if (!game_datafile) return nullptr;
    for (int i = 0; i <= index; ++i) {
        if (game_datafile[i].type == DAT_END) return nullptr;
    }
    if (game_datafile[index].type != type) return nullptr;
    return static_cast<T*>(game_datafile[index].dat);
}

}  // namespace

bool load_game_datafile() {
    const std::string path = resolve_data_path(DATAFILE_NAME);
    // Allegro's loader trusts every size in the file: a damaged one is
    // refused here, with the reason, and start-up fails as for a missing one.
    const std::string problem = datafile_file_problem(path);
    if (!problem.empty()) {
        datafile_problem_screen((": Damaged Datafile: " + problem).c_str());
        quit_requested = true;
        return false;
    }
    game_datafile = load_datafile(path.c_str());
    if (!game_datafile) {
        datafile_problem_screen(": Datafile not found");
        quit_requested = true;
        return false;
    }
    datafile_bitmap = datafile_object<BITMAP>(DATAFILE_BITMAP_INDEX, DAT_BITMAP);
    banner_font = datafile_object<FONT>(DATAFILE_BANNER_FONT_INDEX, DAT_FONT);
    message_font = datafile_object<FONT>(DATAFILE_MESSAGE_FONT_INDEX, DAT_FONT);
    small_font = datafile_object<FONT>(DATAFILE_SMALL_FONT_INDEX, DAT_FONT);
    if (!datafile_bitmap || !banner_font || !message_font || !small_font) {
        datafile_problem_screen(": Wrong Datafile");
    }
    return true;
}

bool install_timers() {
    if (headless_mode) return true;  // the loop counts ticks itself
    // Both timers run at the game speed of the assists (full speed unless
    // the player chose a slower one).
    const int speed = active_assists().game_speed;
    int which = 0;
    if (install_game_timers(speed, &which)) return true;
    if (which == 1)
        printf("unable to initialize timer 1 at %d bps.\n%s\n", TICKS_PER_SECOND * speed / FULL_GAME_SPEED,
               allegro_error);
    else
        printf("unable to initialize timer 2 at %ld msec.\n%s\n",
               (clock_timer_units(speed) * 1000 + TIMER_UNITS_PER_SECOND / 2) / TIMER_UNITS_PER_SECOND, allegro_error);
    fflush(stdout);
    quit_requested = true;
    return false;
}

bool set_up_input() {
    if (headless_mode) return true;  // the script, if any, is the keyboard
    // A failed joystick driver is no reason to stop: the game runs on the keyboard.
    if (startup_hooks.install_joystick() != 0 || startup_hooks.joystick_count() == 0) {
        joystick_present = false;
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 86, status_colour_warning(), "no joystick was found");
    } else {
        joystick_present = true;
    }
    if (startup_hooks.install_keyboard() != 0) {
        keyboard_present = false;
        show_alert("Cannot find keyboard\n");
    } else {
        keyboard_present = true;
        install_key_recorder();
    }
    mouse_present = startup_hooks.install_mouse() >= 0;
    if (mouse_present) install_mouse_recorder();
    if (!keyboard_present && !mouse_present && !joystick_present) {
        startup_hooks.set_mode(GFX_TEXT, 0, 0);
        show_alert("No form of input available");
        return false;
    }
    return true;
}

void check_refresh_rate() {
    if (headless_mode) return;
    int rate = startup_hooks.refresh_rate(WANTED_REFRESH_RATE);
    if (page_memory_short) {
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 72, status_colour_warning(),
                    "no room for a second video page - double buffering");
        return;
    }
    if (page_flipping && rate != WANTED_REFRESH_RATE) {
        switch_to_double_buffering();
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 72, status_colour_warning(),
                    "refresh rate @ %d - switched to double buffering", rate);
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 58, status_colour_advice(),
                    "  for best performance, please change your");
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 44, status_colour_advice(),
                    "  monitor's refresh rate to 72Hz and start again.");
        show_loading_screen();
    } else if (page_flipping) {
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 72, status_colour_good(),
                    "refresh rate @ %d - page flipping available", rate);
    }
}

void set_up_sound() {
    sound_present = false;
    sound_notice.clear();
    if (headless_mode) return;
    const int result = startup_hooks.install_sound();
    if (result != 0) {
        // Silence is better than no game: say so once and carry on.
        const std::string why = result == SOUND_NULL_DRIVER ? NO_SOUND_DEVICE : allegro_error;
        sound_notice = why.empty() ? "no sound" : "no sound: " + why;
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 30, status_colour_warning(), "%s", sound_notice.c_str());
        return;
    }
    sound_present = true;
}

void show_startup_prompt() {
    if (!draw_buffer) return;
    clear_to_color(draw_buffer, makecol(0, 0, 0));
    draw_controls_card(draw_buffer);
    std::string notice = display_notice;
    if (!sound_notice.empty()) notice += (notice.empty() ? "" : "; ") + sound_notice;
    if (!notice.empty()) {
        FONT* f = message_font ? message_font : font;
        const std::vector<std::string> lines = wrap_text(
            notice, SCREEN_WIDTH - 2 * STATUS_X, [f](const std::string& s) { return text_length(f, s.c_str()); }, 2);
        int y = SCREEN_HEIGHT - NOTICE_FROM_BOTTOM - static_cast<int>(lines.size() - 1) * text_height(f);
        for (const std::string& line : lines) {
            textout_centre_ex(draw_buffer, f, line.c_str(), SCREEN_WIDTH / 2, y, status_colour_warning(), -1);
            y += text_height(f);
        }
    }
    present_draw_buffer();
}

bool start_up() {
    // 1. Allegro and its timer; the random generator is seeded by the caller
    //    (time, or the --seed option).
    if (!start_allegro()) return false;
    install_stop_requests();
    if (!headless_mode && install_timer() != 0) return false;
    // 2. GIF images through load_bitmap.
    install_gif_format();
    // 3. TrueType text, drawn without a background.
    if (ttf_init() != 0) return false;
    ttf_set_background(-1);
    // 4. Graphics.
    if (!set_up_graphics()) return false;
    // 5. Loading screen.
    show_loading_screen();
    // 6. Datafile.
    if (!load_game_datafile()) return false;
    // 7. Timers.
    if (!install_timers()) {
        show_alert("unable to set timers");
        return false;
    }
    // 8. Input.
    if (!set_up_input()) {
        show_alert("unable to set input devices");
        return false;
    }
    // 9. Refresh rate, and what the display had to fall back to.
    check_refresh_rate();
    if (!display_notice.empty() && !headless_mode)
        status_line(message_font, STATUS_X, SCREEN_HEIGHT - 100, status_colour_warning(), "%s", display_notice.c_str());
    // 10. Sound (the game runs silently without it).
    set_up_sound();
    // 11. The player reads the start-up lines until pressing a key, and is told so.
    show_startup_prompt();
    if (keyboard_present && !headless_mode) clear_keybuf();
    wait_for_button();
    if (keyboard_present && !headless_mode) clear_keybuf();
    return true;
}

void shut_down() {
    if (page_a || page_b) {
        free_pages();
    } else if (draw_buffer) {
        destroy_bitmap(draw_buffer);
    }
    draw_buffer = nullptr;
    if (game_datafile) unload_datafile(game_datafile);
    game_datafile = nullptr;
    datafile_bitmap = nullptr;
    banner_font = message_font = small_font = nullptr;
    free_loaded_files();
    clear_map(current_map);  // the map in play owns its background images
    free_visible_stand_in();
    close_display();
    forget_game_timers();
    ttf_exit();
}
