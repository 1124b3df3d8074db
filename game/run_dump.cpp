/*
 * Writes text snapshots of the running game to a caller's stream. write_run_dump prints the whole
 * state once: the game and campaign counters, the bear, the camera and the music, then the level's
 * objects. write_trace_line prints one fixed-width line per call, for following a run tick by
 * tick. Both only read the shared game, level, player, camera, music, campaign and trigger state,
 * and both write nothing when the stream is null. The trace line's wall check samples points
 * inside the bear's box against the map's cell boundaries.
 */
#include "game/run_dump.h"

#include <algorithm>

#include "actors/camera.h"
#include "actors/player.h"
#include "game/campaign.h"
#include "records/game_status.h"
#include "game/music.h"
#include "gameplay/enemies.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "map/tiles.h"
#include "shell/platform.h"

namespace {

// Every integer goes out through long long and %lld, so counters of any integer width share one
// format.
void int_line(FILE* out, const char* name, long long value) { std::fprintf(out, "%s %lld\n", name, value); }
void float_line(FILE* out, const char* name, float value) { std::fprintf(out, "%s %.3f\n", name, value); }

// A cell solid on every side, as a wall or a block is.
bool solid_cell(int x, int y) {
    // A cell solid on only some sides, such as one solid on top alone, does not count.
    const int32_t code = boundary_at(x, y);
    return solid_top(code) && solid_bottom(code) && solid_left(code) && solid_right(code);
}

// Whether a point well inside the bear's box (two pixels in from each side)
// lies in a solid cell: touching a wall is fine, being in one is a fault.
bool bear_inside_solid() {
    const int left = player_left() + 2, right = player_right() - 2;
    const int top = player_top() + 2, bottom = player_bottom() - 2;
    // Rows and columns step half a tile and are clamped to the far edge, so the last sample sits
    // exactly on bottom and right. A box smaller than the inset still gets one sample, because the
    // first row and column are tested before the edge check.
    for (int y = top;; y = std::min(y + TILE_SIZE / 2, bottom)) {
        for (int x = left;; x = std::min(x + TILE_SIZE / 2, right)) {
            if (solid_cell(x, y)) return true;
            if (x >= right) break;
        }
        if (y >= bottom) break;
    }
    return false;
}

}  // namespace

void write_run_dump(FILE* out, int64_t tick) {
    if (!out) return;
    int_line(out, "tick", tick);
    int_line(out, "state", game.state);
    std::fprintf(out, "level %s\n", game.current_level_name.c_str());
    int_line(out, "map", level.current_map);
    int_line(out, "lives", game.lives);
    int_line(out, "lives_lost", game.lives_lost);
    int_line(out, "score", game.score);
    int_line(out, "jewels", game.jewels);
    int_line(out, "enemies_alive", game.enemies_alive);
    int_line(out, "elapsed_time", game.elapsed_time);
    int_line(out, "finish_time", game.finish_time);
    int_line(out, "last_kill_time", game.last_kill_time);
    float_line(out, "player_x", player.x);
    float_line(out, "player_y", player.y);
    float_line(out, "player_vx", player.vx);
    float_line(out, "player_vy", player.vy);
    float_line(out, "player_health", player.health);
    int_line(out, "player_on_ground", player.on_ground ? 1 : 0);
    int_line(out, "player_ducking", player.ducking ? 1 : 0);
    int_line(out, "player_climbing", player_climbing() ? 1 : 0);
    int_line(out, "player_gold_keys", player.gold_keys);
    int_line(out, "player_silver_keys", player.silver_keys);
    int_line(out, "player_has_gun", player.has_gun ? 1 : 0);
    float_line(out, "camera_x", camera.x);
    float_line(out, "camera_y", camera.y);
    std::fprintf(out, "music %s\n", track_name(music.playing));
    int_line(out, "music_fade", music.fade);
    int_line(out, "campaign_levels", campaign.levels);
    int_line(out, "campaign_time", campaign.time);
    int_line(out, "campaign_bears", campaign.bears);
    int_line(out, "campaign_jewels", campaign.jewels);
    int_line(out, "campaign_score", campaign.score);
    int_line(out, "campaign_lives", campaign.lives);
    int_line(out, "endings_shown", campaign.endings);

    // Doors, switches and triggers print their own numbers; items and enemies have no number
    // printed, so their index in the list names them.
    for (const Door& d : level.doors) std::fprintf(out, "door %d %d\n", d.number, d.type);
    for (const Switch& s : level.switches) std::fprintf(out, "switch %d %d\n", s.number, s.on ? 1 : 0);
    for (const Trigger& t : trigger_set.triggers) std::fprintf(out, "trigger %d %d\n", t.number, t.on ? 1 : 0);
    for (size_t i = 0; i < level.power_ups.size(); ++i) {
        const PowerUp& p = level.power_ups[i];
        std::fprintf(out, "item %zu %d %d\n", i, p.kind, p.active ? 1 : 0);
    }
    for (size_t i = 0; i < level.enemies.size(); ++i) {
        const Enemy& e = level.enemies[i];
        std::fprintf(out, "enemy %zu %d %d %.3f %.3f\n", i, e.spawn.kind, enemy_alive(e) ? 1 : 0, e.body.x, e.body.y);
    }
}

void write_trace_line(FILE* out, int64_t tick) {
    if (!out) return;
    // Fixed field widths keep the columns lined up from one tick to the next.
    std::fprintf(out,
                 "%6lld state %d map %d lives %d x %8.2f y %8.2f vx %5.2f vy %5.2f ground %d time %d score %d "
                 "in_wall %d\n",
                 static_cast<long long>(tick), game.state, level.current_map, game.lives, player.x, player.y, player.vx,
                 player.vy, player.on_ground ? 1 : 0, game.elapsed_time, game.score, bear_inside_solid() ? 1 : 0);
}
