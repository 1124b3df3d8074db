// Any bytes as a level file whose map blocks 1 and 2 are read: the grid must
// never be written outside its 400 x 300 cells, and nothing may hang or leak.
#include "level/map.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "shell/waits.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::unique_ptr<Map> map = std::make_unique<Map>();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    for (int number : {1, 2}) {
        read_map_text(*map, text, number, "levels and maps/fuzz.lv2");
        if (map->width < 1 || map->width > MAP_MAX_WIDTH || map->height < 1 || map->height > MAP_MAX_HEIGHT)
            std::abort();
    }
    clear_map(*map);
    wait_log.clear();
    return 0;
}
