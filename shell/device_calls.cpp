// The real device and mode calls behind startup_hooks.
#include "shell/device_calls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace {

int real_set_mode(int card, int w, int h) { return set_gfx_mode(card, w, h, 0, 0); }
BITMAP* real_create_page(int w, int h) { return create_video_bitmap(w, h); }
int real_refresh_rate(int wanted) {
    request_refresh_rate(wanted);
    return get_refresh_rate();
}
// The sound libraries Allegro probes (ALSA above all) write their own
// complaints straight to the terminal; while the drivers are tried, the
// standard error goes nowhere.
int real_install_sound() {
    std::fflush(stderr);
    const int kept = ::dup(STDERR_FILENO);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (kept >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    int result = install_sound(DIGI_AUTODETECT, MIDI_NONE, "doof");
    std::fflush(stderr);
    if (kept >= 0) {
        ::dup2(kept, STDERR_FILENO);
        ::close(kept);
    }
    if (nowhere >= 0) ::close(nowhere);
    // With no sound card Allegro falls back to its silent driver and calls
    // that success.
    if (result == 0 && (!digi_driver || digi_driver->id == DIGI_NONE)) {
        remove_sound();
        result = SOUND_NULL_DRIVER;
    }
    return result;
}
int real_install_joystick() { return install_joystick(JOY_TYPE_AUTODETECT); }
int real_joystick_count() { return num_joysticks; }
int real_install_keyboard() { return install_keyboard(); }
int real_install_mouse() { return install_mouse(); }
int real_desktop_size(int* w, int* h) { return get_desktop_resolution(w, h); }
int real_desktop_depth() { return desktop_color_depth(); }
int real_install_timer(void (*handler)(), long units) { return install_int_ex(handler, units); }

}  // namespace

StartupHooks real_startup_hooks() {
    return {real_set_mode,       real_create_page,      real_refresh_rate,  real_install_sound, real_install_joystick,
            real_joystick_count, real_install_keyboard, real_install_mouse, real_desktop_size,  real_desktop_depth};
}

StartupHooks startup_hooks = real_startup_hooks();

TimerHooks real_timer_hooks() { return {real_install_timer}; }

TimerHooks timer_hooks = real_timer_hooks();
