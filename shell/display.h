#pragma once
// The game's window or full screen on today's desktops. The game always
// composes its 320 x 240 16-bit frame in memory; here the display is opened
// at the desktop's own depth and a size that suits the desktop (a window at
// the largest whole-number scale that fits, or the whole desktop with the
// picture centred between black borders), the frame is put on it through
// the presenter, ALT+ENTER and F11 switch between the two, the mouse is read
// in game pixels, and losing the focus while playing pauses the game.
#include <allegro.h>

#include <string>

#include "shell/settings.h"

// What start-up and the switch key ask for.
struct DisplayRequest {
    DisplayMode mode = DisplayMode::Windowed;
    int scale = 0;  // window scale wanted; 0 = the largest that fits
};

// The display as it is now.
struct DisplayState {
    bool open = false;  // a real screen the presenter fills
    DisplayMode mode = DisplayMode::Windowed;
    int width = 0, height = 0;        // the screen bitmap
    int depth = 16;                   // its colour depth
    int scale = 1;                    // the picture's whole-number scale
    int x = 0, y = 0;                 // the picture's top-left corner on the screen
    bool fullscreen_refused = false;  // full screen was asked for and a window opened
};
extern DisplayState display;
extern DisplayRequest display_request;

// The share of the desktop a default window may take, in percent.
constexpr int WINDOW_DESKTOP_PERCENT = 90;

// The largest scale in 1..MAX_SCALE at which the picture fits in w x h
// (1 when even 1x does not fit).
int largest_scale_within(int w, int h);
// The largest scale whose window fits within about 90% of the desktop.
int default_window_scale(int desktop_w, int desktop_h);
// The scale a window is opened at: `wanted` (0 = the default) limited to
// what fits; `notice` tells the player when a wanted scale was too big.
int window_scale_for(int wanted, int desktop_w, int desktop_h, std::string* notice);

// The same on this desktop: the largest window scale the Options screen
// offers, and the scale a window opens at for `wanted` (0 = the default).
int desktop_window_scale();
int window_scale_on_desktop(int wanted);
// The window scale after `current` one step in `direction` among the scales
// that fit: 0 (the default) and 1..`fits`, round; a stored scale too big for
// this desktop counts as the largest that fits.
int next_window_scale(int current, int direction, int fits);

// Where the picture sits on a screen of w x h: the largest scale that fits,
// centred (the borders may be odd).
struct Placement {
    int scale = 1, x = 0, y = 0;
};
Placement centre_picture(int w, int h);

// Opens the display asked for, falling back step by step so the game always
// starts: the desktop's depth, then 16 bit; a smaller window scale down to
// 1x; full screen refused, a window. False only when no mode at all could be
// set. `notice` says what fell back (empty when nothing did). Afterwards the
// game's own colour depth is 16 bit again, whatever the screen's.
bool open_display(const DisplayRequest& request, std::string* notice);

// ALT+ENTER / F11: the other mode; the game's state is untouched and the
// choice is saved in the settings. Shows the last frame again at once.
void toggle_display_mode();

// The display the settings ask for, when it differs from the one open now
// (`now`, on a desktop of desk_w x desk_h): another mode, or in a window
// another scale. A scale change while in full screen is only stored: the
// full screen always shows the largest scale that fits.
bool display_request_for_settings(const DisplayState& now, const Settings& wanted, int desk_w, int desk_h,
                                  DisplayRequest* request);

// The options screen changed the display settings: switch to them at once,
// the same way ALT+ENTER does (nothing when headless, or nothing differs).
void apply_display_settings();

// Puts the 16-bit frame on the screen at the display's placement.
void present_on_display(BITMAP* frame);

// Frees what presenting keeps (shutdown).
void close_display();

// The mouse in game pixels (0..319, 0..239) at any scale and placement.
int display_mouse_x();
int display_mouse_y();

// The window lost the keyboard focus since the last call (another window was
// chosen, the game minimised).
bool take_focus_lost();
