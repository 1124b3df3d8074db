#pragma once
// Translucent drawing on packed pixels, for 15, 16 and 32-bit bitmaps.
// Both clip to the bitmap's full size (not its clip rectangle) and silently
// draw nothing for other depths.
#include <allegro.h>

#include <cstdint>
#include <vector>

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

// Draws all of src (its left `width` columns when width >= 0) at (x, y) of
// dst, clipped to dst's clip rectangle, and leaves out source pixels of the
// mask colour: exactly what draw_sprite and masked_blit give, for two 16-bit
// memory bitmaps. For any other pair it draws nothing and returns false, so
// the caller uses Allegro's own.
bool sprite_copy16(BITMAP* src, BITMAP* dst, int x, int y, int width = -1);

// What set_multiply_blender(255, 255, 255, alpha) and draw_trans_sprite
// give, pixel for pixel, for two 16-bit memory bitmaps and alpha 127 to 134
// (half strength: each pixel the mean of the destination and the product of
// both). For anything else it draws nothing and returns false.
bool multiply_sprite16(BITMAP* src, BITMAP* dst, int x, int y, int alpha);

// Where a 16-bit picture is not the mask colour, row by row: the runs of
// pixels a masked copy writes. A copy by runs moves each run whole and never
// looks at the see-through stretches between them.
struct OpaqueRuns {
    const BITMAP* source = nullptr;  // the picture they were found in
    int w = 0, h = 0;
    std::vector<uint32_t> row_first;  // row y's runs are [row_first[y], row_first[y + 1])
    std::vector<int32_t> starts, lengths;
};

// The runs of a 16-bit memory bitmap; none (no source) for anything else.
OpaqueRuns find_opaque_runs(BITMAP* image);

// What sprite_copy16(src, dst, x, y) gives, by the runs found in src (the
// picture unchanged since). False, with nothing drawn, when the runs are
// not src's or the pair is not two 16-bit memory bitmaps.
bool runs_copy16(BITMAP* src, const OpaqueRuns& runs, BITMAP* dst, int x, int y);
