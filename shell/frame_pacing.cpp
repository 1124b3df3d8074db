// Spreading the shown frames evenly over the ticks.
#include "shell/frame_pacing.h"

#include "shell/platform.h"

FramePacing frame_pacing;

bool take_frame_turn(FramePacing& pacing, int tick_rate) {
    if (tick_rate <= 0) tick_rate = TICKS_PER_SECOND;
    const int rate = pacing.display_rate > 0 ? pacing.display_rate : ASSUMED_DISPLAY_RATE;
    if (rate >= tick_rate) return true;
    if (!pacing.started) {
        pacing.started = true;
        pacing.credit = 0;
        return true;
    }
    // Each tick earns `rate`; a frame costs `tick_rate`.
    pacing.credit += rate;
    if (pacing.credit < tick_rate) return false;
    pacing.credit -= tick_rate;
    return true;
}

void set_display_rate(FramePacing& pacing, int refreshes_per_second) {
    pacing.display_rate = refreshes_per_second > 0 ? refreshes_per_second : 0;
    pacing.started = false;
}
