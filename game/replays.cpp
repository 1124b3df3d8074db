/*
 * Records played levels as replays and ghost tracks, and feeds a replay's actions back into the
 * game. replay_before_tick and replay_after_tick go around each tick: before it, playback sets the
 * latches and clock, then both tapes log what the tick will see; after it, clocks are resynced and
 * the ghost sampled. note_level_loaded starts tapes, note_run_finished copies a finished level run
 * for save_best_run, and start_playback and stop_playback install and remove the latch feed. The
 * level tape restarts per level and skips the title; the session tape starts at the first load
 * after record_session_to.
 */
#include "game/replays.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

#include "actors/player.h"
#include "actors/player_draw.h"
#include "game/ghost_track.h"
#include "level/level.h"
#include "level/level_files.h"
#include "records/game_status.h"
#include "shell/assists.h"
#include "shell/input.h"
#include "shell/platform.h"
#include "shell/settings.h"
#include "shell/timers.h"
#include "support/save_file.h"
#include "support/utf8.h"

uint32_t run_seed = 0;
std::string replay_game_version = "pawbrawl";

namespace {

// One run being recorded.
struct Tape {
    bool on = false;
    bool finished = false;  // the exit was reached: the next load starts a new tape
    Replay run;
    uint8_t last_actions = 0;
    int32_t tick = 0;        // the last tick recorded (0 = the load)
    int32_t last_clock = 0;  // the clock after that tick
    GhostTrack ghost;        // where the bear was after each tick (the level tape only)
};

// The level tape follows one level's run; the session tape spans every level from its first load
// and is only written by write_session_record.
Tape level_tape;
Tape session_tape;
std::string session_file;
// A copy of the level tape taken at its finish, so later play cannot alter what save_best_run
// writes.
Replay last_finished;
GhostTrack last_finished_ghost;
bool last_finished_valid = false;

struct Playback {
    bool on = false;
    Replay run;
    int32_t tick = 0;  // the last tick played
    size_t next_change = 0;
    size_t next_clock = 0;
    uint8_t actions = 0;  // held at `tick`
    int32_t clock = 0;    // the clock after `tick`
    Assists assists_before;
} playback;

// Whether the main loop is inside a tick now (a level loaded from a menu).
bool tick_running = false;

void feed_latches(InputLatches&);

// Binary mode keeps every byte, carriage returns included, so a hash matches the file's exact
// bytes.
bool read_file(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream text;
    text << in.rdbuf();
    out = text.str();
    return true;
}

// A level file's bytes: its path as the level reader takes it.
bool read_bytes(const std::string& path, std::string& out) { return read_file(resolve_data_path(path), out); }


void start_tape(Tape& tape, const std::string& name, uint64_t hash) {
    tape = Tape{};
    tape.on = true;
    Replay& r = tape.run;
    r.game_version = replay_game_version;
    r.level = name;
    r.level_hash = hash;
    r.seed = run_seed;
    r.assists = active_assists();
    r.start_lives = game.lives;
    r.start_score = game.score;
    r.start_jewels = game.jewels + game.jewels_pending;
    r.start_inside_tick = tick_running;
    tape.last_actions = latch_actions();
    // The tick-0 change holds the actions at the load, so replay_actions_at(0) and
    // put_playback_load_actions give them back.
    r.changes.push_back({0, tape.last_actions});
    tape.ghost.level_hash = hash;
}

// The bear's place after the tape's last tick (and after any tick before
// it that has no sample yet); an hour of play fills the track.
void record_ghost(Tape& tape) {
    if (!tape.on || tape.finished) return;
    std::vector<GhostSample>& samples = tape.ghost.samples;
    // Sample i is the place after tick i, and sample 0 is the place after the load. Example: at
    // tick 5 with three samples, the current place is pushed three times, filling samples 3, 4 and
    // 5.
    const size_t wanted = static_cast<size_t>(tape.tick) + 1;
    if (samples.size() >= wanted || samples.size() >= static_cast<size_t>(GHOST_MAX_TICKS)) return;
    const GhostSample now = clamped_ghost_sample(level.current_map, static_cast<int>(player.x),
                                                 static_cast<int>(player.y), static_cast<int>(player_image),
                                                 player.facing_right);
    while (samples.size() < wanted && samples.size() < static_cast<size_t>(GHOST_MAX_TICKS)) samples.push_back(now);
}

void tape_tick(Tape& tape, uint8_t actions, int32_t clock) {
    if (!tape.on) return;
    // Past the cap the tape stops counting: no tick, change or clock is added, and end_tick stays
    // at the cap.
    if (tape.tick >= REPLAY_MAX_TICKS) return;  // a day of play: the tape is full
    ++tape.tick;
    // Only changes are kept; a tick holding the same actions as the one before adds nothing.
    if (actions != tape.last_actions) {
        tape.run.changes.push_back({tape.tick, actions});
        tape.last_actions = actions;
    }
    // A clock line marks only a break from one-per-tick: after 430, a clock of 431 adds nothing,
    // while 433 adds "# clock T 433".
    if (clock != tape.last_clock + 1) tape.run.clocks.push_back({tape.tick, clock});
    tape.last_clock = clock;
    tape.run.end_tick = tape.tick;
}

std::string slot_folder(int slot) { return user_data_dir() + "/replays/slot" + std::to_string(slot); }

// The playback's actions and clock for `tick` (ticks only go forward).
void playback_seek(int32_t tick) {
    // Applies each change up to tick in order; next_change never moves back, so a tick earlier
    // than the last seek changes nothing.
    const Replay& r = playback.run;
    while (playback.next_change < r.changes.size() && r.changes[playback.next_change].tick <= tick)
        playback.actions = r.changes[playback.next_change++].actions;
}

void feed_latches(InputLatches&) {
    if (!playback.on) return;
    // The latches of the tick to come.
    const size_t saved_change = playback.next_change;
    const uint8_t saved_actions = playback.actions;
    playback_seek(playback.tick + 1);
    set_latch_actions(playback.actions);
    playback.next_change = saved_change;
    playback.actions = saved_actions;
}

}  // namespace

