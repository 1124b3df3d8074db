// Any bytes as a saved game: what the reader accepts, the writer writes back
// to a text that reads back the same; what it refuses comes with a reason.
#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/saved_games.h"
#include "level/world.h"
#include "shell/waits.h"

namespace {
World campaign;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    set_color_depth(16);
    campaign.levels = {{1, "w01_first_steps.lv2"}, {2, "w02_hill_and_ladder.lv2"}, {3, "w03_keys_and_levers.lv2"}};
    campaign.current_level_index = 0;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Progress p;
    std::string problem;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (!parse_progress(text, campaign, p, problem)) {
        if (problem.empty()) std::abort();
        return 0;
    }
    const std::string written = format_progress(p);
    Progress again;
    if (!parse_progress(written, campaign, again, problem) || format_progress(again) != written) std::abort();
    wait_log.clear();
    return 0;
}
