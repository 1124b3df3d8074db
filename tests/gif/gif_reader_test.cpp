// The GIF reader: what load_bitmap gives for well-formed files of every
// kind the format allows, and that malformed files fail cleanly.
#include "support/gif_reader.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/gif_writer.h"
#include "tests/common/test_support.h"
#include "tests/gif/gif_builder.h"

namespace {

// Tests the GIF reader through files built byte by byte with GifBuilder: load_gif_bitmap_memory
// turns a file into a 16-bit bitmap of its final composed picture, read_gif_memory and read_gif
// give a GifFile of frame records, and compose_gif_frame draws one frame onto a canvas of any
// depth. BitmapPtr and GifPtr own the results, so each test frees them whatever its asserts do,
// and expect_picture and expect_mask_outside compare pixels with an index picture drawn through a
// colour table. SetUp starts Allegro without a screen and registers the GIF format before every
// test, which load_bitmap and load_datafile rely on.
struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;
struct GifDeleter {
    void operator()(GifFile* g) const { free_gif(g); }
};
using GifPtr = std::unique_ptr<GifFile, GifDeleter>;

// The value an Allegro 16-bit bitmap uses as its mask colour, which transparent and uncovered
// pixels are expected to hold.
constexpr int kMask16 = 0xF81F;

// pal is passed straight through; most tests pass none.
BitmapPtr load(const std::vector<uint8_t>& bytes, RGB* pal = nullptr) {
    return BitmapPtr(load_gif_bitmap_memory(bytes.data(), bytes.size(), pal));
}
GifPtr read(const std::vector<uint8_t>& bytes) { return GifPtr(read_gif_memory(bytes.data(), bytes.size())); }

// The 16-bit pixel a table colour should become, for comparing with getpixel.
int colour16(const Rgb& c) { return makecol16(c.r, c.g, c.b); }

// A picture of w x h indices below n with runs and noise mixed.
std::vector<uint8_t> pattern(int w, int h, int n, int seed = 1) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h);
    // The seed is scrambled, so neighbouring seeds give different streams.
    unsigned s = static_cast<unsigned>(seed) * 2654435761u + 1;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            s = s * 1103515245u + 12345u;
            // Cells where (x / 3 + y) % 5 is 0 take a pseudo-random index and the rest follow slow
            // runs, so the encoder meets both repeats and noise; each value is below n.
            const int v = ((x / 3 + y) % 5 == 0) ? static_cast<int>((s >> 16) % n) : (x / 4 + y / 2) % n;
            p[static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(v);
        }
    return p;
}

// Compares a loaded 16-bit bitmap with indices drawn through colours,
// transparent index (or -1) as the mask colour. Reports the first mismatch.
void expect_picture(BITMAP* bmp, int left, int top, int w, int h, const std::vector<uint8_t>& picture,
                    const std::vector<Rgb>& colours, int transparent) {
    ASSERT_NE(bmp, nullptr);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int idx = picture[static_cast<size_t>(y) * w + x];
            // A transparent index of -1 never matches, so each pixel is then compared with its
            // colour.
            const int want = idx == transparent ? kMask16 : colour16(colours[idx]);
            // An ASSERT inside a void helper returns at the first mismatch instead of reporting
            // every pixel.
            ASSERT_EQ(getpixel(bmp, left + x, top + y), want) << "at " << x << "," << y;
        }
}

void expect_mask_outside(BITMAP* bmp, int left, int top, int w, int h) {
    for (int y = 0; y < bmp->h; y++)
        for (int x = 0; x < bmp->w; x++) {
            // Pixels inside the image rectangle are left to expect_picture.
            if (x >= left && x < left + w && y >= top && y < top + h) continue;
            ASSERT_EQ(getpixel(bmp, x, y), kMask16) << "at " << x << "," << y;
        }
}

class GifReader : public testing::Test {
  protected:
    void SetUp() override {
        start_headless_allegro();
        install_gif_format();
    }
};

