#pragma once
// How many of the game's ticks are put on the display. The game ticks 100
// times a second, and most displays show 60 pictures a second: a frame sent
// between two refreshes is never seen, yet it costs the game and the window
// system a whole window of pixels. So in a window (and on a full screen
// without page flipping) the frame of every tick is composed, but only as
// many a second go to the display as it refreshes, spread evenly over the
// ticks. Page flipping is paced by the flip itself; headless runs show what
// they are asked to.

// Refreshes a second assumed when the display does not tell.
constexpr int ASSUMED_DISPLAY_RATE = 60;

struct FramePacing {
    int display_rate = 0;  // refreshes a second; 0 = unknown (ASSUMED_DISPLAY_RATE)
    int credit = 0;        // owed frames, in 1/tick_rate of a frame
    bool started = false;  // the first frame is always shown
};
extern FramePacing frame_pacing;

// Whether the frame of the tick just run goes to the display, with ticks
// coming `tick_rate` times a second (0 = the full rate). At a display rate
// of `tick_rate` or more every frame goes; at 60 of 100, three of every five.
bool take_frame_turn(FramePacing& pacing, int tick_rate);

// A new display: its rate (0 = unknown), and the next frame is shown at once.
void set_display_rate(FramePacing& pacing, int refreshes_per_second);
