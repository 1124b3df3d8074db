// Opening the window or the full screen with every fallback, switching
// between them, presenting on them and reading the mouse in game pixels.
#include "shell/display.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "shell/device_calls.h"
#include "shell/frame_pacing.h"
#include "shell/platform.h"
#include "shell/presenter.h"
#include "shell/window_icon.h"

#if defined(PAWBRAWL_HAVE_X11)
#include <xalleg.h>
#endif
#if defined(PAWBRAWL_HAVE_XF86VIDMODE)
#include <X11/extensions/xf86vmode.h>
#endif

DisplayState display;
DisplayRequest display_request;

namespace {

constexpr const char* WINDOW_TITLE = "Pawbrawl";
constexpr int FRAME_DEPTH = 16;

std::atomic<bool> focus_lost{false};

// A copy of the frame on the screen now, so an unchanged row (most of them
// in the pause menu) is not sent to the display again. Emptied whenever the
// screen is new.
BITMAP* frame_on_screen = nullptr;
bool frame_on_screen_valid = false;

void on_switch_out() { focus_lost.store(true); }

// The screen depths worth trying, best first: the desktop's own (no
// conversion anywhere), then 16 bit, which every display offers.
int depths_to_try(int out[2]) {
    int desktop = startup_hooks.desktop_depth ? startup_hooks.desktop_depth() : 0;
    int n = 0;
    if (desktop == 24 || desktop == 32) out[n++] = desktop;
    out[n++] = FRAME_DEPTH;
    return n;
}

bool desktop_size(int* w, int* h) {
    if (startup_hooks.desktop_size && startup_hooks.desktop_size(w, h) == 0 && *w > 0 && *h > 0) return true;
    // Unknown desktop: the smallest one the game knows.
    *w = SCREEN_WIDTH * 2;
    *h = SCREEN_HEIGHT * 2;
    return false;
}

// One mode at every depth worth trying; sets the display's size and depth.
bool try_mode(int card, int w, int h) {
    int depths[2];
    int n = depths_to_try(depths);
    for (int i = 0; i < n; ++i) {
        set_color_depth(depths[i]);
        if (startup_hooks.set_mode(card, w, h) == 0) {
            display.depth = depths[i];
            display.width = w;
            display.height = h;
            return true;
        }
    }
    return false;
}

bool open_window(int scale) {
    for (int s = scale; s >= 1; --s) {
        if (try_mode(GFX_AUTODETECT_WINDOWED, SCREEN_WIDTH * s, SCREEN_HEIGHT * s)) {
            display.mode = DisplayMode::Windowed;
            return true;
        }
    }
    return false;
}

// The display's refreshes a second: Allegro's figure for the mode it set,
// else the X server's current video mode, else 0 (unknown).
int display_refresh_rate() {
    int rate = get_refresh_rate();
    if (rate > 0) return rate;
#if defined(PAWBRAWL_HAVE_XF86VIDMODE)
    if (_xwin.display) {
        XLOCK();
        int event_base = 0, error_base = 0, dot_clock = 0;
        XF86VidModeModeLine line{};
        if (XF86VidModeQueryExtension(_xwin.display, &event_base, &error_base) &&
            XF86VidModeGetModeLine(_xwin.display, _xwin.screen, &dot_clock, &line) && line.htotal > 0 &&
            line.vtotal > 0) {
            // The dot clock is in kHz.
            rate = static_cast<int>((dot_clock * 1000LL + line.htotal * line.vtotal / 2) /
                                    (static_cast<long long>(line.htotal) * line.vtotal));
        }
        if (line.privsize > 0 && line.c_private) XFree(line.c_private);
        XUNLOCK();
    }
#endif
    return rate > 0 ? rate : 0;
}

// After any mode was set: the game's own depth, the window's title, and
// black where the picture does not reach.
void settle_new_mode() {
    Placement p = centre_picture(display.width, display.height);
    display.scale = p.scale;
    display.x = p.x;
    display.y = p.y;
    display.open = real_system_running() && screen;
    // makecol, create_bitmap and load_bitmap follow this, not the screen.
    set_color_depth(FRAME_DEPTH);
    frame_on_screen_valid = false;
    set_display_rate(frame_pacing, display.open ? display_refresh_rate() : 0);
    if (!display.open) return;
    set_window_title(WINDOW_TITLE);
    set_window_icons();
    clear_to_color(screen, 0);
    // Keep running without the focus, and hear about losing it. Setting
    // the mode removes earlier callbacks, so they are set again each time.
    set_display_switch_mode(SWITCH_BACKGROUND);
    set_display_switch_callback(SWITCH_OUT, on_switch_out);
}

#if defined(PAWBRAWL_HAVE_X11)
// Allegro's X window sends a line to the X server each time the next line of
// the screen is written, so a 4x window took 960 requests a frame. The
// presenter writes the screen's memory directly instead, and each changed
// area goes to the server in one request, through the same redraw Allegro
// uses when the window is uncovered.
void show_window_area(int x, int y, int w, int h) {
    XLOCK();
    _xwin_window_redrawer(x, y, w, h);
    XUNLOCK();
}
#endif

// The hook for the presenter when the screen is an X window whose memory
// the game may write, else nullptr (Allegro's own line-by-line path).
ShownArea window_area_hook() {
#if defined(PAWBRAWL_HAVE_X11)
    if (_xwin.display && _xwin.window && _xwin_window_redrawer && !_xwin.in_dga_mode && is_linear_bitmap(screen) &&
        !is_planar_bitmap(screen))
        return show_window_area;
#endif
    return nullptr;
}

// The areas told to the server go out now, not at Allegro's next look.
void send_window_areas() {
#if defined(PAWBRAWL_HAVE_X11)
    XLOCK();
    XFlush(_xwin.display);
    XUNLOCK();
#endif
}

int real_screen_mouse(int axis) {
#if defined(PAWBRAWL_HAVE_X11)
    // Allegro's X11 mouse reports motion relative to where it warped the
    // pointer, which drifts from the real position; ask the server instead.
    if (_xwin.display && _xwin.window) {
        Window root, child;
        int root_x, root_y, win_x, win_y;
        unsigned int mask;
        if (XQueryPointer(_xwin.display, _xwin.window, &root, &child, &root_x, &root_y, &win_x, &win_y, &mask))
            return axis == 0 ? win_x : win_y;
    }
#endif
    return axis == 0 ? mouse_x : mouse_y;
}

int to_game(int screen_pos, int origin, int limit) {
    int scale = display.scale > 0 ? display.scale : 1;
    int d = screen_pos - origin;
    int v = d >= 0 ? d / scale : -1;
    if (v < 0) v = 0;
    if (v > limit - 1) v = limit - 1;
    return v;
}

}  // namespace