TEST_F(GifReader, TransparentIndexBecomesMaskColourAndOtherColoursStay) {
    const auto colours = test_colours(16);
    const auto pic = pattern(13, 9, 16);
    GifBuilder gif;
    // Disposal 0 and transparent index 7; the 16 colours fill a 16-entry table exactly.
    gif.header(13, 9, colours).control(0, 7).image(0, 0, 13, 9, pic).trailer();
    auto bmp = load(gif.bytes);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bitmap_color_depth(bmp.get()), 16);
    expect_picture(bmp.get(), 0, 0, 13, 9, pic, colours, 7);
}

TEST_F(GifReader, Gif87aWithoutControlExtensionIsOpaque) {
    const auto colours = test_colours(4);
    std::vector<uint8_t> pic(6 * 4, 0);  // index 0 everywhere
    // One pixel of index 3, so the picture is not uniform.
    pic[5] = 3;
    GifBuilder gif;
    // Code size 2 fits the 4 colours; without a control extension, index 0 must stay opaque.
    gif.header(6, 4, colours, "GIF87a").image(0, 0, 6, 4, pic, {}, false, 2).trailer();
    auto bmp = load(gif.bytes);
    expect_picture(bmp.get(), 0, 0, 6, 4, pic, colours, -1);
}

TEST_F(GifReader, ImageSmallerThanScreenLeavesTheRestMasked) {
    const auto colours = test_colours(8);
    const auto pic = pattern(5, 3, 8);
    GifBuilder gif;
    gif.header(20, 11, colours).control(0).image(9, 6, 5, 3, pic).trailer();
    auto bmp = load(gif.bytes);
    ASSERT_NE(bmp, nullptr);
    // The bitmap takes the logical screen's size, not the image's.
    ASSERT_EQ(bmp->w, 20);
    ASSERT_EQ(bmp->h, 11);
    expect_picture(bmp.get(), 9, 6, 5, 3, pic, colours, -1);
    expect_mask_outside(bmp.get(), 9, 6, 5, 3);
}

TEST_F(GifReader, ImagePartlyOffScreenIsCutAtTheCanvasEdge) {
    const auto colours = test_colours(8);
    const auto pic = pattern(6, 6, 8);
    GifBuilder gif;
    // A 6 x 6 image at (5, 4) on an 8 x 8 screen: only columns 5 to 7 and rows 4 to 7, a 3 x 4
    // part, are on screen.
    gif.header(8, 8, colours).control(0).image(5, 4, 6, 6, pic).trailer();
    auto bmp = load(gif.bytes);
    ASSERT_NE(bmp, nullptr);
    for (int y = 4; y < 8; y++)
        for (int x = 5; x < 8; x++) ASSERT_EQ(getpixel(bmp.get(), x, y), colour16(colours[pic[(y - 4) * 6 + (x - 5)]]));
    expect_mask_outside(bmp.get(), 5, 4, 3, 4);
}

// Every height around the pass boundaries: rows must land where they belong.
TEST_F(GifReader, InterlacedRowsArePutBackInOrder) {
    const auto colours = test_colours(64);
    // Heights around the 8, 4 and 2 row steps of the four passes, including ones where some passes
    // hold no rows, such as h = 1.
    for (int h : {1, 2, 3, 4, 5, 7, 8, 9, 12, 15, 16, 17, 33}) {
        SCOPED_TRACE("height " + std::to_string(h));
        std::vector<uint8_t> pic(static_cast<size_t>(3) * h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < 3; x++) pic[y * 3 + x] = static_cast<uint8_t>((y + x * 7) % 64);
        GifBuilder gif;
        gif.header(3, h, colours).control(0).image(0, 0, 3, h, pic, {}, true).trailer();
        auto bmp = load(gif.bytes);
        expect_picture(bmp.get(), 0, 0, 3, h, pic, colours, -1);
    }
}

