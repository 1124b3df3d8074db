// Blending: every pixel written by the packed/vector loops must equal the
// per-component formula, computed here one pixel at a time.
#include "support/blend.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "tests/common/test_support.h"

namespace {

// Lets std::unique_ptr free an Allegro bitmap with destroy_bitmap, so bitmaps are released even
// when an ASSERT returns from a test early.
struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;

// floor(a / b) for b > 0, rounding toward minus infinity.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// A packed pixel layout for the reference formulas: each component's shift and bit width, in red,
// green, blue order, plus the layout's mask colour, which ref_sprite treats as a hole.
struct Format {
    int depth;
    int shifts[3];  // red, green, blue
    int bits[3];
    int mask;
};
// 5-6-5 layout: red in bits 11 to 15, green in 5 to 10, blue in 0 to 4; 0xF81F is full red and
// blue with no green.
const Format kFormat16 = {16, {11, 5, 0}, {5, 6, 5}, 0xF81F};
// 5-5-5 layout in the low 15 bits; 0x7C1F is likewise full red and blue.
const Format kFormat15 = {15, {10, 5, 0}, {5, 5, 5}, 0x7C1F};
const Format kFormat32 = {32, {16, 8, 0}, {8, 8, 8}, 0xFF00FF};

// Shifts the pixel down and masks to the component's width; for kFormat16 and 0xF81F, k = 0 gives
// 31 and k = 1 gives 0.
int component(const Format& fm, int pixel, int k) { return (pixel >> fm.shifts[k]) & ((1 << fm.bits[k]) - 1); }

// The one-pixel definitions.
int ref_sprite(const Format& fm, int s, int d, int factor) {
    // Mask pixels leave the destination untouched at every factor, including factors that would
    // otherwise copy the source.
    if (s == fm.mask) return d;
    if (fm.depth == 32) {
        // At 32 bits the factor counts 256ths: 255 or more copies the source, 0 or less keeps the
        // destination.
        if (factor >= 255) return s;
        if (factor <= 0) return d;
        // Near half strength the result is a per-byte average: halving both bytes drops their low
        // bits, and s & d & 1 adds back 1 when both were odd, e.g. bytes 3 and 1 give 1 + 0 + 1 =
        // 2.
        if (factor == 127 || factor == 128) return ((s >> 1) & 0x7F7F7F) + ((d >> 1) & 0x7F7F7F) + (s & d & 0x010101);
    } else {
        // At 15 and 16 bits the factor becomes 32nds by (factor + 7) / 8, so 249 already reaches
        // 32 and copies the source.
        if (factor >= 249) return s;
        // Every factor of 0 or below gives 0 or less here, since integer division truncates toward
        // zero: -1 gives 6 / 8 = 0 and -8 gives -1 / 8 = 0.
        if ((factor + 7) / 8 <= 0) return d;
    }
    const int f = fm.depth == 32 ? factor : (factor + 7) / 8;
    const int scale = fm.depth == 32 ? 256 : 32;
    int out = 0;
    for (int k = 0; k < 3; k++) {
        const int cs = component(fm, s, k), cd = component(fm, d, k);
        // Moves each destination component toward the source by f/scale of their difference,
        // rounding down: 16-bit red going from 31 toward 0 at f = 1 gives 31 + floor(-31 / 32) =
        // 30, where truncation would leave 31.
        out |= (cd + floor_div((cs - cd) * f, scale)) << fm.shifts[k];
    }
    return out;
}

// Fills with a colour: colour and destination terms are truncated separately and then added, and
// the mask colour gets no special treatment.
int ref_rect(const Format& fm, int d, int colour, int factor) {
    if (fm.depth == 32) {
        if (factor >= 255) return colour;
        if (factor <= 0) return d;
        // Factor 127 gives a = 128, so a colour component of 255 over 0 gives 255 * 128 / 256 =
        // 127.
        const int a = factor + 1;
        int out = 0;
        for (int k = 0; k < 3; k++)
            out |= (component(fm, colour, k) * a / 256 + component(fm, d, k) * (256 - a) / 256) << fm.shifts[k];
        return out;
    }
    // Same 32nds as ref_sprite: factor 9 gives f = 2, so white over black gives red 62 / 32 = 1,
    // green 126 / 32 = 3, blue 1.
    const int f = (factor + 7) / 8;
    if (f >= 32) return colour;
    if (f <= 0) return d;
    int out = 0;
    for (int k = 0; k < 3; k++)
        out |= (component(fm, colour, k) * f / 32 + component(fm, d, k) * (32 - f) / 32) << fm.shifts[k];
    return out;
}

// Keeps only the bits a pixel of the depth holds: 24 at 32 bits, 16 at 16, 15 at 15.
int random_pixel(const Format& fm, std::mt19937& rng) {
    return static_cast<int>(rng() & (fm.depth == 32 ? 0xFFFFFFu : fm.depth == 16 ? 0xFFFFu : 0x7FFFu));
}

// The loops that can do the work: widest available, SSE2, one pixel.
struct Mode {
    const char* name;
    bool vectors, avx2;
};
// The one-pixel mode turns both flags off; the narrow mode keeps vectors but turns AVX2 off.
const Mode kModes[] = {{"widest vectors", true, true}, {"narrow vectors", true, false}, {"one pixel", false, false}};
// Sets the shared globals the blend routines read; they stay set until the next call or TearDown.
void use(const Mode& m) {
    blend_use_vectors = m.vectors;
    blend_use_avx2 = m.avx2;
}

class Blend : public testing::Test {
  protected:
    void SetUp() override { start_headless_allegro(); }
    // Restores both flags so a test stopped by a failed ASSERT does not leave later tests on a
    // narrower loop.
    void TearDown() override {
        blend_use_vectors = true;
        blend_use_avx2 = true;
    }
};

// Every pair of component values meets at every factor: a 64 x 64 (or
// 256 x 256) grid where the source varies along x and the destination
// along y covers all (source, destination) pairs of each component. Run
// with the vector loops and with the one-pixel path.
TEST_F(Blend, SpriteMatchesTheFormulaForEveryComponentPairAndFactor) {
    for (const Format* fm : {&kFormat16, &kFormat15, &kFormat32}) {
        // n is 64 for 15 and 16 bits (six bits, the widest component) and 256 for 32 bits.
        const int n = 1 << (fm->depth == 32 ? 8 : 6);
        // Places one value v in every component, shifted down to that component's width: at 16
        // bits v = 63 gives red 31, green 63, blue 31, so each 5-bit value appears twice among the
        // 64.
        auto spread = [&](int v) {
            int p = 0;
            for (int k = 0; k < 3; k++) p |= (v >> (fm->depth == 32 ? 0 : (6 - fm->bits[k]))) << fm->shifts[k];
            return p;
        };
        BitmapPtr src(create_bitmap_ex(fm->depth, n, 1));
        BitmapPtr base(create_bitmap_ex(fm->depth, n, n));
        BitmapPtr dst(create_bitmap_ex(fm->depth, n, n));
        // XOR with 0x15 permutes 0 to n-1, so every source value still appears exactly once, just
        // not in ascending order.
        for (int x = 0; x < n; x++) putpixel(src.get(), x, 0, spread(x ^ 0x15));
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) putpixel(base.get(), x, y, spread(y));
        // The factor loop runs from -1 up to this value, past both ends of the valid range.
        const int factors = fm->depth == 32 ? 256 : 257;
        for (Mode mode : kModes) {
            use(mode);
            for (int factor = -1; factor <= factors; factor++) {
                SCOPED_TRACE("depth " + std::to_string(fm->depth) + " factor " + std::to_string(factor) + " " +
                             mode.name);
                blit(base.get(), dst.get(), 0, 0, 0, 0, n, n);
                // The one-row source is drawn on every row, so row y blends every source value
                // over destination value y.
                for (int y = 0; y < n; y++) blend_sprite(src.get(), dst.get(), 0, y, factor);
                for (int y = 0; y < n; y++)
                    for (int x = 0; x < n; x++) {
                        // The reference reads the untouched base, the destination as it was before
                        // blending.
                        const int want = ref_sprite(*fm, getpixel(src.get(), x, 0), getpixel(base.get(), x, y), factor);
                        ASSERT_EQ(getpixel(dst.get(), x, y), want) << x << "," << y;
                    }
            }
        }
    }
}

