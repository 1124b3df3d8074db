// TrueType text layer over FreeType 2. Glyphs are rasterised once per size
// into byte images (one-bit and grey) and kept for the last few sizes used.
// Anti-aliased text on a 16-bit memory bitmap is written straight into its
// rows, blended as Allegro's translucent putpixel blends; elsewhere it goes
// through putpixel.
#include "support/ttf.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_GLYPH_H

#include <cstdarg>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// FreeType library handle shared by every font; it is set by ttf_init, and ttf_load_font and
// ttf_load_font_from_memory refuse to work until ttf_init has succeeded.
FT_Library library = nullptr;
bool initialised = false;
// Text background colour shared by all fonts: -1 means none. Any other value makes draw_text fill
// the text's box first and blend anti-aliased edges through a colour ramp instead of translucency.
int background = -1;

// Pixel sizes beyond this are never tried when searching for a line
// height, so a face whose metrics do not grow cannot keep the search going.
constexpr int kLargestPixelSize = 4096;
// Upper bound ttf_set_spacing clamps to, so extra per-glyph spacing cannot grow without limit.
constexpr int kMaxSpacing = 4096;

// Frees both pixel copies and resets the entry to a value-initialised one, so no freed pointer
// stays behind in it.
void free_entry(GlyphCacheEntry& e) {
    std::free(e.mono_pixels);
    std::free(e.grey_pixels);
    e = GlyphCacheEntry{};
}

// Only the glyphs rendered are read and emptied: the untouched rest of a
// large face's array stays unmapped.
void empty_glyphs(TtfSizeCache& slot) {
    // A slot that was never given an array has null glyphs; ttf_destroy_font and ttf_forget_glyphs
    // call this on every slot, so that case must pass.
    if (slot.glyphs)
        for (unsigned i : slot.filled) free_entry(slot.glyphs[i]);
    slot.filled.clear();
}

// Makes slot `i` the current size.
void choose_size_slot(TtfFont* typeface, int i) {
    // The font's cache pointer follows the chosen slot, and its use stamp comes from a per-font
    // clock that only increases, which is what free_size_slot compares to find the least recently
    // chosen slot.
    TtfSizeCache& slot = typeface->sizes[i];
    typeface->cache = slot.glyphs;
    typeface->cache_slot = i;
    typeface->size_uses[i] = ++typeface->size_clock;
}

// A slot for a size not kept yet: an unused one, else the one chosen least
// recently, emptied. Its glyph array is ready.
int free_size_slot(TtfFont* typeface) {
    // The first slot with no array wins at once. Otherwise the lowest stamp wins: with every slot
    // filled and stamps {5, 2, 9}, slot 1 is taken.
    int best = 0;
    for (int i = 0; i < TTF_CACHED_SIZES; i++) {
        if (!typeface->sizes[i].glyphs) {
            best = i;
            break;
        }
        if (typeface->size_uses[i] < typeface->size_uses[best]) best = i;
    }
    TtfSizeCache& slot = typeface->sizes[best];
    // A reused slot keeps its array and only frees the glyphs it rendered. A new array holds one
    // entry per glyph index, or one for a face reporting no glyphs, and calloc zeroes it.
    if (slot.glyphs)
        empty_glyphs(slot);
    else
        slot.glyphs = static_cast<GlyphCacheEntry*>(
            std::calloc(static_cast<size_t>(typeface->glyph_count > 0 ? typeface->glyph_count : 1),
                        sizeof(GlyphCacheEntry)));
    // Size 0 never matches a lookup in ttf_set_size, which rejects h <= 0, so the slot is not
    // found by size until the caller records one.
    slot.size = 0;
    return best;
}

// FreeType metrics are 26.6 fixed point; shifting out the six fraction bits floors to whole
// pixels, e.g. 832 gives 13.
int whole_pixels(FT_Pos v) { return static_cast<int>(v >> 6); }

// Line height is the sum of the magnitudes of ascender and descender, e.g. ascender 12 and
// descender -4 give 16.
int line_height(FT_Face face) {
    const int a = whole_pixels(face->size->metrics.ascender);
    const int d = whole_pixels(face->size->metrics.descender);
    return (a < 0 ? -a : a) + (d < 0 ? -d : d);
}

// Each font opened gets a number of its own, never given again.
unsigned next_serial = 0;

