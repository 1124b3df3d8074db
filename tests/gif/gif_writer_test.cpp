// The GIF writer, checked by reading its files back pixel for pixel: the
// data tools make all of the game's art through save_bitmap.
#include "support/gif_writer.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "support/gif_reader.h"
#include "tests/common/test_support.h"

namespace {

// Lets unique_ptr release Allegro bitmaps with destroy_bitmap, so an ASSERT that returns early
// does not leak them.
struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;
// The same for decoded GifFile records, which are released with free_gif.
struct GifDeleter {
    void operator()(GifFile* g) const { free_gif(g); }
};
using GifPtr = std::unique_ptr<GifFile, GifDeleter>;

// The value a loaded pixel must hold wherever the source colour was full magenta (63,0,63 in a
// 6-bit palette, 255,0,255 in hi-colour); it is Allegro's 16-bit mask colour.
constexpr int kMask16 = 0xF81F;

class GifWriter : public testing::Test {
  protected:
    // Each test starts Allegro without a screen and installs the GIF format, which the save_bitmap
    // and load_bitmap calls on .gif paths below rely on. It also gets a fresh directory for its
    // output files.
    void SetUp() override {
        start_headless_allegro();
        install_gif_format();
        dir = make_temp_dir("gif_writer");
    }
    std::string dir;
};

// Fills an 8-bit bitmap with runs, gradients and noise so that the encoder
// meets short and long strings and table restarts.
void fill_mixed(BITMAP* bmp, int colours, unsigned seed) {
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            // One linear congruential step per pixel, whichever pattern is chosen, so the noise
            // depends only on the seed and the pixel's position in scan order.
            seed = seed * 1664525u + 1013904223u;
            int v;
            // Bands 7 rows tall and 13 columns wide pick the pattern diagonally: (0,0) gets noise,
            // (13,0) vertical stripes 5 pixels wide, (26,0) a value that is constant along each
            // row, and (39,0) noise again.
            switch ((y / 7 + x / 13) % 3) {
                case 0:
                    // Uses the upper bits of the state, since the low bits of such a generator
                    // repeat with short periods.
                    v = (seed >> 20) % colours;
                    break;
                case 1:
                    v = (x / 5) % colours;
                    break;
                default:
                    v = (y * 3) % colours;
                    break;
            }
            bmp->line[y][x] = static_cast<uint8_t>(v);
        }
}

TEST_F(GifWriter, EightBitRoundTripKeepsEveryPixelAndThePalette) {
    struct Size {
        int w, h;
    };
    // Covers one-pixel and one-row pictures, a width just under 256, and a 1024 x 700 noisy
    // picture large enough to fill the encoder's code table many times.
    for (Size s : {Size{1, 1}, Size{2, 1}, Size{1, 3}, Size{17, 5}, Size{255, 2}, Size{320, 240}, Size{1024, 700}}) {
        SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
        PALETTE pal;
        // Every component is masked to 6 bits, as Allegro palettes are, and the entries vary so
        // that a shifted or reordered palette would show.
        for (int i = 0; i < 256; i++)
            pal[i] = RGB{static_cast<unsigned char>((i * 7) & 63), static_cast<unsigned char>((i * 13 + 5) & 63),
                         static_cast<unsigned char>((63 - i) & 63), 0};
        pal[5] = RGB{63, 0, 63, 0};    // magenta: transparent
        pal[200] = RGB{63, 0, 63, 0};  // a second magenta entry is transparent too
        BitmapPtr src(create_bitmap_ex(8, s.w, s.h));
        fill_mixed(src.get(), 256, static_cast<unsigned>(s.w * 31 + s.h));
        // Forces at least one transparent pixel, even in the 1x1 picture.
        src->line[0][0] = 5;
        const std::string path = dir + "/round.gif";
        ASSERT_EQ(save_bitmap(path.c_str(), src.get(), pal), 0);

        PALETTE back;
        BitmapPtr loaded(load_bitmap(path.c_str(), back));
        ASSERT_NE(loaded, nullptr);
        ASSERT_EQ(loaded->w, s.w);
        ASSERT_EQ(loaded->h, s.h);
        // The whole 256-entry palette must come back, unused entries included.
        for (int i = 0; i < 256; i++) {
            ASSERT_EQ(back[i].r, pal[i].r) << i;
            ASSERT_EQ(back[i].g, pal[i].g) << i;
            ASSERT_EQ(back[i].b, pal[i].b) << i;
        }
        for (int y = 0; y < s.h; y++)
            for (int x = 0; x < s.w; x++) {
                // The expected value is worked out from the colour, not the index. Both magenta
                // entries, 5 and 200, become the mask colour; any other entry has its 6-bit
                // components scaled to 8 bits by _rgb_scale_6 and is packed as a 16-bit pixel.
                const RGB& c = pal[src->line[y][x]];
                const bool magenta = c.r == 63 && c.g == 0 && c.b == 63;
                const int want = magenta ? kMask16 : makecol16(_rgb_scale_6[c.r], _rgb_scale_6[c.g], _rgb_scale_6[c.b]);
                ASSERT_EQ(getpixel(loaded.get(), x, y), want) << x << "," << y;
            }
    }
}