TEST_F(Blend, RectMatchesTheFormulaForEveryComponentAndFactor) {
    for (const Format* fm : {&kFormat16, &kFormat15, &kFormat32}) {
        std::mt19937 rng(fm->depth);
        const int n = 1 << (fm->depth == 32 ? 8 : 6);
        BitmapPtr base(create_bitmap_ex(fm->depth, n, 3));
        BitmapPtr dst(create_bitmap_ex(fm->depth, n, 3));
        // Row 0 ramps every component value as in the sprite test; rows 1 and 2 are random, from a
        // generator seeded by depth.
        for (int x = 0; x < n; x++) {
            int p = 0;
            for (int k = 0; k < 3; k++) p |= ((x >> (fm->depth == 32 ? 0 : 6 - fm->bits[k])) << fm->shifts[k]);
            putpixel(base.get(), x, 0, p);
            putpixel(base.get(), x, 1, random_pixel(*fm, rng));
            putpixel(base.get(), x, 2, random_pixel(*fm, rng));
        }
        for (Mode mode : kModes) {
            use(mode);
            SCOPED_TRACE(mode.name);
            for (int trial = 0; trial < 24; trial++) {
                // Trial 0 fills black; trial 1 ORs the mask bits into the colour, so the fill must
                // treat the mask colour like any other; the rest are random.
                const int colour = trial == 0   ? 0
                                   : trial == 1 ? random_pixel(*fm, rng) | (fm->mask)
                                                : random_pixel(*fm, rng);
                // From -8 to 260, crossing the clamps at both ends at every depth.
                for (int factor = -8; factor <= 260; factor++) {
                    SCOPED_TRACE("depth " + std::to_string(fm->depth) + " factor " + std::to_string(factor) +
                                 " colour " + std::to_string(colour));
                    blit(base.get(), dst.get(), 0, 0, 0, 0, n, 3);
                    blend_rect(dst.get(), 0, 0, n, 3, colour, factor);
                    for (int y = 0; y < 3; y++)
                        for (int x = 0; x < n; x++)
                            ASSERT_EQ(getpixel(dst.get(), x, y),
                                      ref_rect(*fm, getpixel(base.get(), x, y), colour, factor))
                                << x << "," << y;
                }
            }
        }
    }
}