TEST_F(GifReader, PaletteReportedIsGlobalTableOrElseFirstLocalTable) {
    struct Case {
        const char* name;
        bool global;
    };
    for (Case c : {Case{"global", true}, Case{"local only", false}}) {
        SCOPED_TRACE(c.name);
        const auto global = test_colours(4, 1);
        const auto first_local = test_colours(8, 2);
        const auto second_local = test_colours(2, 3);
        GifBuilder gif;
        gif.header(4, 4, c.global ? global : std::vector<Rgb>{});
        gif.control(0).image(0, 0, 4, 4, pattern(4, 4, 8), first_local);
        gif.control(0).image(0, 0, 2, 2, pattern(2, 2, 2), second_local).trailer();
        PALETTE pal;
        // Filled with 9s, so an entry the reader leaves untouched shows.
        for (auto& e : pal) e = RGB{9, 9, 9, 9};
        auto bmp = load(gif.bytes, pal);
        ASSERT_NE(bmp, nullptr);
        // The reported table is the global one when present, else the first frame's local one; the
        // second local table never is.
        const auto& want = c.global ? global : first_local;
        for (int i = 0; i < 256; i++) {
            const Rgb w = i < static_cast<int>(want.size()) ? want[i] : Rgb{0, 0, 0};
            // Allegro palettes hold 6-bit components, hence the shift by 2; entries past the table
            // are expected to be 0.
            ASSERT_EQ(pal[i].r, w.r >> 2) << i;
            ASSERT_EQ(pal[i].g, w.g >> 2) << i;
            ASSERT_EQ(pal[i].b, w.b >> 2) << i;
        }
    }
}

TEST_F(GifReader, LocalTableColoursItsOwnImageOnly) {
    const auto global = test_colours(4, 1);
    const auto local = test_colours(4, 5);
    const auto a = pattern(4, 2, 4, 1), b = pattern(4, 2, 4, 2);
    GifBuilder gif;
    // The second frame, the lower half, carries its own table; the first uses the global one.
    gif.header(4, 4, global).control(0).image(0, 0, 4, 2, a).control(0).image(0, 2, 4, 2, b, local).trailer();
    auto bmp = load(gif.bytes);
    expect_picture(bmp.get(), 0, 0, 4, 2, a, global, -1);
    expect_picture(bmp.get(), 0, 2, 4, 2, b, local, -1);
}

// Two frames: the first covers the left part, the second a smaller area
// over it; what is left of the first depends on its disposal.
TEST_F(GifReader, AnimationsComposeToTheirFinalPicture) {
    const auto colours = test_colours(8);
    const auto first = pattern(6, 6, 8, 3);
    std::vector<uint8_t> second(2 * 2, 5);
    second[0] = 1;  // transparent in the second frame
    // Disposals 2 and 3 clear the first frame's area back to the mask before the second frame; 0,
    // 1 and 4 leave it drawn.
    for (int disposal : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE("disposal " + std::to_string(disposal));
        GifBuilder gif;
        gif.header(10, 8, colours).control(disposal).image(1, 1, 6, 6, first);
        // Index 1 is transparent in the second frame, so its top-left pixel shows what the first
        // frame left.
        gif.control(0, 1).image(2, 2, 2, 2, second).trailer();
        auto bmp = load(gif.bytes);
        ASSERT_NE(bmp, nullptr);
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 10; x++) {
                int want = kMask16;
                const bool in_first = x >= 1 && x < 7 && y >= 1 && y < 7;
                const bool in_second = x >= 2 && x < 4 && y >= 2 && y < 4;
                if (in_first && disposal != 2 && disposal != 3) want = colour16(colours[first[(y - 1) * 6 + (x - 1)]]);
                if (in_second && second[(y - 2) * 2 + (x - 2)] != 1)
                    want = colour16(colours[second[(y - 2) * 2 + (x - 2)]]);
                ASSERT_EQ(getpixel(bmp.get(), x, y), want) << x << "," << y;
            }
    }
}