TEST_F(GifWriter, WithoutPaletteTheCurrentPaletteIsUsed) {
    PALETTE pal;
    for (int i = 0; i < 256; i++) pal[i] = RGB{static_cast<unsigned char>(i & 63), 10, 20, 0};
    // encode_gif_bitmap is given no palette below, so the colours read back can only come from the
    // palette set here.
    set_palette(pal);
    BitmapPtr src(create_bitmap_ex(8, 3, 3));
    fill_mixed(src.get(), 64, 3);
    std::vector<uint8_t> bytes;
    ASSERT_EQ(encode_gif_bitmap(src.get(), nullptr, bytes), 0);
    PALETTE back;
    BitmapPtr loaded(load_gif_bitmap_memory(bytes.data(), bytes.size(), back));
    ASSERT_NE(loaded, nullptr);
    // The red of entry i was set to i & 63, which equals i for the 64 entries checked.
    for (int i = 0; i < 64; i++) EXPECT_EQ(back[i].r, i);
    // Restores the global palette so that later tests do not inherit this one.
    set_palette(default_palette);
}

TEST_F(GifWriter, HiColourBitmapsRoundTripWithMagentaTransparent) {
    for (int depth : {15, 16, 24, 32}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        BitmapPtr src(create_bitmap_ex(depth, 37, 11));
        for (int y = 0; y < src->h; y++)
            for (int x = 0; x < src->w; x++) {
                // Pixels where x + 3y is a multiple of 9 are magenta, for example (0,0), (9,0) and
                // (6,1). The rest have red in steps of 30 across, green in steps of 20 down, and
                // blue switching between 0 and 200 every 8 columns.
                const int c = (x + y * 3) % 9 == 0 ? makecol_depth(depth, 255, 0, 255)
                                                   : makecol_depth(depth, (x % 8) * 30, y * 20, ((x / 8) % 2) * 200);
                putpixel(src.get(), x, y, c);
            }
        const std::string path = dir + "/hi.gif";
        ASSERT_EQ(save_bitmap(path.c_str(), src.get(), nullptr), 0);
        BitmapPtr loaded(load_bitmap(path.c_str(), nullptr));
        ASSERT_NE(loaded, nullptr);
        for (int y = 0; y < src->h; y++)
            for (int x = 0; x < src->w; x++) {
                // The expected colour comes from the components the source bitmap actually stores,
                // so precision lost in a 15- or 16-bit source before saving does not count as a
                // difference.
                const int c = getpixel(src.get(), x, y);
                const int r = getr_depth(depth, c), g = getg_depth(depth, c), b = getb_depth(depth, c);
                const int want = (r == 255 && g == 0 && b == 255) ? kMask16 : makecol16(r, g, b);
                ASSERT_EQ(getpixel(loaded.get(), x, y), want) << x << "," << y;
            }
    }
}

