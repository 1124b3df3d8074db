// Fuzzes the BMP header check, and hands every file it accepts to Allegro's
// own BMP loader: what passes must load without a crash or a runaway
// allocation.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "fuzz/memory_file.h"
#include "support/bmp_check.h"
#include "support/gif_reader.h"

namespace {

bool start() {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    // Keeps each run quick; the cap itself is what is being exercised.
    gif_max_pixels = 1L << 18;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool started = start();
    (void)started;
    if (!bmp_header_problem(data, size, size).empty()) return 0;
    MemoryFile m{data, size};
    PACKFILE* f = pack_fopen_vtable(&memory_vtable, &m);
    if (!f) return 0;
    PALETTE pal;
    BITMAP* bmp = load_bmp_pf(f, pal);
    pack_fclose(f);
    if (bmp) destroy_bitmap(bmp);
    return 0;
}
