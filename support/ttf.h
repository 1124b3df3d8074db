#pragma once
// TrueType text on Allegro bitmaps, rasterised by FreeType 2: one-bit or
// anti-aliased, left-aligned, centred or right-aligned, printf-formatted.
#include <allegro.h>

// FreeType's face handle, without pulling FreeType into every caller.
typedef struct FT_FaceRec_* FT_Face;

#include <cstddef>
#include <cstdint>
#include <vector>

// One glyph at the font's current size; all zero until first used (a plain
// record with no initialisers, so a size's glyphs can be one zeroed
// allocation whose pages are only touched for the glyphs drawn).
struct GlyphCacheEntry {
    bool cached;
    int mono_width, mono_rows, mono_left, mono_top;
    bool mono_present;
    unsigned char* mono_pixels;  // one byte per pixel, non-zero = set
    int grey_width, grey_rows, grey_left, grey_top;
    bool grey_present;
    unsigned char* grey_pixels;  // coverage 0 to 255 per pixel
    int advance_x;
    int advance_y;
};

// The glyphs rendered at one line height, kept so that going back to a size
// used before (the HUD changes size several times a frame) finds its glyphs
// ready instead of rendering them all again.
struct TtfSizeCache {
    int size = 0;        // line height; 0 = slot unused
    int pixel_size = 0;  // FreeType pixel size chosen for it
    int ascent = 0;
    GlyphCacheEntry* glyphs = nullptr;  // one per glyph of the face, zeroed
    std::vector<unsigned> filled;       // the glyphs rendered, to empty them without reading the rest
};
// How many line heights a font keeps rendered glyphs for; the least recently
// chosen one makes room for a new height.
constexpr int TTF_CACHED_SIZES = 8;

struct TtfFont {
    FT_Face face = nullptr;
    unsigned serial = 0;  // this font's own number: no other font opened in this run has it
    int size = 0;                     // line height asked for by the last successful ttf_set_size
    int pixel_size = 0;               // FreeType pixel size chosen for it
    int ascent = 0;                   // ascender at that size, whole pixels
    unsigned char* memory = nullptr;  // private copy of the font data, if opened from memory
    size_t memory_size = 0;
    int spacing = 0;                   // extra pixels after every advancing glyph, 0 to 4096
    GlyphCacheEntry* cache = nullptr;  // the current size's glyphs, one per glyph of the face
    int cache_slot = 0;                // the slot of sizes[] they belong to
    int glyph_count = 0;
    TtfSizeCache sizes[TTF_CACHED_SIZES];
    unsigned size_uses[TTF_CACHED_SIZES] = {};  // when each slot was last chosen
    unsigned size_clock = 0;
    int* fixed_sizes = nullptr;  // heights of fixed sizes, then -1
    int ascii_glyph[128] = {};   // glyph index of each ASCII character + 1; 0 = not looked up yet
};

// Allegro's 16-bit translucent blend of `colour` (spread) over `dest` at
// strength `cover` (1 to 254), worked the way its blender works, so the
// result is the very pixel putpixel gives in translucent mode: both colours
// spread so green sits apart from red and blue, then mixed in 32 steps.
// Anti-aliased text on a 16-bit memory bitmap blends its edges this way.
constexpr unsigned long TTF_SPREAD_MASK_16 = 0x7E0F81F;
inline unsigned long ttf_spread16(unsigned long c) { return ((c & 0xFFFF) | (c << 16)) & TTF_SPREAD_MASK_16; }
inline uint16_t ttf_blend16(unsigned long spread_colour, uint16_t dest, int cover) {
    const unsigned long steps = static_cast<unsigned long>(cover + 1) / 8;
    const unsigned long under = ttf_spread16(dest);
    const unsigned long mixed = ((spread_colour - under) * steps / 32 + under) & TTF_SPREAD_MASK_16;
    return static_cast<uint16_t>((mixed & 0xFFFF) | (mixed >> 16));
}

// Formatted text is cut to this many bytes, terminator included.
constexpr int TTF_TEXT_BUFFER = 512;

int ttf_init();
void ttf_exit();

TtfFont* ttf_load_font(const char* filename);
TtfFont* ttf_load_font_from_memory(const void* data, size_t size);
void ttf_destroy_font(TtfFont* font);

// Line height in pixels (ascender + |descender|). 0 on success, -1 on
// failure (the size stays as it was).
int ttf_set_size(TtfFont* font, int height);
int ttf_get_size(const TtfFont* font);
void ttf_set_spacing(TtfFont* font, int pixels);
// Text background colour, -1 = transparent. Returns the previous one.
int ttf_set_background(int colour);
int ttf_get_background();

int ttf_text_length(TtfFont* font, const char* text);

// The glyph for a character at the current size, rendered when first asked
// for; an empty entry when the face has none. Valid until the size changes.
const GlyphCacheEntry& ttf_glyph(TtfFont* font, unsigned character);
// Forgets every rendered glyph of every size (they are rendered again when
// next drawn).
void ttf_forget_glyphs(TtfFont* font);

// Formatted drawing; y is the top of the text line.
void ttf_print(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_print_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_print_centre(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_print_centre_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_print_right(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));
void ttf_print_right_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* format, ...)
    __attribute__((format(printf, 6, 7)));

// The same without formatting.
void ttf_textout(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
void ttf_textout_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
void ttf_textout_centre(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
void ttf_textout_centre_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
void ttf_textout_right(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
void ttf_textout_right_aa(BITMAP* bmp, TtfFont* font, int x, int y, int colour, const char* text);