// Copies a rendered bitmap's rows into one byte per pixel.
unsigned char* copy_rows(const FT_Bitmap& bm, bool one_bit) {
    // Each output pixel is one byte: 0 or 1 for one-bit bitmaps, the coverage byte for grey ones.
    const int w = static_cast<int>(bm.width), rows = static_cast<int>(bm.rows);
    if (w <= 0 || rows <= 0) return nullptr;
    unsigned char* out = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(w) * rows));
    if (!out) return nullptr;
    // The absolute pitch is the stride between source rows; one-bit rows pack eight pixels per
    // byte, most significant bit first, so x = 10 reads bit 5 of byte 1.
    const int pitch = bm.pitch < 0 ? -bm.pitch : bm.pitch;
    for (int y = 0; y < rows; y++) {
        const unsigned char* src = bm.buffer + static_cast<size_t>(y) * pitch;
        unsigned char* dst = out + static_cast<size_t>(y) * w;
        if (one_bit) {
            for (int x = 0; x < w; x++) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
        } else {
            std::memcpy(dst, src, w);
        }
    }
    return out;
}

// The glyph's bitmap in the given mode, or null; the copy is released by
// the caller.
FT_BitmapGlyph render_copy(FT_Glyph glyph, FT_Render_Mode mode, FT_Glyph& copy) {
    // copy is cleared first and left holding whatever FreeType made, so the caller frees it even
    // when null is returned.
    copy = nullptr;
    if (FT_Glyph_Copy(glyph, &copy) != 0) return nullptr;
    if (copy->format != FT_GLYPH_FORMAT_BITMAP && FT_Glyph_To_Bitmap(&copy, mode, nullptr, 1) != 0) return nullptr;
    if (copy->format != FT_GLYPH_FORMAT_BITMAP) return nullptr;
    return reinterpret_cast<FT_BitmapGlyph>(copy);
}

// Entry used for characters the face cannot map to one of its glyphs.
GlyphCacheEntry nothing;

// Maps a character to a glyph index through the face's charmap; with no charmap the character is
// used as the index itself. ASCII lookups are remembered as index + 1, so 0 means not looked up
// yet.
GlyphCacheEntry& prepare_glyph(TtfFont* typeface, unsigned character) {
    FT_Face face = typeface->face;
    unsigned index = character;
    if (face->charmap) {
        if (character < 128) {
            int& known = typeface->ascii_glyph[character];
            if (known == 0) known = static_cast<int>(FT_Get_Char_Index(face, character)) + 1;
            index = static_cast<unsigned>(known - 1);
        } else {
            index = FT_Get_Char_Index(face, character);
        }
    }
    // Out-of-range indices and a font with no glyph array share one empty entry, reset on each
    // call; its zero advance makes it add no width.
    if (index >= static_cast<unsigned>(typeface->glyph_count) || !typeface->cache) {
        nothing = GlyphCacheEntry{};
        return nothing;
    }
    GlyphCacheEntry& e = typeface->cache[index];
    if (e.cached) return e;
    // Going back to a kept size does not touch the face; it is set to the
    // size only when a glyph has to be rendered.
    if (typeface->pixel_size > 0 && face->size && face->size->metrics.y_ppem != typeface->pixel_size)
        FT_Set_Pixel_Sizes(face, 0, typeface->pixel_size);
    // The entry is marked cached and recorded in the slot before rendering, so a glyph that fails
    // to load is not tried again and empty_glyphs still frees it.
    e.cached = true;
    typeface->sizes[typeface->cache_slot].filled.push_back(index);
    e.mono_present = false;
    e.grey_present = false;
    FT_Glyph glyph = nullptr;
    // On a load failure neither bitmap is present, and the entry is returned as it stands.
    if (FT_Load_Glyph(face, index, 0) != 0 || FT_Get_Glyph(face->glyph, &glyph) != 0) return e;

    FT_Glyph copy;
    // Both renderings are made from one loaded outline: draw_text uses the one-bit image for plain
    // text and the grey one for anti-aliased text.
    if (FT_BitmapGlyph bg = render_copy(glyph, FT_RENDER_MODE_MONO, copy)) {
        if (bg->bitmap.pixel_mode == FT_PIXEL_MODE_MONO) {
            e.mono_width = static_cast<int>(bg->bitmap.width);
            e.mono_rows = static_cast<int>(bg->bitmap.rows);
            e.mono_left = bg->left;
            e.mono_top = bg->top;
            e.mono_pixels = copy_rows(bg->bitmap, true);
            e.mono_present = true;
        }
    }
    if (copy) FT_Done_Glyph(copy);

    if (FT_BitmapGlyph bg = render_copy(glyph, FT_RENDER_MODE_NORMAL, copy)) {
        if (bg->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            e.grey_width = static_cast<int>(bg->bitmap.width);
            e.grey_rows = static_cast<int>(bg->bitmap.rows);
            e.grey_left = bg->left;
            e.grey_top = bg->top;
            e.grey_pixels = copy_rows(bg->bitmap, false);
            // Grey bitmaps with fewer than 256 levels are stretched to the 0..255 range draw_text
            // expects, e.g. 16 levels give scale 16, so level 15 becomes 240.
            const int levels = bg->bitmap.num_grays;
            if (levels > 0 && levels != 256 && e.grey_pixels) {
                const int scale = 256 / levels;
                const size_t n = static_cast<size_t>(e.grey_width) * e.grey_rows;
                for (size_t i = 0; i < n; i++) {
                    const int v = e.grey_pixels[i] * scale;
                    e.grey_pixels[i] = static_cast<unsigned char>(v > 255 ? 255 : v);
                }
            }
            e.grey_present = true;
        }
    }
    if (copy) FT_Done_Glyph(copy);

    // Advances are read from the face's glyph slot, filled by the FT_Load_Glyph above, in whole
    // pixels.
    e.advance_x = whole_pixels(face->glyph->advance.x);
    e.advance_y = whole_pixels(face->glyph->advance.y);
    FT_Done_Glyph(glyph);
    return e;
}

