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

// draw_sprite's pixels for a tile (or any sprite): through our own masked
// copy for 16-bit memory bitmaps, Allegro's draw_sprite for any other.
void draw_tile(BITMAP* image, BITMAP* target, int x, int y);

// The frame's own drawing, on by default: tiles, icons and HUD panels
// through our own copies and shade, and nothing drawn under the solid rows
// of a later background. Off, the frame is drawn as before: through
// Allegro's sprite drawing and blender, every background and the map's
// colour in full (the tests and benchmarks that compare the two).
extern bool own_frame_drawing;
