#pragma once
// The device and mode calls start-up and the display make, as replaceable
// functions so tests can play a machine on which one of them fails. Below
// start-up: the display reopens its mode through them.
#include <allegro.h>

struct StartupHooks {
    int (*set_mode)(int card, int w, int h);  // set_gfx_mode; 0 done
    BITMAP* (*create_page)(int w, int h);     // create_video_bitmap
    int (*refresh_rate)(int wanted);          // request, then read (0 unknown)
    int (*install_sound)();                   // 0 done; SOUND_NULL_DRIVER: no real device
    int (*install_joystick)();                // 0 done
    int (*joystick_count)();
    int (*install_keyboard)();            // 0 done
    int (*install_mouse)();               // >= 0 done (button count)
    int (*desktop_size)(int* w, int* h);  // get_desktop_resolution; 0 done
    int (*desktop_depth)();               // desktop_color_depth; 0 unknown
};
extern StartupHooks startup_hooks;

// install_sound's answer when the only digital driver that started is
// Allegro's silent one (no sound card): the game is then silent, and says so.
constexpr int SOUND_NULL_DRIVER = 1;
// The real calls.
StartupHooks real_startup_hooks();

// The timer calls, replaceable so that tests can see the rate a timer was
// installed at without timing anything.
struct TimerHooks {
    int (*install)(void (*handler)(), long units);  // install_int_ex; < 0 failed
};
extern TimerHooks timer_hooks;
TimerHooks real_timer_hooks();
