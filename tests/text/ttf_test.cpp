// The TrueType text layer with the game's bold sans font: sizes, measuring,
// alignment, the formatting buffer, clipping and anti-aliased drawing.
#include <allegro.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "hud/banners.h"
#include "map/map_draw.h"
#include "support/text_stamp.h"
#include "support/ttf.h"
#include "tests/common/test_support.h"
#include "tests/text/putpixel_text.h"

namespace {

const char* const kFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";

struct BitmapDeleter {
    void operator()(BITMAP* b) const { destroy_bitmap(b); }
};
using BitmapPtr = std::unique_ptr<BITMAP, BitmapDeleter>;
struct FontDeleter {
    void operator()(TtfFont* f) const { ttf_destroy_font(f); }
};
using FontPtr = std::unique_ptr<TtfFont, FontDeleter>;

int face_line_height(FT_Face face) {
    const int a = static_cast<int>(face->size->metrics.ascender >> 6);
    const int d = static_cast<int>(face->size->metrics.descender >> 6);
    return (a < 0 ? -a : a) + (d < 0 ? -d : d);
}

BitmapPtr blank(int w, int h, int colour = 0) {
    BitmapPtr b(create_bitmap_ex(16, w, h));
    clear_to_color(b.get(), colour);
    return b;
}

// Leftmost and rightmost columns holding a pixel other than `back`.
std::pair<int, int> ink_columns(BITMAP* b, int back = 0) {
    int lo = -1, hi = -1;
    for (int x = 0; x < b->w; x++)
        for (int y = 0; y < b->h; y++)
            if (getpixel(b, x, y) != back) {
                if (lo < 0) lo = x;
                hi = x;
                break;
            }
    return {lo, hi};
}

bool same_pixels(BITMAP* a, BITMAP* b) {
    for (int y = 0; y < a->h; y++)
        for (int x = 0; x < a->w; x++)
            if (getpixel(a, x, y) != getpixel(b, x, y)) return false;
    return true;
}

const GlyphCacheEntry& entry_for(TtfFont* font, char c) {
    return font->cache[FT_Get_Char_Index(font->face, static_cast<unsigned char>(c))];
}

class Text : public testing::Test {
  protected:
    void SetUp() override {
        start_headless_allegro();
        ASSERT_EQ(ttf_init(), 0);
        ttf_set_background(-1);
        font.reset(ttf_load_font(kFontPath));
        ASSERT_NE(font, nullptr);
        white = makecol16(255, 255, 255);
    }
    void TearDown() override { ttf_set_background(-1); }
    FontPtr font;
    int white = 0;
};

TEST_F(Text, InitTwiceIsHarmless) {
    EXPECT_EQ(ttf_init(), 0);
    EXPECT_EQ(ttf_init(), 0);
}

TEST_F(Text, LoadedFontStartsAtSizeEightWithNoSpacing) {
    EXPECT_EQ(ttf_get_size(font.get()), 8);
    EXPECT_EQ(font->spacing, 0);
    EXPECT_EQ(font->fixed_sizes[0], -1);  // scalable
    EXPECT_EQ(font->glyph_count, font->face->num_glyphs);
    EXPECT_EQ(font->memory, nullptr);
}

TEST_F(Text, FilesFreeTypeCannotOpenGiveNoFont) {
    const std::string dir = make_temp_dir("ttf");
    const std::string not_a_font = dir + "/not_a_font.ttf";
    ASSERT_TRUE(write_file_bytes(not_a_font, "this is plain text, not a font"));
    EXPECT_EQ(ttf_load_font((dir + "/missing.ttf").c_str()), nullptr);
    EXPECT_EQ(ttf_load_font(not_a_font.c_str()), nullptr);
    const std::string junk = "junk bytes";
    EXPECT_EQ(ttf_load_font_from_memory(junk.data(), junk.size()), nullptr);
}

TEST_F(Text, FontFromMemoryMeasuresLikeTheFileFont) {
    std::string bytes = read_file_bytes(kFontPath);
    ASSERT_FALSE(bytes.empty());
    FontPtr mem(ttf_load_font_from_memory(bytes.data(), bytes.size()));
    ASSERT_NE(mem, nullptr);
    bytes.assign(bytes.size(), '\0');  // the font keeps its own copy
    ASSERT_EQ(ttf_set_size(mem.get(), 18), 0);
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    EXPECT_EQ(ttf_text_length(mem.get(), "Score 12345"), ttf_text_length(font.get(), "Score 12345"));
    EXPECT_EQ(mem->memory_size, read_file_bytes(kFontPath).size());
}

// For every height the chosen pixel size gives exactly that line height,
// or, when no size does, the largest size whose line is smaller.
TEST_F(Text, SetSizeFindsTheLargestPixelSizeNotTallerThanAsked) {
    for (int h = 2; h <= 60; h++) {
        SCOPED_TRACE("height " + std::to_string(h));
        ASSERT_EQ(ttf_set_size(font.get(), h), 0);
        EXPECT_EQ(ttf_get_size(font.get()), h);
        const int n = font->pixel_size;
        ASSERT_EQ(FT_Set_Pixel_Sizes(font->face, 0, n), 0);
        const int d = face_line_height(font->face);
        EXPECT_EQ(font->ascent, static_cast<int>(font->face->size->metrics.ascender >> 6));
        if (d != h) {
            EXPECT_LT(d, h);
            ASSERT_EQ(FT_Set_Pixel_Sizes(font->face, 0, n + 1), 0);
            EXPECT_GT(face_line_height(font->face), h);
        }
        FT_Set_Pixel_Sizes(font->face, 0, n);
    }
    // The game's sizes are met exactly by this font.
    for (int h : {14, 18}) {
        ASSERT_EQ(ttf_set_size(font.get(), h), 0);
        EXPECT_EQ(face_line_height(font->face), h);
    }
}

TEST_F(Text, EachSizeKeepsItsOwnGlyphsAndFailuresAndRepeatsChangeNothing) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    ttf_text_length(font.get(), "A");
    ASSERT_TRUE(entry_for(font.get(), 'A').cached);
    const int advance18 = entry_for(font.get(), 'A').advance_x;