int largest_scale_within(int w, int h) {
    int best = 1;
    for (int s = 1; s <= MAX_SCALE; ++s)
        if (SCREEN_WIDTH * s <= w && SCREEN_HEIGHT * s <= h) best = s;
    return best;
}

int default_window_scale(int desktop_w, int desktop_h) {
    return largest_scale_within(desktop_w * WINDOW_DESKTOP_PERCENT / 100, desktop_h * WINDOW_DESKTOP_PERCENT / 100);
}

int window_scale_for(int wanted, int desktop_w, int desktop_h, std::string* notice) {
    int fits = default_window_scale(desktop_w, desktop_h);
    if (wanted <= 0) return fits;
    if (wanted > MAX_SCALE) wanted = MAX_SCALE;
    if (wanted > fits) {
        if (notice) {
            char text[160];
            snprintf(text, sizeof text, "scale %d does not fit a %dx%d desktop - using %d", wanted, desktop_w,
                     desktop_h, fits);
            *notice = text;
        }
        return fits;
    }
    return wanted;
}

int desktop_window_scale() {
    int w = 0, h = 0;
    desktop_size(&w, &h);
    return default_window_scale(w, h);
}

int window_scale_on_desktop(int wanted) {
    int w = 0, h = 0;
    desktop_size(&w, &h);
    return window_scale_for(wanted, w, h, nullptr);
}

int next_window_scale(int current, int direction, int fits) {
    if (fits < 1) fits = 1;
    if (current > fits) current = fits;
    if (current < 0) current = 0;
    const int choices = fits + 1;
    return ((current + direction) % choices + choices) % choices;
}

Placement centre_picture(int w, int h) {
    Placement p;
    p.scale = largest_scale_within(w, h);
    p.x = (w - SCREEN_WIDTH * p.scale) / 2;
    p.y = (h - SCREEN_HEIGHT * p.scale) / 2;
    if (p.x < 0) p.x = 0;
    if (p.y < 0) p.y = 0;
    return p;
}

