#pragma once
// Anti-aliased TrueType text drawn in several passes (an outline drawn at
// one-pixel offsets, then the face) worked out once and kept: for every
// pixel the passes touch, either the colour they leave whatever was under
// it, or the blends they make over it in order. Drawing a kept text again
// then visits only those pixels, once each, and leaves exactly the pixels
// the passes drawn one by one with ttf_textout_*_aa would leave, including
// the translucent blender they leave set. The HUD counters and banners
// change their text now and then, not every frame.
#include <allegro.h>

#include <string>

struct TtfFont;

// One pass: the text at (x + dx, y + dy) in `colour` (an Allegro colour).
struct StampPass {
    int dx = 0, dy = 0;
    int colour = 0;
};
constexpr int STAMP_MAX_PASSES = 8;

// How many texts are kept; the one drawn least recently makes room.
constexpr int STAMPS_KEPT = 64;

// Draws `text` in the font at its current size with the passes in order,
// each aligned on x (0 left edge, 1 centre, 2 right edge) with y the top of
// the line. False, with nothing drawn, where a kept text cannot stand in
// for the passes (not a 16-bit memory bitmap, a text background colour set,
// more than STAMP_MAX_PASSES passes, or the text reaching the clip
// rectangle's edge): the caller draws the passes itself.
bool draw_text_stamp(BITMAP* target, TtfFont* typeface, int x, int y, int align, const StampPass* passes,
                     int pass_count, const std::string& text);

// Forgets every kept text (they are worked out again when next drawn).
void forget_text_stamps();
// How many texts have been worked out since the program started: a text
// drawn again unchanged leaves it as it was.
long text_stamps_made();
