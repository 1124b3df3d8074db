// The least an Allegro 4 game does in a window, for bench/idle_cpu.sh to set
// beside the game's own figures in the same run. Not a benchmark by itself:
// it runs until killed.
//   bench_idle_floor idle     a 4x window, keyboard, mouse and the two 100 Hz
//                             timers; the main thread only sleeps, one tick's
//                             time at a time (one wake a tick, the least a
//                             game that polls its input each tick can do).
//   bench_idle_floor scroll   the same, and 60 times a second a whole
//                             window of new pixels (a picture one pixel further
//                             along) goes to the screen in one blit: what
//                             scrolling play must send at the least.
#include <allegro.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "shell/frame_pacing.h"

namespace {

constexpr int FRAME_W = 320, FRAME_H = 240;
constexpr int WINDOW_SCALE = 4;
constexpr int TICKS_PER_SECOND = 100;
constexpr int FRAMES_PER_SECOND = 60;  // the game's pacing on a 60 Hz display

std::atomic<int> ticks{0};
void count_tick() { ticks.fetch_add(1); }
void count_clock() {}

int run(bool scroll) {
    if (install_allegro(SYSTEM_AUTODETECT, &errno, atexit) != 0) return 1;
    if (install_timer() != 0) return 1;
    const int depth = desktop_color_depth();
    set_color_depth(depth > 0 ? depth : 32);
    const int w = FRAME_W * WINDOW_SCALE, h = FRAME_H * WINDOW_SCALE;
    if (set_gfx_mode(GFX_AUTODETECT_WINDOWED, w, h, 0, 0) != 0) return 1;
    if (install_keyboard() != 0 || install_mouse() < 0) return 1;
    if (install_int_ex(count_tick, BPS_TO_TIMER(TICKS_PER_SECOND)) != 0) return 1;
    if (install_int_ex(count_clock, MSEC_TO_TIMER(10)) != 0) return 1;
    set_window_title("Pawbrawl idle floor");
    // A picture twice the window's width, so that each frame shows a new
    // window-wide part of it.
    BITMAP* picture = scroll ? create_bitmap(2 * w, h) : nullptr;
    if (picture)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < 2 * w; ++x) putpixel(picture, x, y, makecol(x * 7, y * 3, (x ^ y) & 255));
    clear_bitmap(screen);
    int shown = 0;
    FramePacing pacing;
    set_display_rate(pacing, FRAMES_PER_SECOND);
    for (;;) {
        rest(1000 / TICKS_PER_SECOND);
        ticks.store(0);
        if (keyboard_needs_poll()) poll_keyboard();
        if (mouse_needs_poll()) poll_mouse();
        if (!picture) continue;
        if (!take_frame_turn(pacing, TICKS_PER_SECOND)) continue;
        shown = (shown + WINDOW_SCALE) % w;
        blit(picture, screen, shown, 0, 0, 0, w, h);
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool scroll = argc > 1 && std::strcmp(argv[1], "scroll") == 0;
    if (argc > 1 && !scroll && std::strcmp(argv[1], "idle") != 0) return 2;
    return run(scroll);
}
END_OF_MAIN()
