// Any bytes as the world file.
#include "level/world.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/waits.h"

// Allegro is started with no system driver, so the world reader can run without a window or a
// screen.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    World w;
    read_world_text(w, std::string_view(reinterpret_cast<const char*>(data), size));
    // However malformed the input is, the world must still be on its first level after reading;
    // any other index aborts, so the fuzzer records these bytes.
    if (w.current_level_index != 0) std::abort();
    // Cleared on each run so that what one input added to wait_log does not carry into the next.
    wait_log.clear();
    return 0;
}
