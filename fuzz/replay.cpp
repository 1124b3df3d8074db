// Any bytes as a replay file: the reader either accepts a run whose every
// tick lies within its end tick, in order, or refuses it with a message.
#include "game/replay_file.h"

#include <allegro.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    install_allegro(SYSTEM_NONE, &errno, atexit);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Replay r;
    std::string problem;
    const bool ok = parse_replay(std::string_view(reinterpret_cast<const char*>(data), size), r, problem);
    if (!ok) {
        if (problem.empty() || !r.changes.empty()) std::abort();
        return 0;
    }
    int32_t previous = -1;
    for (const ReplayChange& c : r.changes) {
        if (c.tick <= previous || c.tick > r.end_tick) std::abort();
        previous = c.tick;
    }
    if (r.finish_tick > r.end_tick || r.level.empty()) std::abort();
    // What the reader accepted, written out, reads back the same.
    Replay again;
    if (!parse_replay(format_replay(r), again, problem)) std::abort();
    if (again.changes.size() != r.changes.size() || again.clocks.size() != r.clocks.size()) std::abort();
    return 0;
}