TEST_F(GifReader, RestoreToPreviousBringsBackWhatWasUnderTheFrame) {
    const auto colours = test_colours(8);
    // A 4 x 4 base of index 2, a 2 x 2 cover of 6 and one pixel of 4.
    std::vector<uint8_t> base(4 * 4, 2), cover(2 * 2, 6), last(1, 4);
    GifBuilder gif;
    gif.header(4, 4, colours).control(1).image(0, 0, 4, 4, base);
    // Disposal 3 puts the base back under the cover before the last frame, so only (3, 3) differs
    // from index 2.
    gif.control(3).image(1, 1, 2, 2, cover);
    gif.control(0).image(3, 3, 1, 1, last).trailer();
    auto bmp = load(gif.bytes);
    ASSERT_NE(bmp, nullptr);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++)
            ASSERT_EQ(getpixel(bmp.get(), x, y), colour16(colours[x == 3 && y == 3 ? 4 : 2])) << x << "," << y;
}

TEST_F(GifReader, FrameRecordsKeepTheirControlStateAndTheLoopCount) {
    const auto colours = test_colours(4);
    GifBuilder gif;
    // Screen background 3, loop count 7 and a comment block that must be passed over.
    gif.header(8, 8, colours, "GIF89a", 3).loop(7).comment("made by hand");
    // Disposal 2, transparent 3 and delay 25, all recorded on the first frame.
    gif.control(2, 3, 25).image(1, 2, 3, 3, pattern(3, 3, 4));
    gif.image(0, 0, 8, 8, pattern(8, 8, 4)).trailer();  // no control: pending state was reset
    auto g = read(gif.bytes);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 8);
    EXPECT_EQ(g->background, 3);
    EXPECT_EQ(g->loop, 7);
    ASSERT_EQ(g->frame_count, 2);
    EXPECT_EQ(g->frames[0].disposal, 2);
    EXPECT_EQ(g->frames[0].transparent, 3);
    EXPECT_EQ(g->frames[0].delay, 25);
    EXPECT_EQ(g->frames[0].image_left, 1);
    EXPECT_EQ(g->frames[0].image_top, 2);
    // The second frame had no control extension, so it holds the defaults, not the first frame's
    // values.
    EXPECT_EQ(g->frames[1].disposal, 0);
    EXPECT_EQ(g->frames[1].transparent, -1);
    EXPECT_EQ(g->frames[1].delay, 0);
}

TEST_F(GifReader, LoopCountOfOtherSubBlockIdIsZero) {
    GifBuilder gif;
    gif.header(1, 1, test_colours(2));
    // A NETSCAPE block whose sub-block id is 2, not 1, so its count of 9 must be ignored.
    gif.u8(0x21), gif.u8(0xFF), gif.u8(11), gif.raw("NETSCAPE2.0"), gif.u8(3), gif.u8(2), gif.u16(9), gif.u8(0);
    gif.image(0, 0, 1, 1, {1}).trailer();
    auto g = read(gif.bytes);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->loop, 0);
}

TEST_F(GifReader, StrayBytesAndUnknownExtensionsBetweenBlocksArePassedOver) {
    const auto colours = test_colours(4);
    const auto pic = pattern(5, 5, 4);
    GifBuilder gif;
    gif.header(5, 5, colours);
    // Two stray bytes where a block should start.
    gif.u8(0), gif.u8(0x99);
    gif.u8(0x21), gif.u8(0x01), gif.u8(3), gif.raw("abc"), gif.u8(2), gif.raw("de"), gif.u8(0);  // plain text
    // An application block whose data holds 0x3B, the trailer byte, which must be read as data.
    gif.u8(0x21), gif.u8(0xFF), gif.u8(11), gif.raw("XMP DataXMP"), gif.u8(1), gif.u8(0x3B), gif.u8(0);
    // A NETSCAPE block of 5 data bytes rather than 3.
    gif.u8(0x21), gif.u8(0xFF), gif.u8(11), gif.raw("NETSCAPE2.0"), gif.u8(5), gif.raw("12345"), gif.u8(0);
    gif.control(0, 2).image(0, 0, 5, 5, pic);
    // A stray zero after the image data, before the trailer.
    gif.u8(0x00);
    gif.trailer();
    auto bmp = load(gif.bytes);
    expect_picture(bmp.get(), 0, 0, 5, 5, pic, colours, 2);
}