TEST_F(GifWriter, MoreThan256ColoursIsRefused) {
    for (int colours : {256, 257}) {
        SCOPED_TRACE(std::to_string(colours) + " colours");
        // Gives each column its own colour, with red x & 255 and green x >> 8. In the 257-wide
        // picture, column 256 is (0,1,7) and differs from column 0 at (0,0,7), giving 257 colours.
        BitmapPtr src(create_bitmap_ex(32, colours, 2));
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < colours; x++) putpixel(src.get(), x, y, makecol32(x & 255, x >> 8, 7));
        const std::string path = dir + "/many_" + std::to_string(colours) + ".gif";
        const int result = save_bitmap(path.c_str(), src.get(), nullptr);
        if (colours == 256) {
            EXPECT_EQ(result, 0);
        } else {
            EXPECT_NE(result, 0);
            // A refused save must leave no bytes at the path.
            EXPECT_TRUE(read_file_bytes(path).empty());
        }
    }
}

TEST_F(GifWriter, UnwritablePathFails) {
    BitmapPtr src(create_bitmap_ex(8, 2, 2));
    clear_bitmap(src.get());
    // A missing folder makes the save return exactly -1.
    EXPECT_EQ(save_bitmap((dir + "/no/such/folder/x.gif").c_str(), src.get(), default_palette), -1);
}

// Whole GifFile records: several frames with local tables, interlace,
// offsets and control state, written and read back unchanged.
TEST_F(GifWriter, AnimationsRoundTripThroughTheGifFileWriter) {
    GifFile gif;
    gif.width = 40;
    gif.height = 30;
    gif.loop = 5;
    gif.background = 2;
    gif.palette.count = 16;
    for (int i = 0; i < 16; i++) gif.palette.entries[i] = GifColour{uint8_t(i * 16), uint8_t(i), uint8_t(255 - i), 0};
    GifFrame frames[3];
    // Three frames: one full-size, one small and one single pixel. Frame i gets disposal i + 1,
    // delay 10 i and offset (3 i, 2 i), and frame 2 has no transparent colour (-1).
    const int sizes[3][2] = {{40, 30}, {9, 17}, {1, 1}};
    for (int i = 0; i < 3; i++) {
        frames[i].picture = create_bitmap_ex(8, sizes[i][0], sizes[i][1]);
        // Frame 1 uses only 4 colours so that its 4-entry local palette covers every index in it.
        fill_mixed(frames[i].picture, i == 1 ? 4 : 16, 77u + i);
        frames[i].disposal = i + 1;
        frames[i].delay = 10 * i;
        frames[i].transparent = i == 2 ? -1 : i;
        frames[i].image_left = i * 3;
        frames[i].image_top = i * 2;
        frames[i].interlaced = i == 1;
    }
    // Only frame 1 gets a local palette; the other frames keep their defaults and are compared
    // against those below.
    frames[1].palette.count = 4;
    for (int i = 0; i < 4; i++) frames[1].palette.entries[i] = GifColour{uint8_t(i), uint8_t(i * 50), 9, 0};
    gif.frames = frames;
    gif.frame_count = 3;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(write_gif_memory(&gif, bytes), 0);
    // Detaches the stack array from gif once it is written; the bitmaps are destroyed one by one
    // at the end of the check loop.
    gif.frames = nullptr;
    gif.frame_count = 0;

    GifPtr back(read_gif_memory(bytes.data(), bytes.size()));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->width, 40);
    EXPECT_EQ(back->height, 30);
    EXPECT_EQ(back->loop, 5);
    EXPECT_EQ(back->background, 2);
    EXPECT_EQ(back->palette.count, 16);
    ASSERT_EQ(back->frame_count, 3);
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE("frame " + std::to_string(i));
        const GifFrame& f = back->frames[i];
        EXPECT_EQ(f.disposal, frames[i].disposal);
        EXPECT_EQ(f.delay, frames[i].delay);
        EXPECT_EQ(f.transparent, frames[i].transparent);
        EXPECT_EQ(f.image_left, frames[i].image_left);
        EXPECT_EQ(f.image_top, frames[i].image_top);
        EXPECT_EQ(f.interlaced, frames[i].interlaced);
        EXPECT_EQ(f.palette.count, frames[i].palette.count);
        ASSERT_EQ(f.picture->w, frames[i].picture->w);
        ASSERT_EQ(f.picture->h, frames[i].picture->h);
        // Indices are compared raw, with no palette lookup, so a wrong local palette or a wrong
        // interlaced row order would show up here.
        for (int y = 0; y < f.picture->h; y++)
            for (int x = 0; x < f.picture->w; x++)
                ASSERT_EQ(f.picture->line[y][x], frames[i].picture->line[y][x]) << x << "," << y;
        destroy_bitmap(frames[i].picture);
    }
}

