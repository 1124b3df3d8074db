// Fuzzes the GIF reader from memory: parsing, LZW decoding, composing the
// final picture, and writing back whatever was read.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "support/gif_reader.h"
#include "support/gif_writer.h"

namespace {

bool start() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    install_gif_format();
    // Keeps each run quick; the limit itself is what is being exercised.
    gif_max_pixels = 1L << 16;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start();
    (void)started;

    PALETTE pal;
    if (BITMAP* bmp = load_gif_bitmap_memory(data, size, pal)) destroy_bitmap(bmp);

    // Whatever reads must write, and read back to the same pictures.
    GifFile* gif = read_gif_memory(data, size);
    if (!gif) return 0;
    std::vector<uint8_t> again;
    if (write_gif_memory(gif, again) != 0) abort();
    GifFile* copy = read_gif_memory(again.data(), again.size());
    if (!copy || copy->frame_count != gif->frame_count) abort();
    for (int i = 0; i < gif->frame_count; i++) {
        BITMAP* a = gif->frames[i].picture;
        BITMAP* b = copy->frames[i].picture;
        if (a->w != b->w || a->h != b->h) abort();
        for (int y = 0; y < a->h; y++)
            for (int x = 0; x < a->w; x++)
                if (a->line[y][x] != b->line[y][x]) abort();
    }
    free_gif(copy);
    free_gif(gif);
    return 0;
}