    struct Case {
        int height;
        int result;
        bool keeps_cache;
    };
    for (Case c : {Case{18, 0, true}, Case{0, -1, true}, Case{-3, -1, true}, Case{1, -1, true}}) {
        SCOPED_TRACE("height " + std::to_string(c.height));
        EXPECT_EQ(ttf_set_size(font.get(), c.height), c.result);
        EXPECT_EQ(ttf_get_size(font.get()), 18);
        EXPECT_EQ(entry_for(font.get(), 'A').cached, c.keeps_cache);
        EXPECT_EQ(ttf_text_length(font.get(), "A"), advance18);
    }
    ASSERT_EQ(ttf_set_size(font.get(), 14), 0);
    EXPECT_FALSE(entry_for(font.get(), 'A').cached);
    const int advance14 = ttf_text_length(font.get(), "A");
    EXPECT_LT(advance14, advance18);
    // Back at 18 the glyph is still there, and 14 renders right after it.
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    EXPECT_TRUE(entry_for(font.get(), 'A').cached);
    EXPECT_EQ(ttf_text_length(font.get(), "A"), advance18);
    ASSERT_EQ(ttf_set_size(font.get(), 14), 0);
    EXPECT_TRUE(entry_for(font.get(), 'A').cached);
    EXPECT_EQ(ttf_text_length(font.get(), "A"), advance14);
    ttf_forget_glyphs(font.get());
    EXPECT_FALSE(entry_for(font.get(), 'A').cached);
    // More sizes than are kept: the oldest goes, every size still measures right.
    for (int h = 10; h < 10 + 2 * TTF_CACHED_SIZES; h++) ASSERT_EQ(ttf_set_size(font.get(), h), 0);
    ASSERT_EQ(ttf_set_size(font.get(), 14), 0);
    EXPECT_EQ(ttf_text_length(font.get(), "A"), advance14);
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    EXPECT_EQ(ttf_text_length(font.get(), "A"), advance18);
}

