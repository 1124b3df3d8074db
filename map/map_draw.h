#pragma once
// Drawing the three tile layers of the map in play onto draw_buffer, with the
// switch pictures (layer 2) and the destructible blocks (layer 3), and the
// fast masked copy the parallax backgrounds are drawn with.
#include <allegro.h>

// Layer 1 and 2 go under the actors, layer 3 over them; other values are
// taken as the nearest of 1 to 3.
void draw_layer(int layer);

// Copies all of `image` to (x, y) on `target`, leaving the mask colour's
// pixels alone and keeping to the target's clipping rectangle: the same
// pixels as masked_blit, eight at a time for 16-bit memory bitmaps (the
// backgrounds cover the screen up to three times a frame).
void masked_copy(BITMAP* image, BITMAP* target, int x, int y);
