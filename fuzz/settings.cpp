// Any bytes as the player's settings file: read over the defaults, written
// back, and the written text must read back whole, with no problem named.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "shell/settings.h"
#include "shell/waits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string problem;
    const Settings read = parse_settings(std::string(reinterpret_cast<const char*>(data), size), &problem);
    const std::string written = format_settings(read);
    std::string again_problem;
    const Settings again = parse_settings(written, &again_problem);
    if (!again_problem.empty() || format_settings(again) != written) std::abort();
    wait_log.clear();
    return 0;
}
