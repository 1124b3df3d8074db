#pragma once
// The ground every module of the game stands on: the quit flag, presentation
// mode, the two timer counters, which input devices exist, the frame buffer
// and the datafile fonts, the screen size, the data paths and loading
// helpers, the one framed message box, the start-up status line and the
// surface the player sees. The program itself (the loop, start-up, options)
// sits on top of it in shell/main_loop.h, shell/startup.h, shell/options.h.
#include <allegro.h>

#include <atomic>
#include <cstdint>
#include <string>

// The game always runs on a 320 x 240 surface, also headless, where Allegro's
// SCREEN_W / SCREEN_H are 0. Use these instead of SCREEN_W / SCREEN_H.
constexpr int SCREEN_WIDTH = 320;
constexpr int SCREEN_HEIGHT = 240;

// The logic timer's rate: the game runs this many ticks a second.
constexpr int TICKS_PER_SECOND = 100;

extern bool quit_requested;
extern bool page_flipping;
extern bool headless_mode;  // --headless: no display, sound or real keyboard

// Raised by the timer thread; read and reset by the main thread.
extern std::atomic<int32_t> logic_ticks;
extern std::atomic<int32_t> clock_ticks;

extern bool keyboard_present;
extern bool mouse_present;
extern bool joystick_present;

// Allegro runs on a real system (a display, a window), not SYSTEM_NONE as in
// headless runs and the tests, and not before Allegro is up.
bool real_system_running();

// The bitmap every drawing routine draws the current frame on.
extern BITMAP* draw_buffer;

// Datafile objects: bitmap 0 and fonts 1, 4 and 7.
extern FONT* banner_font;
extern FONT* message_font;
extern FONT* small_font;
extern BITMAP* datafile_bitmap;

// Path of the executable as resolved at start-up (real location, links followed).
extern std::string executable_path;

// The folder of the game's data: PREFIX/share/pawbrawl/ for an executable
// installed in PREFIX/bin or PREFIX/games (when that folder exists), else the
// executable's own folder. Ends with '/'; empty for an executable without one.
std::string data_folder_for(const std::string& executable);
std::string game_data_folder();

// `name` in the game's data folder (beside the executable when not installed): "images/items/key.gif" ->
// "/…/game/images/items/key.gif".
std::string resolve_data_path(const std::string& name);

// load_bitmap of the resolved path; on failure a message box naming `name`
// and nullptr. Callers must cope with nullptr.
BITMAP* load_image(const std::string& name);

// The framed box: a dark red rectangle from row 100 to 100 rows above the
// bottom, drawn straight onto visible_surface(), with a headline centred 7
// pixels above the screen's middle and, when there is one, a detail line in
// white 5 pixels below it; then a wait for a key through the wait seam, which
// logs "HEADLINE" or "HEADLINE | DETAIL". Lines that are not UTF-8 are drawn
// with their broken bytes replaced. Across, the box is fitted to the headline
// (side_margin 0) or keeps side_margin pixels from each side.
constexpr int FITTED_TO_HEADLINE = 0;
constexpr int DATA_ERROR_BOX_MARGIN = 100;
// Headline colours, 0xRRGGBB.
constexpr int MESSAGE_HEADLINE_RGB = 0xFFA080;
constexpr int DATA_ERROR_HEADLINE_RGB = 0xFF9080;

void framed_box(const std::string& headline, int headline_rgb, const std::string& detail = "",
                int side_margin = FITTED_TO_HEADLINE);

// The framed one-line message that waits for a key.
void message_box(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Start-up status line: prints on draw_buffer and presents at once.
void status_line(FONT* f, int x, int y, int colour, const char* format, ...) __attribute__((format(printf, 5, 6)));

// The surface the player sees: Allegro's `screen`, or a memory stand-in when
// headless. Everything drawn "straight onto the screen" goes here.
BITMAP* visible_surface();

// The second form of resolve_data_path: `name` after the folder of Allegro's
// get_executable_name (used for the switch pictures of the tile set).
std::string resolve_data_path_from_exe_name(const std::string& name);

// Whether a sound driver is installed (false headless or when sound failed:
// the game then runs silently).
extern bool sound_present;

// The loaded datafile (kept until shutdown), or nullptr.
extern DATAFILE* game_datafile;

// Shows draw_buffer: show_video_bitmap when page flipping, else a blit onto
// visible_surface().
void present_draw_buffer();

// Makes what was drawn on visible_surface() reach the display (a scaled
// screen shows the frame buffer only when it is presented); the waits call it
// before they block.
void show_visible_surface();

// Page flipping ends (pages freed): the screen itself is visible again.
void forget_shown_page();

// Frees the memory stand-in of visible_surface() (shutdown).
void free_visible_stand_in();
