// The fast masked copy the backgrounds are drawn with gives exactly the
// pixels of Allegro's masked_blit, at every position and clipping.
#include <allegro.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "map/map_draw.h"

namespace {

// A 16-bit picture of random colours with runs and single pixels of the mask
// colour, and odd sizes so the eight-at-a-time part always leaves a tail.
BITMAP* random_picture(int w, int h, std::mt19937& rng) {
    BITMAP* b = create_bitmap_ex(16, w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int c = static_cast<int>(rng() & 0xFFFF);
            if (rng() % 3 == 0 || (x / 5 + y) % 7 == 0) c = MASK_COLOR_16;
            reinterpret_cast<uint16_t*>(b->line[y])[x] = static_cast<uint16_t>(c);
        }
    return b;
}

TEST(MaskedCopy, SamePixelsAsMaskedBlitEverywhere) {
    std::mt19937 rng(7);
    struct Case {
        const char* what;
        int w, h, x, y;
        int cl, ct, cr, cb;  // the target's clipping rectangle (cr, cb exclusive)
    };
    const Case cases[] = {
        {"inside", 37, 21, 10, 12, 0, 0, 320, 240},
        {"off the left and top", 301, 181, -150, -97, 0, 0, 320, 240},
        {"off the right and bottom", 333, 250, 100, 60, 0, 0, 320, 240},
        {"wider than the screen", 641, 241, -321, -1, 0, 0, 320, 240},
        {"one pixel wide", 1, 9, 319, 235, 0, 0, 320, 240},
        {"a clipping rectangle", 129, 77, 3, 5, 17, 11, 203, 67},
        {"wholly outside", 40, 40, 320, 10, 0, 0, 320, 240},
        {"wholly above", 40, 40, 10, -40, 0, 0, 320, 240},
    };
    for (const Case& c : cases) {
        BITMAP* image = random_picture(c.w, c.h, rng);
        BITMAP* ours = create_bitmap_ex(16, 320, 240);
        BITMAP* theirs = create_bitmap_ex(16, 320, 240);
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x) {
                uint16_t v = static_cast<uint16_t>(rng() & 0xFFFF);
                reinterpret_cast<uint16_t*>(ours->line[y])[x] = v;
                reinterpret_cast<uint16_t*>(theirs->line[y])[x] = v;
            }
        set_clip_rect(ours, c.cl, c.ct, c.cr - 1, c.cb - 1);
        set_clip_rect(theirs, c.cl, c.ct, c.cr - 1, c.cb - 1);
        masked_copy(image, ours, c.x, c.y);
        masked_blit(image, theirs, 0, 0, c.x, c.y, image->w, image->h);
        int wrong = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 320; ++x)
                wrong +=
                    reinterpret_cast<uint16_t*>(ours->line[y])[x] != reinterpret_cast<uint16_t*>(theirs->line[y])[x];
        EXPECT_EQ(wrong, 0) << c.what;
        destroy_bitmap(image);
        destroy_bitmap(ours);
        destroy_bitmap(theirs);
    }
}

}  // namespace