// Gives the font its serial and glyph count, records fixed sizes ended by -1, and sets a first
// size: 8 for scalable faces, else the first fixed height.
TtfFont* finish_loading(TtfFont* typeface) {
    FT_Face face = typeface->face;
    typeface->serial = ++next_serial;
    typeface->glyph_count = face->num_glyphs > 0 ? static_cast<int>(face->num_glyphs) : 0;
    const bool scalable = FT_IS_SCALABLE(face);
    const int fixed = scalable ? 0 : face->num_fixed_sizes;
    typeface->fixed_sizes = new int[fixed + 1];
    for (int i = 0; i < fixed; i++) typeface->fixed_sizes[i] = face->available_sizes[i].height;
    typeface->fixed_sizes[fixed] = -1;
    ttf_set_size(typeface, scalable || fixed == 0 ? 8 : typeface->fixed_sizes[0]);
    // No size could be set: glyphs are still kept, at the face's own size.
    if (!typeface->cache) choose_size_slot(typeface, free_size_slot(typeface));
    // Spacing starts at no extra pixels between glyphs.
    typeface->spacing = 0;
    return typeface;
}

// Where and how one string is drawn.
enum class Align { left, centre, right };

// Alignment is applied by measuring the whole text first, which also renders its glyphs into the
// current size's cache.
void draw_text(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text, bool aa, Align align) {
    if (!bmp || !typeface || !typeface->face || !text) return;
    const int length = ttf_text_length(typeface, text);
    if (align == Align::centre) x -= length / 2;
    if (align == Align::right) x -= length;

    // Skipped when the line lies wholly above or below the clip rectangle or starts right of it;
    // the left edge is left to the per-pixel clipping.
    if (!(y + typeface->size >= bmp->ct && y <= bmp->cb && x <= bmp->cr)) return;

    const int depth = bitmap_color_depth(bmp);
    int ramp[256];
    // The ramp steps each channel from background to colour in 8.8 fixed point by (to - from + 1)
    // per level; from 0 to 31, level 128 gives 4096 >> 8 = 16 and level 255 gives 31.
    if (background != -1) {
        rectfill(bmp, x, y, x + length - 1, y + typeface->size - 1, background);
        if (aa) {
            const int from[3] = {getr_depth(depth, background), getg_depth(depth, background),
                                 getb_depth(depth, background)};
            const int to[3] = {getr_depth(depth, colour), getg_depth(depth, colour), getb_depth(depth, colour)};
            int acc[3], step[3];
            for (int k = 0; k < 3; k++) {
                acc[k] = from[k] * 256;
                step[k] = to[k] - from[k] + 1;
            }
            for (int i = 0; i < 256; i++) {
                ramp[i] = makecol_depth(depth, acc[0] >> 8, acc[1] >> 8, acc[2] >> 8);
                for (int k = 0; k < 3; k++) acc[k] += step[k];
            }
        }
    }

    // Anti-aliased text over a 16-bit memory bitmap: the same pixels putpixel
    // gives in solid and translucent mode, written straight into the rows.
    const bool direct = aa && background == -1 && depth == 16 && is_memory_bitmap(bmp);
    // Clip bounds for the direct path: the bitmap's clip rectangle when clipping is on, else the
    // whole bitmap.
    const int clip_l = bmp->clip ? bmp->cl : 0, clip_r = bmp->clip ? bmp->cr : bmp->w;
    const int clip_t = bmp->clip ? bmp->ct : 0, clip_b = bmp->clip ? bmp->cb : bmp->h;
    int last_blend = 0;  // the last translucent strength drawn with, 0 = none
    const unsigned long spread_colour = ttf_spread16(static_cast<unsigned long>(colour));

    acquire_bitmap(bmp);
    // The drawing mode is changed only when the needed strength differs from the current one,
    // saving a drawing_mode call per pixel.
    int strength = -2;  // translucent strength currently set; -1 solid, -2 not known yet
    const char* p = text;
    // Drawing stops at the terminating character or once the pen passes the right clip edge.
    for (int c = ugetxc(&p); c != 0 && x <= bmp->cr; c = ugetxc(&p)) {
        const GlyphCacheEntry& g = prepare_glyph(typeface, static_cast<unsigned>(c));
        // One-bit glyphs go through putpixel, which does the clipping.
        if (!aa && g.mono_present && g.mono_pixels) {
            const int top = y + typeface->ascent - g.mono_top;
            for (int row = 0; row < g.mono_rows; row++)
                for (int col = 0; col < g.mono_width; col++)
                    if (g.mono_pixels[row * g.mono_width + col])
                        putpixel(bmp, x + g.mono_left + col, top + row, colour);
        } else if (direct && g.grey_present && g.grey_pixels) {
            const int top = y + typeface->ascent - g.grey_top;
            const int left = x + g.grey_left;
            // Rows and columns are clamped to the clip bounds, e.g. top = -3 with clip top 0
            // starts at glyph row 3.
            const int row_from = clip_t - top > 0 ? clip_t - top : 0;
            const int row_to = clip_b - top < g.grey_rows ? clip_b - top : g.grey_rows;
            const int col_from = clip_l - left > 0 ? clip_l - left : 0;
            const int col_to = clip_r - left < g.grey_width ? clip_r - left : g.grey_width;
            for (int row = row_from; row < row_to; row++) {
                const unsigned char* cover_row = g.grey_pixels + row * g.grey_width;
                uint16_t* line = reinterpret_cast<uint16_t*>(bmp->line[top + row]);
                for (int col = col_from; col < col_to; col++) {
                    const int cover = cover_row[col];
                    if (cover == 0) continue;
                    uint16_t& out = line[left + col];
                    // Full cover is written as the plain colour, as solid putpixel would write it.
                    if (cover == 255) {
                        out = static_cast<uint16_t>(colour);
                    } else {
                        out = ttf_blend16(spread_colour, out, cover);
                        last_blend = cover;
                    }
                }
            }
        } else if (aa && g.grey_present && g.grey_pixels) {
            const int top = y + typeface->ascent - g.grey_top;
            for (int row = 0; row < g.grey_rows; row++)
                for (int col = 0; col < g.grey_width; col++) {
                    const int cover = g.grey_pixels[row * g.grey_width + col];
                    if (cover == 0) continue;
                    const int px = x + g.grey_left + col, py = top + row;
                    // With a background set, coverage picks a ramp colour and nothing is blended.
                    if (background != -1) {
                        putpixel(bmp, px, py, ramp[cover]);
                    } else if (cover == 255) {
                        if (strength != -1) {
                            drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
                            strength = -1;
                        }
                        putpixel(bmp, px, py, colour);
                    } else {
                        if (strength != cover) {
                            set_trans_blender(0, 0, 0, cover);
                            drawing_mode(DRAW_MODE_TRANS, nullptr, 0, 0);
                            strength = cover;
                        }
                        putpixel(bmp, px, py, colour);
                    }
                }
        }
        // Spacing is added only after glyphs that move the pen, so unmapped characters add none; a
        // vertical advance moves y likewise.
        if (g.advance_x != 0) x += g.advance_x + typeface->spacing;
        if (g.advance_y != 0) y += g.advance_y + typeface->spacing;
    }
    release_bitmap(bmp);
    // The blender is left as translucent drawing leaves it.
    if (last_blend > 0) set_trans_blender(0, 0, 0, last_blend);
    // Anti-aliased drawing without a background always ends in solid mode, whichever mode the
    // caller had set.
    if (aa && background == -1) drawing_mode(DRAW_MODE_SOLID, nullptr, 0, 0);
}