// The HUD's outlined texts, with kept glyphs written straight into the rows,
// are pixel for pixel what the putpixel drawing gave: over a picture of many
// colours, at the HUD's sizes and more, every alignment, cut by the edges
// and by a clip rectangle, with sizes changing between strings.
TEST_F(Text, OutlinedTextIsPixelForPixelThePutpixelDrawing) {
    auto picture = [] {
        BitmapPtr b(create_bitmap_ex(16, 200, 90));
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++) putpixel(b.get(), x, y, (x * 977 + y * 131 + x * y * 7) & 0xffff);
        rectfill(b.get(), 60, 20, 90, 50, makecol16(255, 0, 255));  // the mask colour too
        return b;
    };
    struct Case {
        int size, x, y, align;
        const char* text;
        int r, g, b;
    };
    const Case cases[] = {
        {14, 30, 9, 1, "x42", 255, 255, 255},         {16, 100, 40, 1, "75", 255, 255, 255},
        {14, 20, 67, 0, "3-fer!", 255, 217, 0},       {14, 20, 30, 0, "Chain of 12", 255, 217, 0},
        {18, 199, 5, 2, "Score 004250", 250, 20, 60}, {24, -7, 70, 0, "Wg@", 0, 0, 0},
        {14, 150, 82, 1, "x1", 128, 128, 128},        {16, 60, -6, 0, "x10", 40, 120, 200},
        {12, 5, 44, 0, "Ready? Go!", 255, 255, 255},
    };
    for (bool clipped : {false, true}) {
        SCOPED_TRACE(clipped ? "clip rectangle" : "whole bitmap");
        BitmapPtr ours = picture(), reference = picture();
        if (clipped) {
            set_clip_rect(ours.get(), 25, 12, 170, 60);
            set_clip_rect(reference.get(), 25, 12, 170, 60);
        }
        for (const Case& c : cases) {
            const int colour = makecol16(c.r, c.g, c.b);
            print_outlined_on(ours.get(), c.x, c.y, font.get(), c.size, colour, c.align, c.text);
            putpixel_text::draw_outlined(reference.get(), font.get(), c.size, c.x, c.y, colour, c.align, c.text);
        }
        for (int y = 0; y < ours->h; y++)
            for (int x = 0; x < ours->w; x++)
                ASSERT_EQ(getpixel(ours.get(), x, y), getpixel(reference.get(), x, y)) << x << "," << y;
    }
}

// A kept outlined text stands in for its five passes: drawn again, moved,
// over another picture, it leaves the pixels (and the translucent blender)
// the passes drawn one by one leave; it is worked out again for another
// colour, size or font, and never for the same text drawn again.
TEST_F(Text, KeptOutlinedTextsDrawAsTheirPassesDo) {
    auto picture = [](int seed) {
        BitmapPtr b(create_bitmap_ex(16, 200, 90));
        for (int y = 0; y < b->h; y++)
            for (int x = 0; x < b->w; x++)
                putpixel(b.get(), x, y, (x * 977 + y * 131 + x * y * seed) & 0xffff);
        return b;
    };
    BitmapPtr tint(create_bitmap_ex(16, 8, 8));
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) putpixel(tint.get(), x, y, makecol16(x * 30, 255 - y * 30, 90));
    struct Case {
        int size, x, y, align;
        const char* text;
        int r, g, b;
    };
    const Case cases[] = {
        {14, 30, 9, 1, "x42", 255, 255, 255},   {16, 100, 40, 1, "75", 255, 255, 255},
        {14, 20, 67, 0, "3-fer!", 255, 217, 0}, {14, 20, 30, 0, "Chain of 12", 255, 217, 0},
        {18, 190, 5, 2, "004250", 250, 20, 60}, {14, 150, 70, 1, "x1", 128, 128, 128},
        {14, 30, 9, 1, "x42", 255, 217, 0},     {20, 30, 9, 1, "x42", 255, 255, 255},
        {14, 60, 50, 0, "", 255, 255, 255},
    };
    forget_text_stamps();
    // Round 0 works every text out, round 1 draws the kept ones, moved and
    // over another picture; round 2 moves them half out of the bitmap, where
    // the passes are drawn one by one.
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE("round " + std::to_string(round));
        BitmapPtr ours = picture(round + 7), reference = picture(round + 7);
        const long made_before = text_stamps_made();
        int tint_x = 0;  // each text's tint goes beside the one before
        for (const Case& c : cases) {
            const int colour = makecol16(c.r, c.g, c.b);
            const int x = c.x + (round == 1 ? 3 : round == 2 ? -c.x - 4 : 0), y = c.y + (round == 1 ? 2 : 0);
            tint_x += tint->w + 1;
            // Whatever blender was set before, the text leaves its own.
            own_frame_drawing = false;
            set_trans_blender(0, 0, 0, 250);
            print_outlined_on(reference.get(), x, y, font.get(), c.size, colour, c.align, c.text);
            draw_trans_sprite(reference.get(), tint.get(), tint_x, reference->h - tint->h);
            own_frame_drawing = true;
            set_trans_blender(0, 0, 0, 250);
            print_outlined_on(ours.get(), x, y, font.get(), c.size, colour, c.align, c.text);
            draw_trans_sprite(ours.get(), tint.get(), tint_x, ours->h - tint->h);
        }
        for (int y = 0; y < ours->h; y++)
            for (int x = 0; x < ours->w; x++)
                ASSERT_EQ(getpixel(ours.get(), x, y), getpixel(reference.get(), x, y)) << x << "," << y;
        EXPECT_EQ(text_stamps_made() - made_before, round == 0 ? static_cast<long>(std::size(cases)) : 0);
    }
    // The same file opened again is another font: its texts are its own.
    FontPtr again(ttf_load_font(kFontPath));
    ASSERT_TRUE(again);
    BitmapPtr b = picture(3);
    const long made_before = text_stamps_made();
    print_outlined_on(b.get(), 30, 9, again.get(), 14, makecol16(255, 255, 255), 1, "x42");
    EXPECT_EQ(text_stamps_made(), made_before + 1);
    forget_text_stamps();
}

