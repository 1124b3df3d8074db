// The kept checkpoint and the restart from it.
#include "game/checkpoints.h"

#include <vector>

#include "actors/camera.h"
#include "actors/player.h"
#include "game/lifetimes.h"
#include "game/transitions.h"
#include "gameplay/doors.h"
#include "gameplay/triggers.h"
#include "level/level.h"
#include "level/level_files.h"
#include "records/game_status.h"
#include "shell/platform.h"

namespace {

// A whole copy of the level, the bear, the camera, the door markers and triggers, and the game
// counters. kept stays false until note_checkpoint runs, and clear_checkpoint empties everything
// by assigning a fresh value.
struct Checkpoint {
    bool kept = false;
    Level level;
    Player player;
    Camera camera;
    std::vector<DoorMarker> markers;
    TriggerSet triggers;
    int32_t clock = 0;
    int32_t enemies_alive = 0;
    int32_t last_kill_time = -1;
    int32_t jewels = 0;
    int32_t jewels_pending = 0;
};
Checkpoint checkpoint;

}  // namespace

void clear_checkpoint() { checkpoint = Checkpoint{}; }

void note_checkpoint(int clock) {
    checkpoint.kept = true;
    checkpoint.level = level;
    checkpoint.player = player;
    checkpoint.camera = camera;
    checkpoint.markers = door_markers;
    checkpoint.triggers = trigger_set;
    checkpoint.clock = clock;
    checkpoint.enemies_alive = game.enemies_alive;
    checkpoint.last_kill_time = game.last_kill_time;
    checkpoint.jewels = game.jewels;
    checkpoint.jewels_pending = game.jewels_pending;
}

bool checkpoint_kept() { return checkpoint.kept; }
// 0 means there is no checkpoint.
int checkpoint_map() { return checkpoint.kept ? checkpoint.level.current_map : 0; }

bool restart_from_checkpoint() {
    if (!checkpoint.kept) return false;
    // The map is read again from the level's file, as the door read it.
    const SafePath source = level_read_path(game.current_level_name);
    // Both failures return false before anything is changed, so the game stays as it was.
    if (!source.ok) return false;
    if (enter_map(checkpoint.level.current_map, source.path) != 0) return false;
    // The kept state is copied in after reset_level, so the reset cannot undo any part of it.
    reset_level();
    level = checkpoint.level;
    door_markers = checkpoint.markers;
    trigger_set = checkpoint.triggers;
    camera = checkpoint.camera;
    // A new life: the bear as it came out of the door, at full health.
    player = checkpoint.player;
    player.health = static_cast<float>(player.max_health);
    player.hurt_timer = 0;
    game.enemies_alive = checkpoint.enemies_alive;
    game.last_kill_time = checkpoint.last_kill_time;
    game.jewels = checkpoint.jewels;
    game.jewels_pending = checkpoint.jewels_pending;
    // The intro, the level time and the shared tick counter all restart from the kept clock, so
    // play resumes at the time the door was passed and not at the time the life was lost.
    game.intro_countdown = CHECKPOINT_INTRO_TICKS;
    game.intro_clock_start = checkpoint.clock;
    game.elapsed_time = checkpoint.clock;
    clock_ticks.store(checkpoint.clock);
    return true;
}