bool level_file_hash(const std::string& name, uint64_t& hash) {
    const SafePath checked = level_read_path(name);
    std::string bytes;
    if (!checked.ok || !read_bytes(checked.path, bytes)) return false;
    hash = level_bytes_hash(bytes);
    return true;
}

int32_t level_run_tick() { return level_tape.on ? level_tape.tick : -1; }

uint8_t latch_actions() {
    uint8_t bits = 0;
    for (int i = 0; i < LATCH_COUNT; ++i)
        if (latches.*latch_bindings[i].latch) bits = static_cast<uint8_t>(bits | (1u << i));
    return bits;
}

void set_latch_actions(uint8_t actions) {
    for (int i = 0; i < LATCH_COUNT; ++i) latches.*latch_bindings[i].latch = (actions >> i) & 1u;
}

void replay_before_tick() {
    tick_running = true;
    if (playback.on) {
        // Playback advances one tick, sets the latches to the held actions and the clock to one
        // past its last value, unless a clock line names this tick.
        ++playback.tick;
        playback_seek(playback.tick);
        set_latch_actions(playback.actions);
        const Replay& r = playback.run;
        int32_t clock = playback.clock + 1;
        if (playback.next_clock < r.clocks.size() && r.clocks[playback.next_clock].tick == playback.tick)
            clock = r.clocks[playback.next_clock++].clock;
        playback.clock = clock;
        clock_ticks.store(clock);
    }
    const uint8_t actions = latch_actions();
    const int32_t clock = clock_ticks.load();
    // Both tapes log the latches as they now stand, whether they came from the player or from
    // playback.
    tape_tick(level_tape, actions, clock);
    tape_tick(session_tape, actions, clock);
}

void replay_after_tick() {
    tick_running = false;
    // A tick may set the clock itself (play starting, a pause ending, a
    // level loaded): the next tick is expected one on from where it left it.
    const int32_t clock = clock_ticks.load();
    if (level_tape.on) level_tape.last_clock = clock;
    record_ghost(level_tape);
    if (session_tape.on) session_tape.last_clock = clock;
    if (playback.on) playback.clock = clock;
}

void note_level_loaded(const std::string& name, const std::string& path) {
    // The title's level is never recorded; loading it ends the level tape.
    if (name == game.title_level_name) {
        level_tape.on = false;
        return;
    }
    uint64_t hash = 0;
    std::string bytes;
    if (read_bytes(path, bytes)) hash = level_bytes_hash(bytes);
    // A new level tape starts unless the same level is reloaded before its exit is reached; in
    // that case the same tape keeps running.
    if (!level_tape.on || level_tape.finished || level_tape.run.level != name) start_tape(level_tape, name, hash);
    // The session tape starts once per record_session_to and never restarts, so it keeps its first
    // level's name and seed.
    if (!session_file.empty() && !session_tape.on) start_tape(session_tape, name, hash);
}

void note_run_finished() {
    // The level tape finishes once; its run and ghost are copied to last_finished for
    // save_best_run.
    if (level_tape.on && !level_tape.finished) {
        record_ghost(level_tape);
        level_tape.finished = true;
        level_tape.run.finish_tick = level_tape.tick;
        level_tape.run.finish_time = game.finish_time;
        last_finished = level_tape.run;
        last_finished_ghost = level_tape.ghost;
        last_finished_valid = true;
    }
    if (session_tape.on && session_tape.run.finish_tick < 0) {
        session_tape.run.finish_tick = session_tape.tick;
        session_tape.run.finish_time = game.finish_time;
    }
}

const Replay* finished_run() { return last_finished_valid ? &last_finished : nullptr; }