TEST_F(Text, SpacingIsKeptInRange) {
    struct Case {
        int asked, kept;
    };
    for (Case c : {Case{-5, 0}, Case{0, 0}, Case{7, 7}, Case{4096, 4096}, Case{5000, 4096}}) {
        ttf_set_spacing(font.get(), c.asked);
        EXPECT_EQ(font->spacing, c.kept) << c.asked;
    }
}

TEST_F(Text, LengthIsTheSumOfAdvancesPlusSpacing) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    const int a = ttf_text_length(font.get(), "A");
    const int v = ttf_text_length(font.get(), "V");
    ASSERT_GT(a, 0);
    EXPECT_EQ(ttf_text_length(font.get(), ""), 0);
    EXPECT_EQ(ttf_text_length(font.get(), "AV"), a + v);  // no kerning
    EXPECT_EQ(ttf_text_length(font.get(), "AVA"), 2 * a + v);
    ttf_set_spacing(font.get(), 3);
    EXPECT_EQ(ttf_text_length(font.get(), "AV"), a + v + 6);
}

// The centred and right-aligned variants draw the same picture as the left
// one, moved by half the length (rounded toward zero) or the full length.
TEST_F(Text, AlignmentMovesTheSamePicture) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    for (const char* text : {"Hello", "Il", "W", "Level 3 - 00:42"}) {
        const int len = ttf_text_length(font.get(), text);
        SCOPED_TRACE(std::string(text) + " length " + std::to_string(len));
        for (bool aa : {false, true}) {
            auto left = blank(400, 30), centre = blank(400, 30), right = blank(400, 30);
            const int x = 200;
            if (aa) {
                ttf_print_aa(left.get(), font.get(), x, 5, white, "%s", text);
                ttf_print_centre_aa(centre.get(), font.get(), x, 5, white, "%s", text);
                ttf_print_right_aa(right.get(), font.get(), x, 5, white, "%s", text);
            } else {
                ttf_print(left.get(), font.get(), x, 5, white, "%s", text);
                ttf_print_centre(centre.get(), font.get(), x, 5, white, "%s", text);
                ttf_print_right(right.get(), font.get(), x, 5, white, "%s", text);
            }
            auto shifted = [&](int dx) {
                auto b = blank(400, 30);
                blit(left.get(), b.get(), 0, 0, dx, 0, 400, 30);
                return b;
            };
            EXPECT_TRUE(same_pixels(shifted(-(len / 2)).get(), centre.get()));
            EXPECT_TRUE(same_pixels(shifted(-len).get(), right.get()));
        }
    }
}

