// Fuzzes the WAV check, and hands every file it accepts to Allegro's own
// sample loader: what passes must load without a crash or a runaway
// allocation.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "fuzz/memory_file.h"
#include "support/wav_check.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!wav_problem(data, size).empty()) return 0;
    MemoryFile m{data, size};
    PACKFILE* f = pack_fopen_vtable(&memory_vtable, &m);
    if (!f) return 0;
    SAMPLE* s = load_wav_pf(f);
    pack_fclose(f);
    if (s) destroy_sample(s);
    return 0;
}