// The formatted text is cut to TTF_TEXT_BUFFER bytes by uvszprintf before drawing.
void print_formatted(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, bool aa, Align align, const char* format,
                     va_list args) {
    if (!format) return;
    char buffer[TTF_TEXT_BUFFER];
    uvszprintf(buffer, sizeof buffer, format, args);
    draw_text(bmp, typeface, x, y, colour, buffer, aa, align);
}

}  // namespace

// Calling again after success does nothing; the result is FreeType's error code, 0 on success.
int ttf_init() {
    if (initialised) return 0;
    const int error = FT_Init_FreeType(&library);
    if (error == 0) initialised = true;
    return error;
}

void ttf_exit() {
    if (!initialised) return;
    FT_Done_FreeType(library);
    library = nullptr;
    initialised = false;
}

TtfFont* ttf_load_font(const char* filename) {
    if (!initialised || !filename) return nullptr;
    TtfFont* typeface = new TtfFont;
    if (FT_New_Face(library, filename, 0, &typeface->face) != 0) {
        delete typeface;
        return nullptr;
    }
    return finish_loading(typeface);
}

TtfFont* ttf_load_font_from_memory(const void* data, size_t size) {
    if (!initialised || !data || size == 0) return nullptr;
    TtfFont* typeface = new TtfFont;
    // FreeType reads a memory face from the given buffer for the face's whole life, so the data is
    // copied into storage owned by the font and freed by ttf_destroy_font.
    typeface->memory = static_cast<unsigned char*>(std::malloc(size));
    if (!typeface->memory) {
        delete typeface;
        return nullptr;
    }
    std::memcpy(typeface->memory, data, size);
    typeface->memory_size = size;
    if (FT_New_Memory_Face(library, typeface->memory, static_cast<FT_Long>(size), 0, &typeface->face) != 0) {
        std::free(typeface->memory);
        delete typeface;
        return nullptr;
    }
    return finish_loading(typeface);
}