std::string best_run_path(int slot, const std::string& level_name) {
    std::string file = level_name;
    // Path separators become '%' so a nested level name makes one file. Example: slot 2 and
    // "world/a.lv2" give .../replays/slot2/world%a.lv2.rpl.
    for (char& c : file)
        if (c == '/' || c == '\\') c = '%';
    return slot_folder(slot) + "/" + file + ".rpl";
}

std::string best_ghost_path(int slot, const std::string& level_name) {
    std::string path = best_run_path(slot, level_name);
    path.resize(path.size() - std::string(".rpl").size());
    return path + ".ghost";
}

bool save_best_run(int slot, std::string* error) {
    // With nothing finished, or a replay playing, nothing is written and the call succeeds, so
    // watching a run never replaces the saved one.
    if (!last_finished_valid || playback.on) return true;
    const std::string dir = slot_folder(slot);
    if (!make_folders(dir)) {
        if (error) *error = "cannot make " + dir + ": " + std::strerror(errno);
        return false;
    }
    const std::string path = best_run_path(slot, last_finished.level);
    std::string reason;
    // The run is written before its ghost, so a failed ghost write returns false with the run file
    // already replaced.
    if (!save_file_replacing(path, format_replay(last_finished), &reason)) {
        if (error) *error = "cannot write " + path + ": " + reason;
        return false;
    }
    // The ghost follows its run; a run whose ghost could not be kept is
    // still a best run, only raced without a ghost.
    const std::string ghost = best_ghost_path(slot, last_finished.level);
    if (!save_file_replacing(ghost, format_ghost_track(last_finished_ghost), &reason)) {
        if (error) *error = "cannot write " + ghost + ": " + reason;
        return false;
    }
    return true;
}

void record_session_to(const std::string& file) {
    session_file = file;
    session_tape = Tape{};
}

bool write_session_record(std::string* error) {
    if (session_file.empty()) return true;
    if (!session_tape.on) {
        if (error) *error = "no level was played, so \"" + session_file + "\" was not written";
        return false;
    }
    std::string reason;
    if (!save_file_replacing(session_file, format_replay(session_tape.run), &reason)) {
        if (error) *error = "cannot write \"" + session_file + "\": " + reason;
        return false;
    }
    return true;
}

bool replay_level_unchanged(const Replay& r, std::string& problem) {
    uint64_t hash = 0;
    if (!level_file_hash(r.level, hash)) {
        problem = "the level \"" + printable_utf8(r.level) + "\" of this replay cannot be read";
        return false;
    }
    if (hash != r.level_hash) {
        problem = "the level \"" + printable_utf8(r.level) +
                  "\" has changed since this run was recorded, so the replay would not play true; it is refused";
        return false;
    }
    return true;
}

bool load_replay_file(const std::string& path, Replay& out, std::string& problem) {
    std::string bytes;
    if (!read_file(path, bytes)) {
        problem = "cannot read the replay \"" + printable_utf8(path) + "\"";
        return false;
    }
    std::string why;
    if (!parse_replay(bytes, out, why)) {
        problem = "the replay \"" + printable_utf8(path) + "\" is damaged: " + why;
        return false;
    }
    return replay_level_unchanged(out, problem);
}

// Remembers the assists in force so stop_playback can put them back, and hands latch input to
// feed_latches through latch_feed.
void start_playback(const Replay& r) {
    playback = Playback{};
    playback.on = true;
    playback.run = r;
    playback.assists_before = active_assists();
    latch_feed = feed_latches;
}

const Replay* playback_replay() { return playback.on ? &playback.run : nullptr; }

void put_playback_load_actions() {
    // Seeking to tick 0 takes the load's change; this relies on a fresh playback, since seeks only
    // go forward.
    playback_seek(0);
    set_latch_actions(playback.actions);
}

bool loading_inside_tick() { return tick_running; }
void set_loading_inside_tick(bool inside) { tick_running = inside; }

bool playback_active() { return playback.on; }

namespace {
bool watch_asked = false;
Replay watch_run;
int watch_row = 1;
}  // namespace

// Only queues the watch; take_pending_watch hands it over once, and a second call before then
// replaces the first.
void watch_replay(const Replay& r, int return_row) {
    watch_asked = true;
    watch_run = r;
    watch_row = return_row;
}

bool take_pending_watch(Replay& out, int& return_row) {
    if (!watch_asked) return false;
    watch_asked = false;
    out = watch_run;
    return_row = watch_row;
    return true;
}
int32_t playback_tick() { return playback.tick; }
bool playback_over() { return playback.on && playback.tick >= playback.run.end_tick; }

void stop_playback() {
    if (!playback.on) return;
    // Assists are put back, and the game speed reapplied, only if playback left them different.
    if (!same_assists(active_assists(), playback.assists_before)) {
        active_assists() = playback.assists_before;
        apply_game_speed();
    }
    playback = Playback{};
    latch_feed = nullptr;
}