// At factor 128, f = 135 / 8 = 16, so black over white keeps 31 * 16 / 32 = 15 of red, 31 of green
// and 15 of blue, which packs to 0x7BEF.
TEST_F(Blend, KnownValues16) {
    struct Case {
        const char* name;
        int dest, colour, factor, want;
    };
    const Case cases[] = {
        {"white under black at half", 0xFFFF, 0x0000, 128, 0x7BEF},
        {"factor 0 draws nothing", 0x1234, 0xFFFF, 0, 0x1234},
        {"factor 1 is 1/32 of the colour", 0x0000, 0xFFFF, 1, (31 / 32) << 11 | (63 / 32) << 5 | 0},
        {"factor 8 is 1/32 too", 0x0000, 0xFFFF, 8, 0x0020},
        {"factor 9 is 2/32", 0x0000, 0xFFFF, 9, (62 / 32) << 11 | (126 / 32) << 5 | (62 / 32)},
        {"factor 255 fills", 0x1234, 0xABCD, 255, 0xABCD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BitmapPtr bmp(create_bitmap_ex(16, 3, 1));
        clear_to_color(bmp.get(), c.dest);
        blend_rect(bmp.get(), 0, 0, 3, 1, c.colour, c.factor);
        for (int x = 0; x < 3; x++) EXPECT_EQ(getpixel(bmp.get(), x, 0), c.want);
    }
}

// Factor 64 gives (64 + 7) / 8 = 8 thirty-seconds, a quarter: white over black gives red and blue
// 7 and green 15.
TEST_F(Blend, SpriteAtQuarterStrengthSkipsMagenta) {
    BitmapPtr src(create_bitmap_ex(16, 4, 1));
    BitmapPtr dst(create_bitmap_ex(16, 4, 1));
    clear_to_color(dst.get(), 0x0000);
    putpixel(src.get(), 0, 0, 0xFFFF);
    // 0xF81F is kFormat16's mask, so this pixel and the last must stay black.
    putpixel(src.get(), 1, 0, 0xF81F);
    putpixel(src.get(), 2, 0, 0xF800);  // full first component, whichever order the screen uses
    putpixel(src.get(), 3, 0, 0xF81F);
    blend_sprite(src.get(), dst.get(), 0, 0, 64);
    EXPECT_EQ(getpixel(dst.get(), 0, 0), (31 * 8 / 32) << 11 | (63 * 8 / 32) << 5 | (31 * 8 / 32));
    EXPECT_EQ(getpixel(dst.get(), 1, 0), 0);
    EXPECT_EQ(getpixel(dst.get(), 2, 0), (31 * 8 / 32) << 11);
    EXPECT_EQ(getpixel(dst.get(), 3, 0), 0);
}

TEST_F(Blend, MismatchedOrUnsupportedDepthsDrawNothing) {
    struct Case {
        int src_depth, dst_depth;
    };
    for (Case c : {Case{16, 32}, Case{32, 16}, Case{15, 16}, Case{8, 8}, Case{24, 24}}) {
        SCOPED_TRACE(std::to_string(c.src_depth) + " on " + std::to_string(c.dst_depth));
        BitmapPtr src(create_bitmap_ex(c.src_depth, 4, 4));
        BitmapPtr dst(create_bitmap_ex(c.dst_depth, 4, 4));
        clear_to_color(src.get(), makecol_depth(c.src_depth, 200, 100, 50));
        clear_to_color(dst.get(), makecol_depth(c.dst_depth, 1, 2, 3));
        // clear_to_color made every pixel equal, so one read serves as the expected value for all.
        const int before = getpixel(dst.get(), 1, 1);
        blend_sprite(src.get(), dst.get(), 0, 0, 128);
        blend_sprite(src.get(), dst.get(), 0, 0, 256);
        // blend_rect takes a single bitmap, so it is tried only on the depths that are unsupported
        // on their own.
        if (c.dst_depth == 8 || c.dst_depth == 24) blend_rect(dst.get(), 0, 0, 4, 4, 0, 128);
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 4; x++) ASSERT_EQ(getpixel(dst.get(), x, y), before);
    }
}

