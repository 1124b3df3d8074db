#pragma once
// Writing GIF files: the save_bitmap() hook and a writer for whole GifFile
// records (several frames, local tables, disposal, interlace, loop count).
#include <allegro.h>

#include <cstdint>
#include <vector>

#include "support/gif_reader.h"

// save_bitmap() hook. 8-bit bitmaps are written with pal (or the current
// palette); 15/16/24/32-bit bitmaps with a table of their own distinct
// colours. Palette entries (or colours) that are magenta (255, 0, 255)
// become the file's transparent colour. Returns 0 on success, -1 when the
// file cannot be written, 1 when the bitmap has more than 256 colours or an
// unsupported depth.
int save_gif_bitmap(const char* filename, BITMAP* bmp, const RGB* pal);

// The same into memory; returns 0 on success.
int encode_gif_bitmap(BITMAP* bmp, const RGB* pal, std::vector<uint8_t>& out);

// Writes a whole GifFile: "GIF89a", the global table when palette.count > 0,
// then per frame a graphic control extension, the image descriptor, its
// local table when its palette.count > 0, and the LZW data; a NETSCAPE2.0
// block unless loop is -1. Returns 0 on success.
int write_gif(PACKFILE* f, const GifFile* gif);
int write_gif_memory(const GifFile* gif, std::vector<uint8_t>& out);
int save_gif(const char* filename, const GifFile* gif);

// LZW-compresses count colour indices (each below 2^min_code_size) and
// appends the minimum code size byte, the data sub-blocks and the closing
// zero-length block to out.
void gif_lzw_encode(const uint8_t* indices, size_t count, int min_code_size, std::vector<uint8_t>& out);

// Bits needed for a table of `colours` entries (1 to 8), i.e. the table
// holds 2^bits entries.
int gif_table_bits(int colours);