// Streams built code by code, for the decoder's particular rules.
TEST_F(GifReader, CodeStreamRules) {
    // Code size 2: clear 4, end 5, first free code 6, codes start 3 bits wide.
    struct Case {
        const char* name;
        std::vector<std::pair<int, int>> codes;
        bool loads;
        std::vector<uint8_t> pixels;  // 2 x 2 picture
    };
    // In plain, codes 1 and 2 add entries 6 and 7, so the next free code reaches 8 and codes from
    // the 3 on take 4 bits. Code 6 may be used while it is being defined: after 2 it stands for 2,
    // 2. A code past the next free one, a first code that is no colour, code 6 right after a
    // mid-stream clear, a stream without an end code and an empty one all fail.
    const std::vector<Case> cases = {
        {"plain", {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}, {5, 4}}, true, {0, 1, 2, 3}},
        {"no leading clear", {{3, 3}, {2, 3}, {1, 3}, {0, 4}, {5, 4}}, true, {3, 2, 1, 0}},
        {"repeat of the string being defined", {{4, 3}, {2, 3}, {6, 3}, {3, 3}, {5, 4}}, true, {2, 2, 2, 3}},
        {"end code early leaves index 0", {{4, 3}, {3, 3}, {5, 3}}, true, {3, 0, 0, 0}},
        {"pixels past the picture are dropped",
         {{4, 3}, {1, 3}, {2, 3}, {3, 3}, {1, 4}, {2, 4}, {3, 4}, {5, 4}},
         true,
         {1, 2, 3, 1}},
        {"clear in the middle restarts the table", {{4, 3}, {1, 3}, {4, 3}, {6, 3}, {5, 3}}, false, {}},
        {"clear then plain codes", {{4, 3}, {1, 3}, {2, 3}, {4, 3}, {3, 3}, {0, 3}, {5, 3}}, true, {1, 2, 3, 0}},
        {"code beyond the table", {{4, 3}, {1, 3}, {7, 3}, {5, 3}}, false, {}},
        {"first code not a colour", {{4, 3}, {6, 3}, {5, 3}}, false, {}},
        {"no end code", {{4, 3}, {0, 3}, {1, 3}, {2, 3}, {3, 4}}, false, {}},
        {"empty data", {}, false, {}},
    };
    const auto colours = test_colours(4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GifBuilder gif;
        gif.header(2, 2, colours).control(0).descriptor(0, 0, 2, 2).codes(2, c.codes).trailer();
        auto bmp = load(gif.bytes);
        // A refused stream must give no bitmap at all, not a partly drawn one.
        if (!c.loads) {
            EXPECT_EQ(bmp, nullptr);
            continue;
        }
        expect_picture(bmp.get(), 0, 0, 2, 2, c.pixels, colours, -1);
    }
}

