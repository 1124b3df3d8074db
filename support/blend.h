#pragma once
// Translucent drawing on packed pixels, for 15, 16 and 32-bit bitmaps.
// Both clip to the bitmap's full size (not its clip rectangle) and silently
// draw nothing for other depths.
#include <allegro.h>

// Draws all of src at (x, y) of dst at strength factor (0 to 256); source
// pixels of the mask colour are left out. src and dst must share a depth.
void blend_sprite(BITMAP* src, BITMAP* dst, int x, int y, int factor);

// Mixes colour into the rectangle at strength factor (0 to 255).
void blend_rect(BITMAP* bmp, int x, int y, int width, int height, int colour, int factor);

// The vector inner loops (on by default where the processor has them); off,
// every pixel goes through the one-pixel path. Both give identical results.
extern bool blend_use_vectors;
// The wider AVX2 loops, used when the processor has them and vectors are
// on; off, the SSE2 loops do the work. Identical results again.
extern bool blend_use_avx2;