// Long runs of one colour and long noise both exercise the encoder's table
// handling (strings that repeat the code being defined, restarts).
TEST_F(GifWriter, EncoderStreamsDecodeToTheirInput) {
    // code_size sets the palette to 1 << code_size entries, which is 4 or 256 colours in these
    // cases.
    struct Case {
        const char* name;
        std::vector<uint8_t> indices;
        int code_size;
        int width;  // of the picture the indices fill
    };
    std::vector<Case> cases;
    // The longest single run: 200000 copies of index 3, filling a 500 x 400 picture.
    cases.push_back({"one colour, long", std::vector<uint8_t>(200000, 3), 2, 500});
    std::vector<uint8_t> noise(100000);
    unsigned s = 9;
    // Takes the top byte of each generator step, so all 256 indices appear with little repetition
    // to compress.
    for (auto& v : noise) v = static_cast<uint8_t>((s = s * 1103515245u + 12345u) >> 24);
    cases.push_back({"noise", noise, 8, 500});
    std::vector<uint8_t> two(50001);
    // The index switches between 0 and 1 on a pattern built from steps of 3 and 101, in a picture
    // only 3 wide: 50001 / 3 gives exactly 16667 rows.
    for (size_t i = 0; i < two.size(); i++) two[i] = static_cast<uint8_t>((i / 3 + i / 101) & 1);
    cases.push_back({"two colours", two, 2, 3});
    // One pixel is the smallest stream the encoder can write.
    cases.push_back({"single pixel", {1}, 2, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifFile gif;
        gif.width = c.width;
        // The height counts whole rows. Every case divides exactly (400, 200, 16667 and 1 rows),
        // so no index is dropped.
        gif.height = static_cast<int>(c.indices.size()) / c.width;
        gif.loop = -1;
        gif.palette.count = 1 << c.code_size;
        GifFrame frame;
        frame.picture = create_bitmap_ex(8, gif.width, gif.height);
        for (int y = 0; y < gif.height; y++)
            std::copy_n(c.indices.begin() + static_cast<long>(y) * gif.width, gif.width, frame.picture->line[y]);
        gif.frames = &frame;
        gif.frame_count = 1;
        std::vector<uint8_t> bytes;
        ASSERT_EQ(write_gif_memory(&gif, bytes), 0);
        gif.frames = nullptr;
        gif.frame_count = 0;
        // The source bitmap is freed before decoding; the comparison below uses c.indices instead.
        destroy_bitmap(frame.picture);
        GifPtr back(read_gif_memory(bytes.data(), bytes.size()));
        ASSERT_NE(back, nullptr);
        ASSERT_EQ(back->frame_count, 1);
        BITMAP* pic = back->frames[0].picture;
        // Index i maps back to row i / width and column i % width.
        for (size_t i = 0; i < c.indices.size(); i++) ASSERT_EQ(pic->line[i / c.width][i % c.width], c.indices[i]) << i;
    }
}

}  // namespace
