#pragma once
// Puts a finished 16-bit frame on a display bitmap of any depth: every frame
// pixel becomes a scale x scale block, converted to the display's colour
// depth (16, 24 or 32 bit) on the way, in one pass and straight into the
// target. The colours are exactly those Allegro's own conversion gives.
#include <allegro.h>

#include <cstdint>

// The colour a 16-bit pixel value becomes on a bitmap of `depth` bits (16,
// 24 or 32), as Allegro converts colours between depths.
uint32_t converted_colour(int colour16, int depth);

// Told of each rectangle of the target that was drawn (in target pixels):
// a window sends just those to the display. With such a hook the target's
// lines are written straight into its memory, without Allegro's per-line
// bank switching; without one (nullptr) they go through bmp_write_line.
using ShownArea = void (*)(int x, int y, int w, int h);

// Draws `frame` (16 bit) onto `target` with its top-left corner at (x, y),
// each pixel scale x scale. What would fall outside the target is left out;
// nothing outside the picture's own rectangle is touched. A frame that is not
// 16 bit, or a target of another depth than 16, 24 or 32, falls back to
// Allegro's stretch_blit.
void present_scaled(BITMAP* frame, BITMAP* target, int scale, int x, int y, ShownArea shown = nullptr);

// As present_scaled, but only what differs from `previous` (a 16-bit copy of
// the frame presented last, same size) is drawn: in each changed row the
// pixels from its first to its last change. `previous` is brought up to
// date. Returns the number of frame rows drawn: an unchanged frame costs one
// comparison per row and touches the target not at all (it is not even
// acquired, so a window is sent nothing). `shown` hears of one rectangle for
// each run of neighbouring changed rows.
int present_changes(BITMAP* frame, BITMAP* previous, BITMAP* target, int scale, int x, int y,
                    ShownArea shown = nullptr);