// A stream that fills the table and goes on without a clear code: no more
// entries are made, codes stay 12 bits wide, and the last entry still works.
TEST_F(GifReader, FullTableWithoutClearKeepsDecoding) {
    // A clear code first, at 3 bits.
    std::vector<std::pair<int, int>> codes = {{4, 3}};
    std::vector<uint8_t> pixels;
    int next = 6, width = 3;
    // 4100 single-colour codes, ten more than it takes to fill the table.
    const int roots = 4090 + 10;
    for (int i = 0; i < roots; i++) {
        codes.push_back({i % 4, width});
        pixels.push_back(static_cast<uint8_t>(i % 4));
        // Tracks the decoder's table: each code after the first adds an entry until 4096, and the
        // width grows when the next code reaches 1 << width, up to 12.
        if (i > 0 && next < 4096) {
            next++;
            if (next >= (1 << width) && width < 12) width++;
        }
    }
    ASSERT_EQ(next, 4096);
    ASSERT_EQ(width, 12);
    // Entry 6 + i is the pair of roots i and i + 1.
    codes.push_back({4095, 12});
    pixels.push_back(4089 % 4);
    pixels.push_back(4090 % 4);
    codes.push_back({5, 12});
    const int w = static_cast<int>(pixels.size());
    const auto colours = test_colours(4);
    GifBuilder gif;
    gif.header(w, 1, colours).control(0).descriptor(0, 0, w, 1).codes(2, codes).trailer();
    auto bmp = load(gif.bytes);
    expect_picture(bmp.get(), 0, 0, w, 1, pixels, colours, -1);
}

// Whole files that must fail, each with nothing leaked (the sanitizer
// build checks that) and nothing hanging.
TEST_F(GifReader, MalformedFilesFail) {
    const auto colours = test_colours(4);
    const auto pic = pattern(4, 4, 4);
    // A valid header for a 4 x 4 picture, with the signature under test.
    auto good_start = [&](const char* sig = "GIF89a") {
        GifBuilder g;
        g.header(4, 4, colours, sig);
        return g;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Every signature but GIF87a and GIF89a must be refused; GIF8 is also cut short.
    for (const char* sig : {"GIF88a", "GIF89b", "GIF97a", "gif89a", "GIF8"}) {
        GifBuilder g = good_start(sig);
        g.control(0).image(0, 0, 4, 4, pic).trailer();
        cases.push_back({sig, g.bytes});
    }
    {
        GifBuilder g;
        // A BMP signature, then a size field matching the 70 bytes written.
        g.raw("BM");
        g.u16(70);
        for (int i = 0; i < 66; i++) g.u8(i);
        cases.push_back({"a BMP file", g.bytes});
    }
    cases.push_back({"empty", {}});
    {
        GifBuilder g = good_start();
        g.control(0).image(0, 0, 4, 4, pic);
        cases.push_back({"no trailer", g.bytes});
    }
    // A control extension must be 4 bytes long; 3, 5 and 0 are refused.
    for (int size : {3, 5, 0}) {
        GifBuilder g = good_start();
        g.control(0, -1, 0, size).image(0, 0, 4, 4, pic).trailer();
        cases.push_back({"control extension of another size", g.bytes});
    }
    {
        GifBuilder g = good_start();
        g.control(0).descriptor(0, 0, 4, 4);
        std::vector<uint8_t> data;
        gif_lzw_encode(pic.data(), pic.size(), 2, data);
        // Drop the last two data bytes, which hold the end code, and
        // shorten the sub-block to match.
        ASSERT_LT(data[1], 250);
        // data holds the code size, the sub-block length, the codes and the zero terminator, so
        // this erases the two bytes just before the terminator.
        data.erase(data.end() - 3, data.end() - 1);
        // data[1] is the sub-block length, reduced to match; the check above keeps all the data in
        // one sub-block.
        data[1] -= 2;
        g.bytes.insert(g.bytes.end(), data.begin(), data.end());
        g.trailer();
        cases.push_back({"data sub-blocks end before the end code", g.bytes});
    }
    for (int code_size : {0, 9, 12, 255}) {
        GifBuilder g = good_start();
        // 0 for sizes of 12 and up, where the shift would be too wide to form.
        const int clear = code_size < 12 ? 1 << code_size : 0;  // what such a stream would hold
        g.control(0).descriptor(0, 0, 4, 4).codes(code_size, {{clear, 13}, {clear + 1, 13}});
        g.trailer();
        cases.push_back({"impossible code size", g.bytes});
    }
    // Zero widths or heights and sizes beyond what the reader accepts, each with a stream of just
    // clear and end.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{65535, 65535}, std::pair{8192, 4096}}) {
        GifBuilder g = good_start();
        g.control(0).descriptor(0, 0, w, h).codes(2, {{4, 3}, {5, 3}}).trailer();
        cases.push_back({"image size refused", g.bytes});
    }
    {
        GifBuilder g;
        g.header(65535, 65535, colours).control(0).image(0, 0, 4, 4, pic).trailer();
        cases.push_back({"logical screen too large", g.bytes});
    }
    {
        GifBuilder g = good_start();
        g.trailer();
        cases.push_back({"no image at all", g.bytes});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PALETTE pal;
        // A palette is passed, so the palette-filling path meets the bad input too.
        EXPECT_EQ(load(c.bytes, pal), nullptr);
    }
}