// Random placements, sizes and factors, the destination's clip rectangle
// set (and ignored), against a per-pixel model of the clipped result.
TEST_F(Blend, ClippingUsesTheWholeBitmap) {
    std::mt19937 rng(99);
    for (const Format* fm : {&kFormat16, &kFormat15, &kFormat32}) {
        const int W = 37, H = 23;
        BitmapPtr base(create_bitmap_ex(fm->depth, W, H));
        BitmapPtr dst(create_bitmap_ex(fm->depth, W, H));
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) putpixel(base.get(), x, y, random_pixel(*fm, rng));
        for (int trial = 0; trial < 300; trial++) {
            // Sources up to 50 by 30 placed from -45 to 44 and -30 to 29 on a 37 by 23 bitmap, so
            // pieces fall off every side or miss it entirely.
            const int sw = 1 + static_cast<int>(rng() % 50), sh = 1 + static_cast<int>(rng() % 30);
            const int x = static_cast<int>(rng() % 90) - 45, y = static_cast<int>(rng() % 60) - 30;
            // Factors 0 to 257 reach past the top clamp at every depth.
            const int factor = static_cast<int>(rng() % 258);
            SCOPED_TRACE("depth " + std::to_string(fm->depth) + " trial " + std::to_string(trial));
            BitmapPtr src(create_bitmap_ex(fm->depth, sw, sh));
            for (int yy = 0; yy < sh; yy++)
                for (int xx = 0; xx < sw; xx++)
                    putpixel(src.get(), xx, yy, rng() % 5 == 0 ? fm->mask : random_pixel(*fm, rng));
            const int colour = random_pixel(*fm, rng);
            for (bool sprite : {true, false}) {
                blit(base.get(), dst.get(), 0, 0, 0, 0, W, H);
                // A small clip rectangle the blend calls must disregard: the model blends every
                // covered pixel, inside the clip or not.
                set_clip_rect(dst.get(), 5, 5, 10, 10);
                if (sprite)
                    blend_sprite(src.get(), dst.get(), x, y, factor);
                else
                    blend_rect(dst.get(), x, y, sw, sh, colour, factor);
                // blit honours the destination's clip rectangle, so without restoring it the next
                // trial's blit from base would reset only the small rectangle.
                set_clip_rect(dst.get(), 0, 0, W - 1, H - 1);
                for (int yy = 0; yy < H; yy++)
                    for (int xx = 0; xx < W; xx++) {
                        const int d = getpixel(base.get(), xx, yy);
                        const bool inside = xx >= x && xx < x + sw && yy >= y && yy < y + sh;
                        int want = d;
                        if (inside)
                            want = sprite ? ref_sprite(*fm, getpixel(src.get(), xx - x, yy - y), d, factor)
                                          : ref_rect(*fm, d, colour, factor);
                        ASSERT_EQ(getpixel(dst.get(), xx, yy), want)
                            << (sprite ? "sprite" : "rect") << " at " << xx << "," << yy << " placed " << x << "," << y
                            << " size " << sw << "x" << sh << " factor " << factor;
                    }
            }
        }
    }
}