// The one-bit image of each glyph lands at (pen + left, y + ascent - top).
TEST_F(Text, OneBitGlyphsArePlottedWhereTheirImagesSay) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    auto b = blank(100, 40);
    ttf_print(b.get(), font.get(), 10, 7, white, "%c%c", 'g', 'H');
    auto expected = blank(100, 40);
    int pen = 10;
    for (char c : {'g', 'H'}) {
        const GlyphCacheEntry& e = entry_for(font.get(), c);
        ASSERT_TRUE(e.mono_present);
        for (int r = 0; r < e.mono_rows; r++)
            for (int col = 0; col < e.mono_width; col++)
                if (e.mono_pixels[r * e.mono_width + col])
                    putpixel(expected.get(), pen + e.mono_left + col, 7 + font->ascent - e.mono_top + r, white);
        pen += e.advance_x;
    }
    EXPECT_TRUE(same_pixels(expected.get(), b.get()));
}

TEST_F(Text, FormattedTextIsCutAt511Bytes) {
    ASSERT_EQ(ttf_set_size(font.get(), 8), 0);
    const std::string long_text(600, 'i');
    const int w = ttf_text_length(font.get(), long_text.c_str()) + 20;
    auto printed = blank(w, 12), first511 = blank(w, 12), first512 = blank(w, 12);
    ttf_print(printed.get(), font.get(), 0, 0, white, "%s", long_text.c_str());
    ttf_textout(first511.get(), font.get(), 0, 0, white, long_text.substr(0, 511).c_str());
    ttf_textout(first512.get(), font.get(), 0, 0, white, long_text.substr(0, 512).c_str());
    EXPECT_TRUE(same_pixels(printed.get(), first511.get()));
    EXPECT_FALSE(same_pixels(printed.get(), first512.get()));
}

TEST_F(Text, FormattingFollowsPrintf) {
    ASSERT_EQ(ttf_set_size(font.get(), 14), 0);
    auto a = blank(200, 20), b = blank(200, 20);
    ttf_print(a.get(), font.get(), 2, 2, white, "%03d x %s", 7, "lives");
    ttf_textout(b.get(), font.get(), 2, 2, white, "007 x lives");
    EXPECT_TRUE(same_pixels(a.get(), b.get()));
}

// Strings that start outside the clip rectangle draw nothing; a long
// string stops at the first glyph whose pen is past the clip's right edge.
TEST_F(Text, ClippingRules) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    const int size = 18;
    struct Case {
        const char* name;
        int x, y;
        bool draws;
    };
    // Clip rectangle (60, 60) to (99, 89): Allegro keeps cr = 100, cb = 90.
    // Clipping is switched off while drawing so that anything drawn shows;
    // the bitmap is large enough for every glyph of every case.
    for (Case c : {Case{"inside", 65, 65, true}, Case{"right of the clip", 101, 65, false},
                   Case{"at the clip's right edge", 100, 65, true}, Case{"below the clip", 65, 91, false},
                   Case{"above the clip", 65, 60 - size - 1, false}, Case{"touching the top", 65, 60 - size, true}}) {
        for (bool aa : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (aa ? " aa" : " one-bit"));
            auto b = blank(200, 200);
            set_clip_rect(b.get(), 60, 60, 99, 89);
            set_clip_state(b.get(), FALSE);
            if (aa)
                ttf_print_aa(b.get(), font.get(), c.x, c.y, white, "MMMM");
            else
                ttf_print(b.get(), font.get(), c.x, c.y, white, "MMMM");
            EXPECT_EQ(ink_columns(b.get()).first >= 0, c.draws);
        }
    }

    // A long string, clipping off so every drawn glyph shows in full: what
    // is drawn equals the prefix up to the last pen position inside.
    const std::string text = "ABCDEFGHIJ";
    auto b = blank(400, 40);
    set_clip_rect(b.get(), 0, 0, 49, 39);  // cr = 50
    set_clip_state(b.get(), FALSE);
    ttf_textout(b.get(), font.get(), 3, 5, white, text.c_str());
    size_t drawn = 0;
    for (int pen = 3; drawn < text.size() && pen <= 50; drawn++)
        pen += ttf_text_length(font.get(), text.substr(drawn, 1).c_str());
    ASSERT_GT(drawn, 1u);
    ASSERT_LT(drawn, text.size());
    auto prefix = blank(400, 40);
    ttf_textout(prefix.get(), font.get(), 3, 5, white, text.substr(0, drawn).c_str());
    EXPECT_TRUE(same_pixels(prefix.get(), b.get()));
}