// Every cut of a valid animation fails: truncation anywhere, including
// inside tables, extensions and the code stream, never loads or hangs.
TEST_F(GifReader, EveryTruncationFails) {
    const auto colours = test_colours(16);
    GifBuilder gif;
    gif.header(12, 10, colours).loop(0).comment("hello");
    // The first frame carries a 16-colour local table; the second is interlaced with disposal 3,
    // so a cut can land in either.
    gif.control(2, 3, 5).image(0, 0, 12, 10, pattern(12, 10, 16), test_colours(16, 2));
    gif.control(3).image(2, 3, 4, 4, pattern(4, 4, 16), {}, true);
    gif.trailer();
    // The whole file must load, so each failure below comes from the cut alone.
    ASSERT_NE(load(gif.bytes), nullptr);
    // Every prefix, from 0 bytes up to one byte short of the end.
    for (size_t n = 0; n < gif.bytes.size(); n++) {
        std::vector<uint8_t> cut(gif.bytes.begin(), gif.bytes.begin() + n);
        ASSERT_EQ(load(cut), nullptr) << "cut at " << n;
        ASSERT_EQ(read(cut), nullptr) << "cut at " << n;
    }
}

TEST_F(GifReader, LoadBitmapUsesTheRegisteredReader) {
    const std::string dir = make_temp_dir("gif_reader");
    const auto colours = test_colours(4);
    const auto pic = pattern(7, 3, 4);
    GifBuilder gif;
    gif.header(7, 3, colours).control(0, 0).image(0, 0, 7, 3, pic).trailer();
    const std::string good = dir + "/good.gif";
    ASSERT_TRUE(write_file_bytes(good, std::string(gif.bytes.begin(), gif.bytes.end())));
    // load_bitmap goes through the format SetUp registered for the .gif extension.
    BitmapPtr bmp(load_bitmap(good.c_str(), nullptr));
    expect_picture(bmp.get(), 0, 0, 7, 3, pic, colours, 0);

    // A BMP file under a ".gif" name, and a file that is not there.
    BITMAP* small = create_bitmap(4, 4);
    clear_to_color(small, makecol(10, 20, 30));
    const std::string bmp_path = dir + "/real.bmp";
    // save_bitmap returns 0 on success.
    ASSERT_EQ(save_bitmap(bmp_path.c_str(), small, nullptr), 0);
    destroy_bitmap(small);
    const std::string disguised = dir + "/disguised.gif";
    ASSERT_TRUE(write_file_bytes(disguised, read_file_bytes(bmp_path)));
    // BMP content under a .gif name is refused by the GIF reader rather than read as a BMP.
    EXPECT_EQ(load_bitmap(disguised.c_str(), nullptr), nullptr);
    EXPECT_EQ(load_bitmap((dir + "/missing.gif").c_str(), nullptr), nullptr);
}