// Our own sprite copy (pixel by pixel and by opaque runs) and panel shade
// stand in for Allegro's draw_sprite, masked_blit and multiply blender: on
// every component pair, the mask colour, and random pictures placed half
// outside a clip rectangle, they leave exactly Allegro's pixels, with the
// vector loops and without.
TEST_F(Blend, OwnSpriteCopyAndShadeGiveAllegrosPixels) {
    // The 64 by 64 source fits inside the 80 by 72 destination, so round 0 at the origin lies
    // wholly on it.
    constexpr int W = 80, H = 72;
    BitmapPtr src(create_bitmap_ex(16, 64, 64)), base(create_bitmap_ex(16, W, H));
    BitmapPtr ours(create_bitmap_ex(16, W, H)), theirs(create_bitmap_ex(16, W, H));
    std::mt19937 rng(7);
    auto expect_same = [&](const std::string& what) {
        for (int yy = 0; yy < H; yy++)
            for (int xx = 0; xx < W; xx++)
                ASSERT_EQ(getpixel(ours.get(), xx, yy), getpixel(theirs.get(), xx, yy)) << what << " at " << xx << ","
                                                                                         << yy;
    };
    for (const Mode& m : kModes) {
        use(m);
        for (int round = 0; round < 6; round++) {
            // Round 0 meets every component pair: the source's components run
            // along x, the destination's along y; later rounds are random.
            for (int yy = 0; yy < 64; yy++)
                for (int xx = 0; xx < 64; xx++) {
                    // Round 0: red is x % 32, green x itself, blue (63 - x) % 32, while the
                    // destination's components follow y; later rounds use random pixels, about one
                    // in six the mask colour.
                    const int s = round == 0 ? (xx % 32) << 11 | xx << 5 | (63 - xx) % 32
                                             : (rng() % 6 == 0 ? 0xF81F : static_cast<int>(rng() & 0xFFFF));
                    putpixel(src.get(), xx, yy, s);
                }
            for (int yy = 0; yy < H; yy++)
                for (int xx = 0; xx < W; xx++)
                    putpixel(base.get(), xx, yy,
                             round == 0 ? (yy % 32) << 11 | (yy % 64) << 5 | (yy * 7) % 32
                                        : static_cast<int>(rng() & 0xFFFF));
            // Later rounds place the source from -40 to 59 on each axis, often partly off the
            // bitmap.
            const int x = round == 0 ? 0 : static_cast<int>(rng() % 100) - 40;
            const int y = round == 0 ? 0 : static_cast<int>(rng() % 100) - 40;
            // -1 in the first two rounds asks for the whole width, matched by 64 columns for
            // masked_blit; later rounds draw 0 to 69 columns.
            const int width = round < 2 ? -1 : static_cast<int>(rng() % 70);
            const std::string where = std::string(m.name) + ", round " + std::to_string(round) + " at " +
                                      std::to_string(x) + "," + std::to_string(y);
            // From round 1 on, both bitmaps get the same clip rectangle, 6 to W - 9 across and 4
            // to H - 5 down.
            for (BITMAP* b : {ours.get(), theirs.get()}) {
                blit(base.get(), b, 0, 0, 0, 0, W, H);
                if (round > 0) set_clip_rect(b, 6, 4, W - 9, H - 5);
            }

            // Must accept 16-bit pictures; its false returns for other inputs are checked after
            // the loop.
            ASSERT_TRUE(sprite_copy16(src.get(), ours.get(), x, y));
            draw_sprite(theirs.get(), src.get(), x, y);
            expect_same(where + ": copy against draw_sprite");
            blit(base.get(), ours.get(), 0, 0, 0, 0, W, H);
            blit(base.get(), theirs.get(), 0, 0, 0, 0, W, H);
            ASSERT_TRUE(sprite_copy16(src.get(), ours.get(), x, y, width));
            masked_blit(src.get(), theirs.get(), 0, 0, x, y, width < 0 ? 64 : width, 64);
            expect_same(where + ": copy of " + std::to_string(width) + " columns against masked_blit");
            blit(base.get(), ours.get(), 0, 0, 0, 0, W, H);
            blit(base.get(), theirs.get(), 0, 0, 0, 0, W, H);
            // Runs found in the source itself, the case the routine accepts.
            ASSERT_TRUE(runs_copy16(src.get(), find_opaque_runs(src.get()), ours.get(), x, y));
            draw_sprite(theirs.get(), src.get(), x, y);
            expect_same(where + ": copy by opaque runs against draw_sprite");

            // Strengths the routine takes over; 126 and 255 are declined after the loop.
            for (int alpha : {127, 130, 134}) {
                blit(base.get(), ours.get(), 0, 0, 0, 0, W, H);
                blit(base.get(), theirs.get(), 0, 0, 0, 0, W, H);
                ASSERT_TRUE(multiply_sprite16(src.get(), ours.get(), x, y, alpha));
                // Allegro's reference: the multiply blender with white and this alpha, applied by
                // draw_trans_sprite.
                set_multiply_blender(255, 255, 255, alpha);
                draw_trans_sprite(theirs.get(), src.get(), x, y);
                expect_same(where + ": shade at " + std::to_string(alpha) + " against the multiply blender");
            }
            // Lifts the clip so the next round's blits from base cover the whole bitmap.
            for (BITMAP* b : {ours.get(), theirs.get()}) set_clip_rect(b, 0, 0, W - 1, H - 1);
        }
    }
    // Other strengths and depths are left to Allegro.
    BitmapPtr deep(create_bitmap_ex(32, 8, 8));
    // A false return marks input left to Allegro: strengths outside those tested, or a 32-bit
    // source or destination.
    EXPECT_FALSE(multiply_sprite16(src.get(), ours.get(), 0, 0, 126));
    EXPECT_FALSE(multiply_sprite16(src.get(), ours.get(), 0, 0, 255));
    EXPECT_FALSE(multiply_sprite16(deep.get(), ours.get(), 0, 0, 127));
    EXPECT_FALSE(sprite_copy16(deep.get(), ours.get(), 0, 0));
    EXPECT_FALSE(sprite_copy16(src.get(), deep.get(), 0, 0));
    // Runs found in another picture, or in none, are never used.
    EXPECT_FALSE(runs_copy16(src.get(), find_opaque_runs(base.get()), ours.get(), 0, 0));
    // Runs from a 32-bit picture are declined even when found in that same picture.
    EXPECT_FALSE(runs_copy16(deep.get(), find_opaque_runs(deep.get()), ours.get(), 0, 0));
}

}  // namespace
