// Any bytes as the level-wide part of a level file: the reader must give a
// Level or ignore the lines, never crash, hang or leak.
#include "level/level.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "shell/waits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Level lv;
    read_level_text(lv, std::string_view(reinterpret_cast<const char*>(data), size));
    wait_log.clear();
    return 0;
}
