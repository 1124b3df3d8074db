#pragma once
// GIF images for Allegro: after install_gif_format(), load_bitmap() and
// save_bitmap() accept ".gif" files, and datafile objects of type "GIF " are
// read into GifFile records.
#include <allegro.h>

#include <cstddef>
#include <cstdint>

struct GifColour {
    uint8_t r = 0, g = 0, b = 0, spare = 0;
};

// A colour table. count is 0 when there is no table, otherwise 2 to 256;
// slots at or beyond count stay black.
struct GifPalette {
    int count = 0;
    GifColour entries[256] = {};
};

// One image of a file: its colour indices, its own table (count 0 = uses the
// global one), its place on the logical screen and its graphic control state.
struct GifFrame {
    BITMAP* picture = nullptr;  // 8 bits per pixel, the image's own size
    GifPalette palette;
    int image_left = 0;
    int image_top = 0;
    int delay = 0;            // hundredths of a second
    int disposal = 0;         // 0 to 7
    int transparent = -1;     // colour index, -1 = none
    bool interlaced = false;  // how the image was (or is to be) stored
};

// A whole file. Owns its frames' pictures and its saved area.
struct GifFile {
    int width = 0;  // logical screen
    int height = 0;
    int frame_count = 0;
    GifFrame* frames = nullptr;
    int background = 0;            // colour index from the screen descriptor, never drawn
    int loop = 0;                  // NETSCAPE2.0 repeat count; 0 when absent (-1 = write none)
    GifPalette palette;            // global table
    BITMAP* saved_area = nullptr;  // canvas under the last "restore to previous" frame
};

// Datafile object type "GIF ".
constexpr int DAT_GIF = DAT_ID('G', 'I', 'F', ' ');

// Images larger than this (width x height of one image or of the logical
// screen), or files whose images together exceed four times it, are refused
// as if their bitmaps could not be created: a few bytes of header must not
// be able to claim gigabytes.
extern long gif_max_pixels;

// Registers the reader and writer for ".gif" and the "GIF " datafile object.
void install_gif_format();

// load_bitmap() hook: the final picture of the file (animations composed,
// transparency as the mask colour) in the current colour depth, or NULL.
// pal, when given, receives the file's palette in Allegro's 6-bit form.
BITMAP* load_gif_bitmap(const char* filename, RGB* pal);

// Reads a whole file from f and closes f in every case. NULL on any fault.
GifFile* read_gif(PACKFILE* f);
// The same from bytes in memory (nothing is closed).
GifFile* read_gif_memory(const void* data, size_t size);
// The final picture, as load_gif_bitmap gives it, from bytes in memory.
BITMAP* load_gif_bitmap_memory(const void* data, size_t size, RGB* pal);

// Frees a GifFile and everything it owns (NULL is fine). Takes void* so it
// can serve as the datafile destructor.
void free_gif(void* gif);

// Draws frame `index` onto canvas with the logical screen's top-left corner
// at (x, y), applying the previous frame's disposal first.
void compose_gif_frame(GifFile* gif, BITMAP* canvas, int index, int x, int y);