// The face is closed before its memory buffer is freed, since the face reads from that buffer.
void ttf_destroy_font(TtfFont* typeface) {
    if (!typeface) return;
    for (TtfSizeCache& slot : typeface->sizes) {
        empty_glyphs(slot);
        std::free(slot.glyphs);
    }
    if (typeface->face) FT_Done_Face(typeface->face);
    delete[] typeface->fixed_sizes;
    std::free(typeface->memory);
    delete typeface;
}

// h is a line height (ascender plus descender magnitude), not a pixel size. A kept size is reused
// without touching the face. Otherwise the search starts at pixel size h: if that line is taller,
// it steps down until the height matches or first falls below h; if shorter, it steps up until it
// matches or overshoots, then backs off one.
int ttf_set_size(TtfFont* typeface, int h) {
    if (!typeface || !typeface->face) return -1;
    if (h == typeface->size) return 0;
    if (h <= 0) return -1;
    for (int i = 0; i < TTF_CACHED_SIZES; i++) {
        const TtfSizeCache& kept = typeface->sizes[i];
        if (kept.size != h || !kept.glyphs) continue;
        choose_size_slot(typeface, i);
        typeface->size = h;
        typeface->pixel_size = kept.pixel_size;
        typeface->ascent = kept.ascent;
        return 0;
    }
    FT_Face face = typeface->face;
    int n = h;
    int direction = 0;
    bool ok = false;
    for (;;) {
        if (n > kLargestPixelSize || FT_Set_Pixel_Sizes(face, 0, n) != 0) break;
        const int d = line_height(face);
        if (d == h) {
            ok = true;
            break;
        }
        if (direction == 0) direction = d > h ? -1 : 1;
        if (direction > 0 && d > h) {
            n -= 1;
            ok = FT_Set_Pixel_Sizes(face, 0, n) == 0;
            break;
        }
        if (direction < 0 && d < h) {
            ok = true;
            break;
        }
        n += direction;
        if (n <= 0) break;
    }
    if (!ok) {
        // On failure the face goes back to the last pixel size used, and the font's recorded size
        // is left unchanged.
        if (typeface->pixel_size > 0) FT_Set_Pixel_Sizes(face, 0, typeface->pixel_size);
        return -1;
    }
    // A size just found gets a fresh slot with its pixel size and ascent, so coming back to it
    // later skips the search.
    const int i = free_size_slot(typeface);
    TtfSizeCache& slot = typeface->sizes[i];
    slot.size = h;
    slot.pixel_size = n;
    slot.ascent = whole_pixels(face->size->metrics.ascender);
    choose_size_slot(typeface, i);
    typeface->size = h;
    typeface->pixel_size = n;
    typeface->ascent = slot.ascent;
    return 0;
}