TEST_F(GifReader, ReadGifFromAPackfileClosesIt) {
    const std::string dir = make_temp_dir("gif_packfile");
    GifBuilder gif;
    gif.header(2, 2, test_colours(2)).image(0, 0, 2, 2, {0, 1, 1, 0}).trailer();
    const std::string path = dir + "/a.gif";
    ASSERT_TRUE(write_file_bytes(path, std::string(gif.bytes.begin(), gif.bytes.end())));
    // read_gif is given the packfile opened here.
    GifPtr g(read_gif(pack_fopen(path.c_str(), F_READ)));
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->frame_count, 1);
    EXPECT_EQ(read_gif(nullptr), nullptr);
}

// The canvas may be of any depth and placed anywhere; clipping follows the
// canvas's clip rectangle.
TEST_F(GifReader, ComposeOntoCanvasesOfEveryDepth) {
    const auto colours = test_colours(4);
    const auto pic = pattern(5, 4, 4);
    GifBuilder gif;
    gif.header(5, 4, colours).control(0, 1).image(0, 0, 5, 4, pic).trailer();
    auto g = read(gif.bytes);
    ASSERT_NE(g, nullptr);
    for (int depth : {8, 15, 16, 24, 32}) {
        SCOPED_TRACE("depth " + std::to_string(depth));
        BitmapPtr canvas(create_bitmap_ex(depth, 9, 9));
        const int back = makecol_depth(depth, 1, 2, 3);
        clear_to_color(canvas.get(), back);
        // Allegro's clip rectangle is inclusive, so columns 0 to 6 stay drawable.
        set_clip_rect(canvas.get(), 0, 0, 6, 8);  // columns 7 and 8 are outside
        // Frame 0 drawn with its top-left at (3, 2): its 5 columns would reach x = 7, but the clip
        // stops at 6.
        compose_gif_frame(g.get(), canvas.get(), 0, 3, 2);
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                int want = back;
                if (x >= 3 && x < 7 && y >= 2 && y < 6) {
                    const int idx = pic[(y - 2) * 5 + (x - 3)];
                    // Transparent index 1 is written as the canvas's own mask colour, whatever its
                    // depth.
                    want = idx == 1 ? bitmap_mask_color(canvas.get())
                                    : makecol_depth(depth, colours[idx].r, colours[idx].g, colours[idx].b);
                }
                ASSERT_EQ(getpixel(canvas.get(), x, y), want) << x << "," << y;
            }
    }
}

TEST_F(GifReader, DatafileObjectsOfTypeGifAreReadIntoGifFiles) {
    // A datafile with one "GIF " object, written through Allegro's own chunks.
    const std::string dir = make_temp_dir("gif_dat");
    const std::string path = dir + "/one.dat";
    GifBuilder gif;
    gif.header(3, 2, test_colours(4)).control(1).image(0, 0, 3, 2, {0, 1, 2, 3, 2, 1}).trailer();
    PACKFILE* f = pack_fopen(path.c_str(), F_WRITE_PACKED);
    ASSERT_NE(f, nullptr);
    // DAT_MAGIC opens the datafile, followed by the object count.
    pack_mputl(DAT_MAGIC, f);
    pack_mputl(1, f);  // one object
    pack_mputl(DAT_GIF, f);
    pack_mputl(static_cast<long>(gif.bytes.size()), f);  // packed size
    pack_mputl(static_cast<long>(gif.bytes.size()), f);  // unpacked size
    pack_fwrite(gif.bytes.data(), static_cast<long>(gif.bytes.size()), f);
    pack_fclose(f);
    // load_datafile must turn the DAT_GIF object into a GifFile.
    DATAFILE* dat = load_datafile(path.c_str());
    ASSERT_NE(dat, nullptr);
    ASSERT_EQ(dat[0].type, DAT_GIF);
    const GifFile* g = static_cast<const GifFile*>(dat[0].dat);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->width, 3);
    EXPECT_EQ(g->frame_count, 1);
    EXPECT_EQ(g->frames[0].disposal, 1);
    // The frame picture holds indices: row 1 starts with 3, the first value of the picture's
    // second row.
    EXPECT_EQ(g->frames[0].picture->line[1][0], 3);
    unload_datafile(dat);
}

}  // namespace
