// Fuzzes the datafile structure walk, and loads every file it accepts with
// Allegro's own datafile loader (through a scratch file, the only way
// Allegro 4 reads a datafile): what passes must load and unload cleanly.
#include <allegro.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/datafile_check.h"
#include "support/gif_reader.h"

namespace {

std::string scratch_file;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    gif_max_pixels = 1L << 18;
    scratch_file = "/tmp/pawbrawl_fuzz_datafile_" + std::to_string(getpid()) + ".dat";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!datafile_problem(data, size).empty()) return 0;
    FILE* f = std::fopen(scratch_file.c_str(), "wb");
    if (!f) return 0;
    std::fwrite(data, 1, size, f);
    std::fclose(f);
    DATAFILE* dat = load_datafile(scratch_file.c_str());
    if (dat) unload_datafile(dat);
    std::remove(scratch_file.c_str());
    return 0;
}