int ttf_get_size(const TtfFont* typeface) { return typeface ? typeface->size : 0; }

void ttf_set_spacing(TtfFont* typeface, int pixels) {
    if (!typeface) return;
    // Negative spacing becomes 0 and large spacing becomes kMaxSpacing.
    typeface->spacing = pixels < 0 ? 0 : pixels > kMaxSpacing ? kMaxSpacing : pixels;
}

int ttf_get_background() { return background; }

// Returns the previous background so a caller can restore it; the setting applies to every font.
int ttf_set_background(int colour) {
    const int previous = background;
    background = colour;
    return previous;
}

// Each advancing glyph adds its advance plus spacing, trailing spacing included: two 7-pixel
// glyphs with spacing 1 measure 16.
int ttf_text_length(TtfFont* typeface, const char* text) {
    if (!typeface || !typeface->face || !text) return 0;
    int length = 0;
    const char* p = text;
    for (int c = ugetxc(&p); c != 0; c = ugetxc(&p)) {
        const GlyphCacheEntry& g = prepare_glyph(typeface, static_cast<unsigned>(c));
        if (g.advance_x != 0) length += g.advance_x + typeface->spacing;
    }
    return length;
}

// Without a font or face the shared empty entry is returned.
const GlyphCacheEntry& ttf_glyph(TtfFont* typeface, unsigned character) {
    if (!typeface || !typeface->face) {
        nothing = GlyphCacheEntry{};
        return nothing;
    }
    return prepare_glyph(typeface, character);
}

// Every size's glyphs are freed, but the sizes and their arrays stay, so glyphs are rendered again
// on next use.
void ttf_forget_glyphs(TtfFont* typeface) {
    if (!typeface) return;
    for (TtfSizeCache& slot : typeface->sizes) empty_glyphs(slot);
}

// Each generated printer passes its variable arguments to print_formatted with a fixed
// anti-aliasing flag and alignment.
#define TTF_PRINT(name, aa, align)                                                                 \
    void name(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* format, ...) { \
        va_list args;                                                                              \
        va_start(args, format);                                                                    \
        print_formatted(bmp, typeface, x, y, colour, aa, align, format, args);                     \
        va_end(args);                                                                              \
    }
TTF_PRINT(ttf_print, false, Align::left)
TTF_PRINT(ttf_print_aa, true, Align::left)
TTF_PRINT(ttf_print_centre, false, Align::centre)
TTF_PRINT(ttf_print_centre_aa, true, Align::centre)
TTF_PRINT(ttf_print_right, false, Align::right)
TTF_PRINT(ttf_print_right_aa, true, Align::right)
#undef TTF_PRINT

void ttf_textout(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, false, Align::left);
}
void ttf_textout_aa(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, true, Align::left);
}
void ttf_textout_centre(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, false, Align::centre);
}
void ttf_textout_centre_aa(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, true, Align::centre);
}
void ttf_textout_right(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, false, Align::right);
}
void ttf_textout_right_aa(BITMAP* bmp, TtfFont* typeface, int x, int y, int colour, const char* text) {
    draw_text(bmp, typeface, x, y, colour, text, true, Align::right);
}
