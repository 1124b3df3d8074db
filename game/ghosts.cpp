#include "game/ghosts.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "actors/camera.h"
#include "actors/player_draw.h"
#include "game/replays.h"
#include "level/level.h"
#include "records/game_status.h"
#include "records/resources.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "support/blend.h"
#include "support/ttf.h"
#include "support/utf8.h"

namespace {

constexpr int MESSAGE_RED = (255 << 16) | (96 << 8) | 64;

// The marker: a small shaded label, kept this far inside the screen and
// below the HUD's top row.
constexpr int MARKER_TEXT_SIZE = 9;
constexpr int MARKER_MARGIN = 4;
constexpr int MARKER_TOP = 36;
constexpr int MARKER_PAD = 2;
constexpr int MARKER_SHADE = 150;

// Where the ghost was last seen on a map, gathered as its run goes on.
struct SeenPlace {
    bool seen = false;
    int x = 0;
    int y = 0;
};

struct TrialGhost {
    bool loaded = false;
    GhostTrack track;
    int32_t seen_up_to = -1;  // samples up to this one are in `last_seen`
    std::vector<SeenPlace> last_seen;  // by map number
    TrialCheck trial_running = nullptr;
} ghost;

bool read_file(const std::string& path, std::string& out, bool& missing) {
    std::ifstream in(path, std::ios::binary);
    missing = !in;
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// The ghost's sample for this frame; null when it has finished its run.
const GhostSample* sample_now() {
    const int32_t tick = level_run_tick();
    const std::vector<GhostSample>& samples = ghost.track.samples;
    if (tick < 0 || static_cast<size_t>(tick) >= samples.size()) return nullptr;
    // The last place on each map, up to this tick (a restart keeps the count
    // going, so ticks only go forward; anything else starts over).
    if (tick < ghost.seen_up_to) {
        ghost.seen_up_to = -1;
        ghost.last_seen.clear();
    }
    for (int32_t t = ghost.seen_up_to + 1; t <= tick; ++t) {
        const GhostSample& s = samples[static_cast<size_t>(t)];
        if (static_cast<size_t>(s.map) >= ghost.last_seen.size()) ghost.last_seen.resize(static_cast<size_t>(s.map) + 1);
        ghost.last_seen[static_cast<size_t>(s.map)] = {true, s.x, s.y};
    }
    ghost.seen_up_to = tick;
    return &samples[static_cast<size_t>(tick)];
}

int clamp_to(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void set_trial_ghost(const GhostTrack& track, TrialCheck trial_running) {
    ghost = TrialGhost{};
    ghost.loaded = true;
    ghost.track = track;
    ghost.trial_running = trial_running;
}

void forget_trial_ghost() { ghost = TrialGhost{}; }

bool trial_ghost_loaded() { return ghost.loaded; }

void load_trial_ghost(int slot, const std::string& level_name, TrialCheck trial_running) {
    forget_trial_ghost();
    const std::string path = best_ghost_path(slot, level_name);
    std::string text;
    bool missing = false;
    if (!read_file(path, text, missing)) {
        // A best run kept before ghosts were kept simply has none.
        if (!missing) show_message("the ghost of your best run cannot be read", MESSAGE_RED);
        return;
    }
    GhostTrack track;
    std::string problem;
    if (!parse_ghost_track(text, track, problem)) {
        show_message("the ghost of your best run is damaged (" + problem + "); racing without it", MESSAGE_RED);
        return;
    }
    uint64_t hash = 0;
    if (!level_file_hash(level_name, hash) || hash != track.level_hash) {
        show_message("the level has changed since your best run; racing without its ghost", MESSAGE_RED);
        return;
    }
    set_trial_ghost(track, trial_running);
}

bool ghost_raced() {
    return ghost.loaded && settings.ghosts && ghost.trial_running && ghost.trial_running() && !playback_active();
}

void draw_ghost() {
    if (!ghost_raced()) return;
    const GhostSample* s = sample_now();
    if (!s || s->map != level.current_map) return;
    draw_see_through_bear(static_cast<BearPicture>(s->picture), s->x, s->y, s->facing_right);
}

void draw_ghost_marker() {
    if (!ghost_raced() || !draw_buffer || !hud_font) return;
    const GhostSample* s = sample_now();
    if (!s || s->map == level.current_map) return;
    // Where it left this map (the door it took), or a corner when it has
    // not been here yet.
    const size_t here = static_cast<size_t>(level.current_map);
    const bool seen = here < ghost.last_seen.size() && ghost.last_seen[here].seen;
    int x = MARKER_MARGIN, y = MARKER_TOP;
    bool off_left = false, off_right = false;
    if (seen) {
        x = ghost.last_seen[here].x - static_cast<int>(camera.x);
        y = ghost.last_seen[here].y - static_cast<int>(camera.y);
        off_left = x < MARKER_MARGIN;
        off_right = x > SCREEN_WIDTH - MARKER_MARGIN;
    }
    const std::string text = std::string(off_left ? "< " : "") + "ghost: map " + std::to_string(s->map) +
                             (off_right ? " >" : "");
    const int old_size = ttf_get_size(hud_font);
    ttf_set_size(hud_font, MARKER_TEXT_SIZE);
    const int w = ttf_text_length(hud_font, text.c_str()) + 2 * MARKER_PAD;
    const int h = MARKER_TEXT_SIZE + 2 * MARKER_PAD;
    x = clamp_to(x - w / 2, MARKER_MARGIN, SCREEN_WIDTH - MARKER_MARGIN - w);
    y = clamp_to(y - h, MARKER_TOP, SCREEN_HEIGHT - MARKER_MARGIN - h);
    blend_rect(draw_buffer, x, y, w, h, makecol(0, 0, 0), MARKER_SHADE);
    ttf_textout_aa(draw_buffer, hud_font, x + MARKER_PAD, y + MARKER_PAD, makecol(220, 235, 255), text.c_str());
    if (old_size > 0) ttf_set_size(hud_font, old_size);
}