bool open_display(const DisplayRequest& request, std::string* notice) {
    std::string said;
    install_window_class();
    int desk_w = 0, desk_h = 0;
    desktop_size(&desk_w, &desk_h);
    bool opened = false;
    display.fullscreen_refused = false;
    if (request.mode == DisplayMode::Fullscreen) {
        // The desktop's own resolution: never a mode change, only a picture
        // scaled to fill it.
        if (try_mode(GFX_AUTODETECT_FULLSCREEN, desk_w, desk_h)) {
            display.mode = DisplayMode::Fullscreen;
            opened = true;
        } else if (try_mode(GFX_AUTODETECT_WINDOWED, desk_w, desk_h)) {
            // A window the desktop's size stands in for it.
            display.mode = DisplayMode::Fullscreen;
            display.fullscreen_refused = true;
            said = "full screen refused - playing in a desktop-sized window";
            opened = true;
        } else {
            display.fullscreen_refused = true;
            said = "full screen refused - playing in a window";
        }
    }
    if (!opened) {
        std::string scale_notice;
        int scale = window_scale_for(request.scale, desk_w, desk_h, &scale_notice);
        opened = open_window(scale);
        if (opened && display.width != SCREEN_WIDTH * scale) {
            scale_notice = "no window at scale " + std::to_string(scale) + " - using " +
                           std::to_string(display.width / SCREEN_WIDTH);
        }
        if (!scale_notice.empty()) said += (said.empty() ? "" : "; ") + scale_notice;
    }
    int depths[2];
    if (opened && depths_to_try(depths) > 1 && display.depth != depths[0]) {
        said +=
            std::string(said.empty() ? "" : "; ") + "no " + std::to_string(depths[0]) + "-bit screen - using 16 bit";
    }
    if (!opened) {
        set_color_depth(FRAME_DEPTH);
        display.open = false;
        if (notice) *notice = said;
        return false;
    }
    settle_new_mode();
    if (notice) *notice = said;
    return true;
}

namespace {

// Reopens the display as `request` asks, keeping the game as it is; back to
// the mode of a moment ago when nothing at all could be set.
void switch_display(const DisplayRequest& request) {
    const DisplayState before = display;
    std::string notice;
    if (!open_display(request, &notice)) {
        DisplayRequest back;
        back.mode = before.mode;
        back.scale = before.mode == DisplayMode::Windowed ? before.scale : settings.scale;
        open_display(back, nullptr);
    }
    if (!notice.empty()) fprintf(stderr, "pawbrawl: %s\n", notice.c_str());
    // The keys of the switch were let go in the old window: forget them.
    for (int k : {KEY_ALT, KEY_ALTGR, KEY_ENTER, KEY_F11}) key[k] = 0;
    if (draw_buffer) present_on_display(draw_buffer);
}

}  // namespace

void toggle_display_mode() {
    if (!display.open) return;
    DisplayRequest request;
    request.mode = display.mode == DisplayMode::Fullscreen ? DisplayMode::Windowed : DisplayMode::Fullscreen;
    request.scale = settings.scale;
    switch_display(request);
    if (display.mode != settings.display_mode) {
        settings.display_mode = display.mode;
        std::string error;
        if (!save_settings(&error)) fprintf(stderr, "pawbrawl: %s\n", error.c_str());
    }
}

bool display_request_for_settings(const DisplayState& now, const Settings& wanted, int desk_w, int desk_h,
                                  DisplayRequest* request) {
    DisplayRequest r;
    r.mode = wanted.display_mode;
    r.scale = wanted.scale;
    if (request) *request = r;
    if (now.mode != wanted.display_mode) return true;
    if (now.mode == DisplayMode::Fullscreen) return false;
    return window_scale_for(wanted.scale, desk_w, desk_h, nullptr) != now.scale;
}

void apply_display_settings() {
    if (!display.open) return;
    int desk_w = 0, desk_h = 0;
    desktop_size(&desk_w, &desk_h);
    DisplayRequest request;
    if (display_request_for_settings(display, settings, desk_w, desk_h, &request)) switch_display(request);
}

void present_on_display(BITMAP* frame) {
    if (!display.open || !screen || !frame) return;
    if (!frame_on_screen) frame_on_screen = create_bitmap_ex(16, frame->w, frame->h);
    const ShownArea shown = window_area_hook();
    int drawn = 0;
    if (!frame_on_screen_valid || !frame_on_screen) {
        present_scaled(frame, screen, display.scale, display.x, display.y, shown);
        if (frame_on_screen) blit(frame, frame_on_screen, 0, 0, 0, 0, frame->w, frame->h);
        frame_on_screen_valid = frame_on_screen != nullptr;
        drawn = frame->h;
    } else {
        drawn = present_changes(frame, frame_on_screen, screen, display.scale, display.x, display.y, shown);
    }
    if (drawn > 0 && shown) send_window_areas();
}

void close_display() {
    if (frame_on_screen) destroy_bitmap(frame_on_screen);
    frame_on_screen = nullptr;
    frame_on_screen_valid = false;
    display.open = false;
}

int display_mouse_x() {
    if (!display.open) return mouse_x;
    return to_game(real_screen_mouse(0), display.x, SCREEN_WIDTH);
}

int display_mouse_y() {
    if (!display.open) return mouse_y;
    return to_game(real_screen_mouse(1), display.y, SCREEN_HEIGHT);
}

bool take_focus_lost() { return focus_lost.exchange(false); }