TEST_F(Text, ClipRectangleCutsGlyphsAtItsEdges) {
    ASSERT_EQ(ttf_set_size(font.get(), 24), 0);
    auto full = blank(120, 40), clipped = blank(120, 40);
    ttf_print_aa(full.get(), font.get(), 5, 5, white, "Wolf");
    set_clip_rect(clipped.get(), 10, 12, 40, 30);
    ttf_print_aa(clipped.get(), font.get(), 5, 5, white, "Wolf");
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < 120; x++) {
            const bool inside = x >= 10 && x <= 40 && y >= 12 && y <= 30;
            ASSERT_EQ(getpixel(clipped.get(), x, y), inside ? getpixel(full.get(), x, y) : 0) << x << "," << y;
        }
}

// Over a picture with no background colour: fully covered pixels take the
// text colour exactly, partly covered ones lie between picture and text,
// uncovered ones keep the picture; afterwards drawing is solid again.
TEST_F(Text, AntiAliasedTextBlendsOverThePicture) {
    ASSERT_EQ(ttf_set_size(font.get(), 24), 0);
    const int picture = makecol16(40, 120, 200);
    const int text = makecol16(250, 20, 60);
    auto b = blank(60, 40, picture);
    ttf_print_aa(b.get(), font.get(), 4, 3, text, "O");
    const GlyphCacheEntry& e = entry_for(font.get(), 'O');
    ASSERT_TRUE(e.grey_present);
    int partial = 0;
    auto between = [](int v, int a, int c) { return v >= std::min(a, c) && v <= std::max(a, c); };
    for (int r = 0; r < e.grey_rows; r++)
        for (int col = 0; col < e.grey_width; col++) {
            const int cover = e.grey_pixels[r * e.grey_width + col];
            const int px = getpixel(b.get(), 4 + e.grey_left + col, 3 + font->ascent - e.grey_top + r);
            if (cover == 255) {
                ASSERT_EQ(px, text);
            } else if (cover == 0) {
                ASSERT_EQ(px, picture);
            } else {
                partial++;
                ASSERT_TRUE(between(getr16(px), getr16(picture), getr16(text)));
                ASSERT_TRUE(between(getg16(px), getg16(picture), getg16(text)));
                ASSERT_TRUE(between(getb16(px), getb16(picture), getb16(text)));
            }
        }
    EXPECT_GT(partial, 0);
    // Back in solid mode: a plain putpixel is not blended.
    putpixel(b.get(), 0, 0, text);
    EXPECT_EQ(getpixel(b.get(), 0, 0), text);
}

// With a background colour, the line's box is filled first and covered
// pixels take the ramp from background to text: full cover is the text.
TEST_F(Text, BackgroundColourFillsTheLineBox) {
    ASSERT_EQ(ttf_set_size(font.get(), 18), 0);
    const int back = makecol16(0, 0, 0);
    const int picture = makecol16(0, 0, 255);
    EXPECT_EQ(ttf_set_background(back), -1);
    for (bool aa : {false, true}) {
        SCOPED_TRACE(aa ? "aa" : "one-bit");
        auto b = blank(120, 40, picture);
        const int len = ttf_text_length(font.get(), "Hi 5");
        if (aa)
            ttf_print_aa(b.get(), font.get(), 10, 8, white, "Hi %d", 5);
        else
            ttf_print(b.get(), font.get(), 10, 8, white, "Hi %d", 5);
        int whites = 0;
        for (int y = 0; y < 40; y++)
            for (int x = 0; x < 120; x++) {
                const int px = getpixel(b.get(), x, y);
                const bool in_box = x >= 10 && x < 10 + len && y >= 8 && y < 8 + 18;
                if (!in_box) {
                    ASSERT_EQ(px, picture) << x << "," << y;
                    continue;
                }
                ASSERT_NE(px, picture) << x << "," << y;
                whites += px == white;
                // Greys only: the ramp runs from black to white.
                ASSERT_EQ(getr16(px) >> 3, getb16(px) >> 3) << x << "," << y;
            }
        EXPECT_GT(whites, 20);
    }
    EXPECT_EQ(ttf_set_background(-1), back);
}

}  // namespace
