#pragma once
// The fixed-rate main loop, presenting frames, and the whole program run.
#include <cstdint>
#include <string>
#include <vector>

#include "shell/options.h"

// The whole program: options, start-up, resource loading, the loop and
// shutdown. Returns the process exit status.
int run_game(int argc, char** argv);

// Ticks the main loop has run so far (tick 1 is its first).
extern int32_t main_loop_ticks;

// What the loop calls for one logic tick and to compose one frame (the game's
// run_tick and draw_frame; tests put their own in).
extern void (*tick_function)();
extern void (*frame_function)();
// What runs after a frame is composed and before it is shown, also when no
// frame is drawn (the game's results prompt, which waits over the results).
extern void (*after_frame_function)();

// Takes the pending timer periods at once: true when one or more went by
// (they collapse into a single tick: the game slows down, never catches up).
bool take_pending_tick();

// Swaps the pages when page flipping, clears the frame to the sky colour
// (but for the game's own frame, which covers it all), composes it, runs
// after_frame_function and shows it.
void present_frame();

// Whether the frame after `tick` is drawn: always with a display; headless
// only when something looks at it (--every-frame, a --shot of that tick, a
// script that takes screenshots). A frame changes nothing in the game, so a
// headless run plays the same with or without them.
bool frame_wanted(int32_t tick);

// present_frame when the frame is wanted, else only after_frame_function.
void show_next_frame(int32_t tick);

// How this run ends and which frames it keeps (from the options).
struct RunControl {
    int32_t tick_limit = -1;       // quit after this tick; -1 = no limit
    std::vector<FrameShot> shots;  // frames to save after given ticks
    int shot_scale = 1;            // a PNG shot's pixels are squares of this size
    int32_t trace_every = 0;       // a trace line on standard output every N ticks; 0 = none
    bool every_frame = false;      // headless: draw every frame, not only those looked at
};
extern RunControl run_control;

// Sleeps until the timer has a tick pending, at most a few ticks' time.
void rest_until_tick_due();

// One pass: at most one tick (then the latches are cleared), then input,
// then a presented frame. A pass without a tick presents nothing: it rests
// until the next tick is due and polls the input. Headless, every pass runs
// exactly one tick and the clock advances by one. Returns whether a tick ran.
bool main_loop_pass();

// Passes until quit_requested.
void run_main_loop();

// --level: plays NAME instead of the title. When NAME is in the world's list
// the campaign goes on from there; a level outside the world finishes to the
// world's first level. 0 started, non-zero the level could not be loaded.
int start_named_level(const std::string& name);
// Why --level NAME cannot be played (the name refused, or no such readable
// file in the player's or the game's level folder); empty when it can.
std::string named_level_problem(const std::string& name);

// Saves the frames wanted after `tick`.
void save_frame_shots(int32_t tick);

// The executable's real location: /proc/self/exe, else argv[0] (followed
// through links, searched in PATH when it has no slash).
std::string locate_executable(const char* argv0);
// The argv[0] part alone, with the PATH to search.
std::string locate_executable_from_argv0(const char* argv0, const char* path_env);
