// Any bytes as a ghost file: the reader either accepts a track whose every
// place, picture and map lies within the limits and whose count matches its
// header, or refuses it with a message.
#include "game/ghost_track.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    GhostTrack track;
    std::string problem;
    const bool ok = parse_ghost_track(std::string_view(reinterpret_cast<const char*>(data), size), track, problem);
    if (!ok) {
        if (problem.empty() || !track.samples.empty()) std::abort();
        return 0;
    }
    if (track.samples.size() > static_cast<size_t>(GHOST_MAX_TICKS)) std::abort();
    for (const GhostSample& s : track.samples)
        if (s.x < -GHOST_PLACE_LIMIT || s.x > GHOST_PLACE_LIMIT || s.y < -GHOST_PLACE_LIMIT ||
            s.y > GHOST_PLACE_LIMIT || s.picture > GHOST_LAST_PICTURE || s.map < 0 || s.map > GHOST_MAX_MAP)
            std::abort();
    // What the reader accepted, written out, reads back the same.
    GhostTrack again;
    if (!parse_ghost_track(format_ghost_track(track), again, problem)) std::abort();
    if (again.samples.size() != track.samples.size() || again.level_hash != track.level_hash) std::abort();
    for (size_t i = 0; i < track.samples.size(); ++i) {
        const GhostSample &a = track.samples[i], &b = again.samples[i];
        if (a.map != b.map || a.x != b.x || a.y != b.y || a.picture != b.picture || a.facing_right != b.facing_right)
            std::abort();
    }
    return 0;
}
